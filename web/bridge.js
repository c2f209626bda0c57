// The game's terminal on the page's side, loaded into the emulator as an
// addon. Each key press the emulator or the transcript's field gives is
// queued, whole, for the game; the game's bytes are written to the
// emulator, its plain lines to the transcript. The game calls write, lines,
// takeKeys, awaitKeys and ended (src/web/web_terminal.cpp) by these names.
'use strict';
class GameBridge {
  #term = null;
  #subscription = null;
  #encoder = new TextEncoder();
  // The UTF-8 bytes of each key press (or paste) not yet taken.
  #queued = [];
  #wake = null;
  // The transcript (web/transcript.js), told of the game's lines and of
  // when the game waits for the player.
  #transcript = null;
  // What the game throws out of its call to end its run, with its status.
  #end = { status: 0 };

  activate(term) {
    this.#term = term;
    this.#subscription = term.onData((data) => {
      // An empty paste is no key press.
      if (data === '') return;
      this.#queued.push(this.#encoder.encode(data));
      this.#transcript?.keysQueued();
      this.#wake?.();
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

  showLinesIn(transcript) {
    this.#transcript = transcript;
  }

  // More of the game's plain lines, and what its command line holds (null
  // when it waits for any key).
  lines(bytes, typed) {
    this.#transcript?.lines(bytes, typed);
  }

  // Keys from the page itself, each character a key press of its own.
  press(text) {
    for (const key of text) this.#queued.push(this.#encoder.encode(key));
    this.#transcript?.keysQueued();
    this.#wake?.();
  }

  // At most `room` bytes of the first key press queued; `whole` when they
  // end it. One key press at a time, so that the game knows where each ends.
  takeKeys(room) {
    const first = this.#queued[0];
    if (first === undefined) return { bytes: new Uint8Array(0), whole: false };
    if (first.length <= room) {
      this.#queued.shift();
      return { bytes: first, whole: true };
    }
    this.#queued[0] = first.subarray(room);
    return { bytes: first.subarray(0, room), whole: false };
  }

  // Settles when a key press is queued, or after `timeoutMs` (never, if
  // negative). The game asks only once it has taken every key queued.
  awaitKeys(timeoutMs) {
    return new Promise((resolve) => {
      const timer = timeoutMs >= 0 ? setTimeout(() => settle(), timeoutMs) : undefined;
      const settle = () => {
        clearTimeout(timer);
        this.#wake = null;
        resolve();
      };
      this.#wake = settle;
      if (timeoutMs < 0) this.#transcript?.waiting();
    });
  }

  // Plays one whole game in `game` (the module of src/web), in English when
  // `english`; settles with the run's exit status.
  async play(game, english) {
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
  }
}
