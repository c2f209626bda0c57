// The terminal emulator, its script run only when the terminal is first
// opened (emulator.js): a page that shows the text view alone never runs
// it. Until then this stands in for it: the game's bytes are kept and
// written to it when it comes, its options and handlers are kept and given
// to it, and `emulator` is null. Past a MiB of the game's bytes (a long
// game played in the text view) the emulator is made, unopened, and takes
// them: it keeps only its scrollback, where the bytes would grow with the
// game.
import { loadEmulator } from './emulator.js';

export class LazyTerminal {
  static #keptBytes = 1 << 20;
  #emulator = null;
  #made = null;
  #opening = null;
  #opened = false;
  #queuedBytes = 0;
  #options;
  #strings;
  #queued = [];
  #dataListeners = [];
  #keyHandler = null;
  #focusWanted = false;
  #keptKeys = [];

  // `strings` are the emulator's words (Terminal.strings) in the page's language.
  constructor(options, strings) {
    this.#options = { ...options };
    this.#strings = strings;
  }

  get emulator() { return this.#emulator; }
  get options() { return this.#emulator?.options ?? this.#options; }
  get cols() { return this.options.cols; }
  get rows() { return this.options.rows; }
  get textarea() { return this.#emulator?.textarea; }

  // Settles with the emulator, made and given all it was to have.
  #make() {
    this.#made ??= loadEmulator().then((Terminal) => {
      Object.assign(Terminal.strings, this.#strings);
      const term = new Terminal(this.#options);
      if (this.#keyHandler) term.attachCustomKeyEventHandler(this.#keyHandler);
      for (const listener of this.#dataListeners) term.onData(listener);
      for (const bytes of this.#queued) term.write(bytes);
      this.#queued = null;
      this.#emulator = term;
      return term;
    });
    return this.#made;
  }

  // Settles once the emulator has opened in `box`.
  open(box) {
    this.#opening ??= this.#make().then((term) => {
      term.open(box);
      this.#opened = true;
      if (this.#focusWanted) term.focus();
      for (const key of this.#keptKeys) term.textarea.dispatchEvent(key);
      this.#keptKeys = null;
    });
    return this.#opening;
  }

  loadAddon(addon) { addon.activate(this); }

  // The bridge subscribes once and for the page's life.
  onData(listener) {
    if (this.#emulator) return this.#emulator.onData(listener);
    this.#dataListeners.push(listener);
    return { dispose: () => { this.#dataListeners = this.#dataListeners.filter((l) => l !== listener); } };
  }

  attachCustomKeyEventHandler(handler) {
    if (this.#emulator) this.#emulator.attachCustomKeyEventHandler(handler);
    else this.#keyHandler = handler;
  }

  // Before the emulator comes there is nothing to parse: `parsed` is
  // called at once.
  write(data, parsed) {
    if (this.#emulator) {
      this.#emulator.write(data, parsed);
      return;
    }
    if (data.length > 0) {
      this.#queued.push(data);
      this.#queuedBytes += data.length;
      if (this.#queuedBytes > LazyTerminal.#keptBytes) this.#make();
    }
    parsed?.();
  }

  reset() {
    if (this.#emulator) this.#emulator.reset();
    else {
      this.#queued = [];
      this.#queuedBytes = 0;
    }
  }

  // A key (a keydown event) typed for the terminal while it is opening,
  // given to it once it has: false where it is open, or not opening.
  keepKey(key) {
    if (this.#opened || !this.#opening) return false;
    this.#keptKeys.push(key);
    return true;
  }

  focus() {
    if (this.#opened) this.#emulator.focus();
    else this.#focusWanted = true;
  }

  refresh(start, end) { this.#emulator?.refresh(start, end); }
  hasSelection() { return this.#emulator?.hasSelection() ?? false; }
  input(data) { this.#emulator?.input(data); }
}
