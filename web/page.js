// The page: the terminal with the game's bridge loaded into it, a terminal
// that fits the window, and a new game when one has ended.
'use strict';
(() => {
  const term = new Terminal(hostageTerminalOptions);
  const bridge = new GameBridge();
  term.loadAddon(bridge);
  const box = document.getElementById('terminal');
  term.open(box);

  // As large as the window allows, whole pixels of font size.
  const fit = () => {
    const below = document.getElementById('how').offsetHeight + document.getElementById('options').offsetHeight + 60;
    const { width, height } = box.getBoundingClientRect();
    const scale = Math.min((window.innerWidth - 16) / width, (window.innerHeight - below) / height);
    const size = Math.max(6, Math.floor(term.options.fontSize * scale));
    if (size !== term.options.fontSize) term.options.fontSize = size;
  };
  window.addEventListener('resize', fit);
  fit();

  const reader = document.getElementById('reader');
  reader.addEventListener('change', () => {
    term.options.screenReaderMode = reader.checked;
    term.focus();
  });

  const ended = document.getElementById('ended');
  const again = document.getElementById('again');
  const state = (name) => { document.body.dataset.state = name; };

  window.hostage = { term, bridge };
  createHostage({ bridge }).then(async (game) => {
    window.hostage.game = game;
    for (;;) {
      bridge.dropKeys();
      ended.hidden = true;
      state('playing');
      term.focus();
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
