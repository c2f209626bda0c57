// The "new game" control. Mid-game it asks first, in a modal dialog of the
// page's own (a sandboxed frame may block the browser's), which the
// keyboard, a touch and a screen reader all work: its safe answer has the
// keyboard, and Esc is a no.
// `midGame()`: whether there is a game to lose; `start()` begins another;
// `back()` gives the keyboard back to the game after a no.
export const attachNewGame = ({ words, midGame, start, back }) => {
  const button = document.getElementById('new-game');
  const dialog = document.getElementById('new-game-dialog');
  const yes = document.getElementById('new-game-yes');
  const no = document.getElementById('new-game-no');
  document.getElementById('new-game-question').textContent = words.newGameQuestion;
  yes.textContent = words.newGameYes;
  no.textContent = words.newGameNo;

  button.addEventListener('click', () => {
    if (!midGame()) {
      start();
      return;
    }
    dialog.returnValue = '';
    dialog.showModal();
    no.focus();
  });
  yes.addEventListener('click', () => dialog.close('yes'));
  no.addEventListener('click', () => dialog.close('no'));
  dialog.addEventListener('close', () => {
    if (dialog.returnValue === 'yes') start();
    else back();
  });
};
