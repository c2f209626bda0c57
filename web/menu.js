// The text view's menu: the controls a player seldom needs (the layout,
// the language, a new game, the screen-reader option), folded behind one
// button so that they are out of the way while the player types. The
// terminal layout shows them all, unfolded, and the button not at all (see
// page.css).

export function attachMenu() {
  const button = document.getElementById('menu');
  const panel = document.getElementById('options');

  const isOpen = () => button.getAttribute('aria-expanded') === 'true';
  const setOpen = (open) => button.setAttribute('aria-expanded', String(open));
  const inMenu = (node) => node instanceof Node && (button.contains(node) || panel.contains(node));

  button.addEventListener('click', () => {
    setOpen(!isOpen());
    // Opened by a tap, which need not focus a button (WebKit's does not),
    // the keyboard goes on from the button, into the panel.
    if (isOpen()) button.focus({ preventScroll: true });
  });
  // A choice made is the end of the menu: the control that makes it puts
  // the keyboard where the choice goes (the game, mostly).
  panel.addEventListener('click', (event) => {
    if (event.target.closest('button')) setOpen(false);
  });
  panel.addEventListener('change', () => setOpen(false));
  document.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape' || !isOpen() || !inMenu(document.activeElement)) return;
    // Esc here closes the menu and is no key for the game.
    event.preventDefault();
    event.stopPropagation();
    setOpen(false);
    button.focus();
  }, true);
  // A tap or a click elsewhere, or the keyboard gone elsewhere, leaves the
  // menu.
  document.addEventListener('pointerdown', (event) => {
    if (isOpen() && !inMenu(event.target)) setOpen(false);
  });
  document.addEventListener('focusout', (event) => {
    if (isOpen() && inMenu(event.target) && event.relatedTarget !== null && !inMenu(event.relatedTarget)) setOpen(false);
  });
}
