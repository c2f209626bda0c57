// The keyboard around the terminal, as in the terminals of today's desktops:
// Ctrl+V pastes, Ctrl+C copies while text is selected (and is a key for the
// game otherwise), on any keyboard layout, Shift+Tab leaves the terminal for the page's controls, and
// the keyboard comes back to the game whenever no control has it.

// `focusGame` puts the keyboard on the rendering shown.
export function attachKeyboard(term, focusGame) {
  const controls = () => [...document.querySelectorAll('button, input')].filter((e) => e.checkVisibility({ visibilityProperty: true }) && !e.disabled);
  const leave = () => controls().at(-1)?.focus();

  // The Latin letter of a key: its own, or on a layout of other letters
  // (Cyrillic, Greek), that of the key in the same place, as the browser's
  // own shortcuts go by.
  const latinLetter = (event) => {
    const key = event.key.toLowerCase();
    if (/^[a-z]$/.test(key) || !/^\p{L}$/u.test(key)) return key;
    return /^Key[A-Z]$/.test(event.code) ? event.code.slice(3).toLowerCase() : key;
  };

  // False: the emulator leaves the key to the browser.
  term.attachCustomKeyEventHandler((event) => {
    const plainCtrl = event.ctrlKey && !event.altKey && !event.metaKey;
    const key = latinLetter(event);
    if (plainCtrl && key === 'v' && !event.shiftKey) return false;
    if (plainCtrl && key === 'c' && term.hasSelection()) return false;
    // WebKitGTK names Shift+Tab's key "Unidentified"; its code is Tab's.
    if (event.keyCode === 9 && event.shiftKey && !event.ctrlKey && !event.altKey) {
      if (event.type === 'keydown') {
        event.preventDefault();
        leave();
      }
      return false;
    }
    return true;
  });

  // A click on no control (the margin, the how-to line) leaves the keyboard
  // with the game, at once, so that a key typed right after it is not lost.
  document.addEventListener('mousedown', (event) => {
    if (event.target.closest('button, input, label, a, .xterm, #text-view-log')) return;
    event.preventDefault();
    focusGame();
  });
  // A key typed while no control has the keyboard (the focused control
  // taken away) is the game's, and so are the keys after it.
  // Before the emulator has opened (its script still unpacking) the
  // terminal keeps the key until it has.
  document.addEventListener('keydown', (event) => {
    if (document.activeElement !== document.body || !event.isTrusted) return;
    focusGame();
    const copy = new KeyboardEvent('keydown', event);
    // The emulator reads the legacy code, which an event's init leaves 0.
    Object.defineProperty(copy, 'keyCode', { value: event.keyCode });
    if (document.activeElement === document.body && term.keepKey(copy)) {
      event.preventDefault();
      return;
    }
    if (document.activeElement !== term.textarea) return;
    if (!term.textarea.dispatchEvent(copy)) event.preventDefault();
  }, true);

  return {
    // The emulator has opened: its textarea is there.
    terminalOpened() {
      // Text that comes with no key press (voice input, some on-screen
      // keyboards), which the emulator takes only outside its screen-reader
      // mode.
      let keyDown = false;
      term.textarea.addEventListener('keydown', () => { keyDown = true; }, true);
      term.textarea.addEventListener('keyup', () => { keyDown = false; }, true);
      term.textarea.addEventListener('input', (event) => {
        if (term.options.screenReaderMode && !keyDown && event.inputType === 'insertText' && event.data) term.input(event.data);
      });
    },
  };
}
