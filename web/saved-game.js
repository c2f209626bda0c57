// The game kept in the page's storage, so that a reload, a tab the system
// ended, or the page closed and opened again goes on where it was: the key
// presses of the game so far, played again on load (the game takes the same
// keys the same way every time), with the field's history and what the
// field held.
//
// Each tab owns one kept game, whose name its sessionStorage holds (a
// reload or a discarded tab keeps it), and holds a Web Lock of that name
// while it is open. A tab opened anew takes the newest kept game whose lock
// no open tab holds, or starts one; a tab that finds its game's lock held
// (a duplicated tab, which copies sessionStorage) goes on with a copy under
// a name of its own. So no two tabs ever write the same game.
//
// The tab's own game is also kept in its sessionStorage, which a reload
// reads for certain: Chromium under load was seen to start a reloaded page
// with localStorage as it was before the last writes of the page it
// replaced. The newer of the two records is taken.
//
// Where storage throws (a private window, storage off, a sandboxed frame)
// nothing is kept, and the page plays as it would without.

const kPrefix = 'hostage-game:';
const kTabKey = 'hostage-game';
// Bumped when what a record holds changes.
const kFormat = 1;
// A record longer than this (some 30,000 commands) is no longer kept.
const kMaxChars = 1 << 20;
// Games of other tabs kept besides this one's; older ones are dropped.
const kOthersKept = 3;
// How long a tab waits for its game's lock, which the page it reloaded
// may hold for a moment yet, before it takes a copy instead.
const kLockWaitMs = 300;

const storageOf = (name) => {
  try {
    const storage = window[name];
    storage.getItem(kTabKey);
    return storage;
  } catch {
    return null;
  }
};

// `build` names the game's build: a record of another is no game of this
// one. `field` is the text view's command field.
export const keepGame = ({ build, field }) => {
  const local = storageOf('localStorage');
  const session = storageOf('sessionStorage');
  const locks = navigator.locks ?? null;
  const kept = local !== null && session !== null;

  const readFrom = (storage, name) => {
    let text = null;
    try { text = storage.getItem(name); } catch { /* not there */ }
    if (text === null || text.length > kMaxChars) return null;
    let record;
    try { record = JSON.parse(text); } catch { return null; }
    const strings = (list) => Array.isArray(list) && list.every((item) => typeof item === 'string');
    if (record === null || typeof record !== 'object' || record.format !== kFormat || record.build !== build) return null;
    if (!strings(record.keys) || record.keys.includes('') || !strings(record.history)) return null;
    if (typeof record.draft !== 'string' || !Number.isFinite(record.at)) return null;
    return record;
  };
  const read = (name) => readFrom(local, name);
  const readOwn = (name) => [readFrom(session, name), read(name)]
    .filter((record) => record !== null)
    .sort((a, b) => b.at - a.at)[0] ?? null;
  const remove = (name) => {
    for (const storage of [local, session]) {
      try { storage.removeItem(name); } catch { /* gone anyway */ }
    }
  };
  const names = () => {
    const found = [];
    try {
      for (let i = 0; i < local.length; ++i) {
        const name = local.key(i);
        if (name?.startsWith(kPrefix)) found.push(name);
      }
    } catch { /* none */ }
    return found;
  };
  const newName = () => `${kPrefix}${Date.now().toString(36)}-${Math.random().toString(36).slice(2, 10)}`;
  // Settles with whether the lock `name` is this tab's now, for as long as
  // the tab is open.
  const hold = (name, options) => new Promise((resolve) => {
    locks.request(name, options, (lock) => {
      resolve(lock !== null);
      return lock === null ? undefined : new Promise(() => {});
    }).catch(() => resolve(false));
  });

  // The game this tab is to go on with, known at once so that the text
  // view starts with its history; whether it is this tab's is known only
  // once the locks have answered.
  const tabName = kept ? session.getItem(kTabKey) : null;
  const others = () => names().map((name) => ({ name, record: read(name) }))
    .filter(({ record }) => record !== null)
    .sort((a, b) => b.record.at - a.record.at);
  let expected = null;
  if (tabName?.startsWith(kPrefix)) expected = { name: tabName, record: readOwn(tabName) };
  else if (kept && locks) expected = others()[0] ?? null;

  let name = null;
  let keys = [];
  // Whether this game has had a key of the player's; whether it has no
  // record to be kept in (no storage), so that its keys are not held.
  let pressed = false;
  let unkept = false;
  let history = expected?.record?.history ?? [];
  // After the end, or once the player has asked for a new game, nothing is
  // written until the next game.
  let stopped = false;
  let owed = false;
  // A page being left writes nothing more: what it does on its way out (a
  // layout that changes as it goes) is no move of the player's.
  let leaving = false;

  const save = () => {
    owed = false;
    if (name === null || stopped || leaving) return;
    // Keys longer than a record holds (a paste of a MiB) are not made into
    // one: that alone would hold the page for a while.
    const text = keys.reduce((chars, key) => chars + key.length, 0) > kMaxChars
      ? null
      : JSON.stringify({ format: kFormat, build, at: Date.now(), keys, history, draft: field.value });
    // A record that cannot be written whole must not stay behind, a step
    // or more short of the game.
    if (text === null || text.length > kMaxChars) {
      remove(name);
      stopped = true;
      // Nor kept in memory: a game this long costs no more as it goes on.
      keys = [];
      return;
    }
    try {
      local.setItem(name, text);
    } catch {
      remove(name);
      return;
    }
    try {
      session.setItem(name, text);
    } catch {
      try { session.removeItem(name); } catch { /* gone anyway */ }
    }
  };
  // One write for all the keys a paste or a line brings at once; not a
  // timer's task later, which a browser may hold back for a second in a
  // tab it deems out of sight.
  const later = () => {
    if (owed || name === null || stopped) return;
    owed = true;
    queueMicrotask(save);
  };
  // A duplicated tab's copy of the other tab's record goes.
  const own = (owned) => {
    name = owned;
    try {
      session.setItem(kTabKey, owned);
      for (const key of Object.keys(session)) if (key.startsWith(kPrefix) && key !== owned) session.removeItem(key);
    } catch { /* not kept */ }
  };

  // Older games of closed tabs beyond the few kept, and records no build
  // of today's page can play, are dropped; never one an open tab holds.
  const prune = () => {
    const valid = others().filter((other) => other.name !== name).map((other) => other.name);
    const dropped = names().filter((other) => other !== name && !valid.slice(0, kOthersKept).includes(other));
    for (const other of dropped) {
      if (locks) hold(other, { ifAvailable: true }).then((free) => { if (free) remove(other); });
      else remove(other);
    }
  };

  // Settles with the keys to play again: none for a new game. A tab opened
  // anew whose newest free game is not the one it started with loads again
  // as that game's tab.
  const claim = async () => {
    if (!kept) {
      unkept = true;
      keys = [];
      return [];
    }
    const fresh = async () => {
      const made = newName();
      return !locks || await hold(made, { ifAvailable: true }) ? made : null;
    };
    let taken = null;
    let record = null;
    if (tabName?.startsWith(kPrefix)) {
      record = expected.record;
      const wait = AbortSignal.timeout ? { signal: AbortSignal.timeout(kLockWaitMs) } : { ifAvailable: true };
      taken = !locks || await hold(tabName, wait) ? tabName : await fresh();
    } else {
      for (const other of locks ? others() : []) {
        if (await hold(other.name, { ifAvailable: true })) {
          taken = other.name;
          record = other.record;
          break;
        }
      }
      if (taken !== null && taken !== expected?.name) {
        own(taken);
        location.reload();
        return new Promise(() => {});
      }
      taken ??= await fresh();
    }
    if (taken === null) {
      unkept = true;
      keys = [];
      return [];
    }
    own(taken);
    prune();
    if (record === null) history = [];
    const played = record?.keys ?? [];
    keys = played.concat(keys);
    if (record !== null && field.value === '') field.value = record.draft;
    if (keys.length > 0) save();
    return played;
  };
  // Whatever goes wrong there, the page plays: a new game.
  const claimed = claim().catch(() => []);

  field.addEventListener('input', later);
  // From the first sign (the page here never asks to stay).
  window.addEventListener('beforeunload', () => { leaving = true; });
  window.addEventListener('pagehide', () => { leaving = true; });
  window.addEventListener('pageshow', () => { leaving = false; });

  return {
    // The field's history to start with.
    history,
    // Settles with the keys to play again before the game's first wait.
    claimed,
    // One more key press of the game.
    add(key) {
      pressed = true;
      if (stopped || unkept) return;
      keys.push(key);
      later();
    },
    // The field's lines sent so far.
    setHistory(lines) {
      history = [...lines];
      later();
    },
    // Whether the game has had a key yet, played again or the player's.
    begun: () => pressed || keys.length > 0,
    // The game is over: nothing of it is brought back.
    ended() {
      stopped = true;
      if (name !== null) remove(name);
    },
    // Another game begins in this tab.
    newGame() {
      keys = [];
      pressed = false;
      history = [];
      stopped = false;
    },
  };
};
