// The page: the terminal with the game's bridge loaded into it, a
// textView of the same game beside it, one of the two shown (see
// layout.js), the game kept across loads (saved-game.js), a new game when
// one has ended or when asked, and the game and the page's words in one
// language, with a switch to the other.
// First, so that the game's wasm is unpacking while the rest starts.
import { wasmModule } from './compile.js';
import createHostage from 'hostage-game';
import { GameBridge } from './bridge.js';
import { attachKeyboard } from './keyboard.js';
import { choose, other } from './language.js';
import { LazyTerminal } from './lazy-terminal.js';
import { createLayout } from './layout.js';
import { attachMenu } from './menu.js';
import { attachNewGame } from './new-game.js';
import { words as allWords } from './page-words.js';
import { keepGame } from './saved-game.js';
import { terminalOptions } from './terminal-options.js';
import { createTextView } from './text-view.js';
import build from 'hostage-build';

(() => {
  const language = choose(location.hash, navigator.languages ?? [navigator.language]);
  const words = allWords[language];
  // The page's words are shown (start.js).
  attachMenu();
  const switcher = document.getElementById('language');
  // The same game in the other language: the page again, with its address
  // asking for that language, plays the kept game's keys in it. Going back
  // or forward to an address of the other language does the same.
  switcher.addEventListener('click', () => {
    location.hash = other(language);
  });
  window.addEventListener('hashchange', () => {
    if (choose(location.hash, navigator.languages ?? [navigator.language]) !== language) location.reload();
  });

  if (wasmModule === null) {
    const unavailable = document.getElementById('unavailable');
    unavailable.textContent = words.unavailable;
    unavailable.hidden = false;
    document.body.dataset.state = 'unavailable';
    // Neither view: the notice, and the switch to the other language.
    delete document.body.dataset.layout;
    return;
  }

  const term = new LazyTerminal(terminalOptions, { promptLabel: words.command, tooMuchOutput: words.tooMuchOutput });
  // A key goes one way: to the bridge's queue, to the game, and what the
  // game makes of it to the views, the terminal and the text view.
  const kept = keepGame({ build, field: document.getElementById('field') });
  const textView = createTextView({
    send: (keys) => bridge.press(keys),
    words,
    history: kept.history,
    onHistory: (lines) => kept.setHistory(lines),
  });
  const bridge = new GameBridge({
    onLines: (bytes, typed) => textView.lines(bytes, typed),
    onWaiting: () => textView.waiting(),
    onKeysQueued: () => textView.keysQueued(),
    onKeys: (keys) => kept.add(keys),
  });
  term.loadAddon(bridge);
  // `layout` is read only once a key or a click comes, when it is there.
  const keyboard = attachKeyboard(term, () => layout.focus());
  const layout = createLayout({
    term,
    textView,
    onOpen: () => {
      term.textarea.setAttribute('aria-label', words.command);
      keyboard.terminalOpened();
    },
  });
  // Keys typed while the game loads wait for it, as in a terminal's queue.
  layout.focus();

  const reader = document.getElementById('reader');
  reader.addEventListener('change', () => {
    term.options.screenReaderMode = reader.checked;
    layout.focus();
  });

  const ended = document.getElementById('ended');
  const endedText = document.getElementById('ended-text');
  const again = document.getElementById('again');
  const state = (name) => { document.body.dataset.state = name; };
  attachNewGame({
    words,
    midGame: () => document.body.dataset.state === 'playing' && kept.begun(),
    // The page again, with nothing kept: a game mid-way is left at once.
    start: () => {
      kept.ended();
      location.reload();
    },
    back: () => layout.focus(),
  });

  // Only a deliberate press starts another game: not a key pressed before
  // the game ended (typed ahead, or held), nor one within half a second of
  // its end. A click is always deliberate.
  const kSettleMs = 500;
  const anotherGame = () => new Promise((resolve) => {
    const endedAt = performance.now();
    let freshKey = false;
    const keydown = (event) => { freshKey = !event.repeat && performance.now() - endedAt >= kSettleMs; };
    const click = (event) => {
      if (event.detail === 0 && !freshKey) return;
      again.removeEventListener('keydown', keydown);
      again.removeEventListener('click', click);
      resolve();
    };
    again.addEventListener('keydown', keydown);
    again.addEventListener('click', click);
  });

  // The emulator: null until the terminal is first shown, or a long game
  // played in the text view has it made.
  window.hostage = { get term() { return term.emulator; }, bridge, textView, language, words };
  // The module from compile.js, instantiated with the glue's imports as
  // soon as it is there, rather than in a task of its own, so that the game
  // writes its first screen before the page's first frame.
  const instantiateWasm = (imports, receive) => {
    wasmModule().then((module) => receive(new WebAssembly.Instance(module, imports), module));
    return {};
  };
  createHostage({ bridge, instantiateWasm }).then(async (game) => {
    window.hostage.game = game;
    // A kept game is played again in the views as they start.
    for (let replay = await kept.claimed; ; replay = []) {
      if (replay.length > 0) bridge.replay(replay);
      else textView.reset();
      ended.hidden = true;
      endedText.textContent = '';
      state('playing');
      layout.focus();
      const status = await bridge.play(game, language === 'en');
      window.hostage.status = status;
      kept.ended();
      // The closing screen is drawn before the page says the game is over.
      await new Promise((resolve) => term.write('', resolve));
      textView.ended();
      ended.hidden = false;
      endedText.textContent = words.ended;
      state('ended');
      again.focus();
      await anotherGame();
      bridge.dropKeys();
      kept.newGame();
      term.reset();
    }
  });
})();
