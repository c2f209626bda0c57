// The page: the terminal with the game's bridge loaded into it, a
// transcript of the same game beside it, one of the two shown (see
// layout.js), and a new game when one has ended.
'use strict';
(() => {
  const term = new Terminal(hostageTerminalOptions);
  const bridge = new GameBridge();
  term.loadAddon(bridge);
  term.open(document.getElementById('terminal'));
  const transcript = createTranscript({ send: (keys) => bridge.press(keys) });
  bridge.showLinesIn(transcript);
  const layout = createLayout({ term, transcript });

  const reader = document.getElementById('reader');
  reader.addEventListener('change', () => {
    term.options.screenReaderMode = reader.checked;
    layout.focus();
  });

  const ended = document.getElementById('ended');
  const again = document.getElementById('again');
  const state = (name) => { document.body.dataset.state = name; };

  window.hostage = { term, bridge, transcript };
  createHostage({ bridge }).then(async (game) => {
    window.hostage.game = game;
    for (;;) {
      bridge.dropKeys();
      transcript.reset();
      ended.hidden = true;
      state('playing');
      layout.focus();
      const status = await game.ccall('hostage_play', 'number', [], [], { async: true });
      window.hostage.status = status;
      // The closing screen is drawn before the page says the game is over.
      await new Promise((resolve) => term.write('', resolve));
      ended.hidden = false;
      state('ended');
      again.focus();
      await new Promise((resolve) => again.addEventListener('click', resolve, { once: true }));
      term.reset();
    }
  });
})();
