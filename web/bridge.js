// The game's terminal on the page's side, loaded into the emulator as an
// addon, and nothing more. Each key press the emulator or the page gives is
// queued, whole, for the game; the game's bytes are written to the
// emulator; its plain lines, its waits and the keys queued are told to
// whoever the page names (onLines, onWaiting, onKeysQueued), and so is
// each key press as it is queued (onKeys), for a record of the game. The game
// calls write, lines, takeKeys, awaitKeys and ended
// (src/web/web_terminal.cpp) by these names.
//
// Keys queued (a paste of many lines, say) are the game's in slices of
// some milliseconds of its time: at the end of a slice the game is held at
// the next line's end (or key press's) until the emulator has taken what
// the game wrote and the page has had a task of its own to draw and to
// take keys in. Each line is still a command, as in a terminal. Keys
// played again from a record (replay) are taken with no slice held: the
// page draws once, at the end, rather than through the whole game.
export class GameBridge {
  static #sliceMs = 8;
  #term = null;
  #subscription = null;
  #encoder = new TextEncoder();
  // The UTF-8 bytes of each key press (or paste) not yet taken.
  #queued = [];
  #wake = null;
  // When the game last went on after a wait; whether it is held at the end
  // of a slice.
  #sliceStart = 0;
  #held = false;
  #goOnWith = null;
  #channel = new MessageChannel();
  #onLines;
  #onWaiting;
  #onKeysQueued;
  #onKeys;
  // How many of the key presses queued first are played again.
  #replayed = 0;
  // What the game throws out of its call to end its run, with its status.
  #end = { status: 0 };

  // onLines(bytes, typed): more of the game's plain lines, and what its
  // command line holds (null when it waits for any key); onWaiting(): the
  // game waits for the player, nothing queued; onKeysQueued(): keys came;
  // onKeys(text): one key press (or paste), queued.
  constructor({ onLines = () => {}, onWaiting = () => {}, onKeysQueued = () => {}, onKeys = () => {} } = {}) {
    this.#onLines = onLines;
    this.#onWaiting = onWaiting;
    this.#onKeysQueued = onKeysQueued;
    this.#onKeys = onKeys;
    this.#channel.port1.onmessage = () => this.#goOn();
  }

  activate(term) {
    this.#term = term;
    this.#subscription = term.onData((data) => {
      // An empty paste is no key press.
      if (data === '') return;
      this.#queued.push(this.#encoder.encode(data));
      this.#onKeys(data);
      this.#keysQueued();
    });
  }

  dispose() {
    this.#subscription?.dispose();
    this.#subscription = null;
    this.#term = null;
  }

  write(bytes) {
    this.#term.write(bytes);
  }

  lines(bytes, typed) {
    this.#onLines(bytes, typed);
  }

  // Keys from the page itself, each character a key press of its own.
  press(text) {
    for (const key of text) {
      this.#queued.push(this.#encoder.encode(key));
      this.#onKeys(key);
    }
    this.#keysQueued();
  }

  // Key presses of a game so far, each as onKeys told it, queued ahead of
  // any other, before the game starts.
  replay(presses) {
    this.#queued = presses.map((text) => this.#encoder.encode(text)).concat(this.#queued);
    this.#replayed += presses.length;
  }

  #keysQueued() {
    this.#onKeysQueued();
    this.#wake?.();
  }

  // At most `room` bytes of the first key press queued; `whole` when they
  // end it, or end a line of it where the slice ends. One key press at a
  // time, so that the game knows where each ends. Nothing while held.
  takeKeys(room) {
    const first = this.#queued[0];
    if (first === undefined || this.#held) return { bytes: new Uint8Array(0), whole: false };
    let length = Math.min(first.length, room);
    if (this.#replayed === 0 && performance.now() - this.#sliceStart >= GameBridge.#sliceMs) {
      const lineEnd = first.subarray(0, length).indexOf(13);
      if (lineEnd >= 0) length = lineEnd + 1;
      this.#held = lineEnd >= 0 || length === first.length;
    }
    const whole = length === first.length || this.#held;
    if (length === first.length) {
      this.#queued.shift();
      if (this.#replayed > 0) --this.#replayed;
    } else this.#queued[0] = first.subarray(length);
    return { bytes: first.subarray(0, length), whole };
  }

  // The end of a held slice: the emulator has taken the game's output, and
  // this is a task of its own.
  #goOn() {
    const goOn = this.#goOnWith;
    this.#goOnWith = null;
    this.#held = false;
    goOn?.();
  }

  // Settles when a key press is queued, or after `timeoutMs` (never, if
  // negative); when held, once the slice's end has passed. The game asks
  // only once it has taken every key queued, or is held.
  awaitKeys(timeoutMs) {
    return new Promise((resolve) => {
      const held = this.#held;
      const timer = timeoutMs >= 0 && !held ? setTimeout(() => settle(), timeoutMs) : undefined;
      const settle = () => {
        clearTimeout(timer);
        this.#wake = null;
        this.#sliceStart = performance.now();
        resolve();
      };
      if (held) {
        // Keys that come meanwhile wait for the slice's end too.
        this.#wake = null;
        this.#goOnWith = settle;
        this.#term.write('', () => this.#channel.port2.postMessage(null));
        return;
      }
      this.#wake = settle;
      // Told once the game has gone to wait, never from inside its call: a
      // key it brings wakes the game from outside, as any other.
      if (timeoutMs < 0) queueMicrotask(() => { if (this.#wake === settle) this.#onWaiting(); });
    });
  }

  // Plays one whole game in `game` (the module of src/web), in English when
  // `english`; settles with the run's exit status.
  async play(game, english) {
    this.#sliceStart = performance.now();
    try {
      await game.ccall('hostage_play', null, ['number'], [english ? 1 : 0], { async: true });
    } catch (thrown) {
      if (thrown === this.#end) return this.#end.status;
      throw thrown;
    }
    throw new Error('the game returned without ending its run');
  }

  // The run is over with `status`: returns what the game throws to end it.
  ended(status) {
    this.#end.status = status;
    return this.#end;
  }

  // Forgets the keys typed into a game that is over.
  dropKeys() {
    this.#queued = [];
    this.#replayed = 0;
    this.#held = false;
  }
}
