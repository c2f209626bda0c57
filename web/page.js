// The page: an 80x25 terminal, the keys it gives queued for the game, the
// game's bytes written to it, and a new game when one has ended.
'use strict';
(() => {
  const rows = 25;
  const columns = 80;
  const baseFontSize = 16;

  const term = new Terminal({
    rows,
    cols: columns,
    fontSize: baseFontSize,
    fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Consolas, monospace',
    theme: { foreground: '#aaaaaa', background: '#000000', cursor: '#aaaaaa' },
    scrollback: 10000,
    cursorBlink: false,
    altClickMovesCursor: false,
  });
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

  // Keys typed and not yet taken by the game, as UTF-8 bytes.
  const encoder = new TextEncoder();
  let queued = [];
  let queuedBytes = 0;
  let wake = null;
  term.onData((data) => {
    const bytes = encoder.encode(data);
    queued.push(bytes);
    queuedBytes += bytes.length;
    if (wake) wake();
  });

  const page = {
    write(bytes) {
      term.write(bytes);
    },
    takeKeys(room) {
      const taken = new Uint8Array(Math.min(room, queuedBytes));
      let filled = 0;
      while (filled < taken.length) {
        const first = queued[0];
        const part = Math.min(first.length, taken.length - filled);
        taken.set(first.subarray(0, part), filled);
        filled += part;
        if (part === first.length) queued.shift();
        else queued[0] = first.subarray(part);
      }
      queuedBytes -= filled;
      return taken;
    },
    // Settles when a key is queued, or after `timeoutMs` (never, if negative).
    keysOrTimeout(timeoutMs) {
      if (queuedBytes > 0) return Promise.resolve();
      return new Promise((resolve) => {
        const timer = timeoutMs >= 0 ? setTimeout(() => settle(), timeoutMs) : undefined;
        const settle = () => {
          clearTimeout(timer);
          wake = null;
          resolve();
        };
        wake = settle;
      });
    },
  };

  const reader = document.getElementById('reader');
  reader.addEventListener('change', () => {
    term.options.screenReaderMode = reader.checked;
    term.focus();
  });

  const ended = document.getElementById('ended');
  const again = document.getElementById('again');
  const state = (name) => { document.body.dataset.state = name; };

  window.hostage = { term, page };
  createHostage({ page }).then(async (game) => {
    window.hostage.game = game;
    for (;;) {
      queued = [];
      queuedBytes = 0;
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
