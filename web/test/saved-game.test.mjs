// The game kept: a reload, in either view, comes back where the game was,
// with the line half typed; the language switch and Back go on with the
// same game in the other language; "new game" asks first mid-game; a
// finished game, a record that storage spoilt or another build made, and
// storage that throws all give a new game; two tabs keep a game each.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { buildDir, engine, launch, openPage, pageIn, pageRunningFirst } from './browser.mjs';
import { terminalState, typeCommand, waitFor, walkthroughCommands } from './game-page.mjs';
import { atKeyWait, devices, openOn, phone, pressInMenu, textViewState, waitForTextView } from './text-view-page.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

const chromium = engine === 'chromium';
const commands = walkthroughCommands();
// A desktop engine's window too narrow for the terminal's cells: the page
// takes the text view there.
const narrow = { width: 480, height: 800 };
// WebKit's driver has one window.
const canOpenTabs = engine !== 'webkit';

// A page of its own, with no game kept by another test (openPage): on
// `device` in Chromium's mobile emulation, otherwise in a narrow window.
async function openFresh(url, device = phone) {
  if (chromium) return openOn(browser.browser, device, url);
  const context = canOpenTabs ? await browser.browser.createBrowserContext() : null;
  const { page, problems } = await openPage(context ?? browser.browser, url);
  await page.setViewport(narrow);
  return { page, problems, context };
}
const closeFresh = async ({ page, context }) => { await (context ?? page).close(); };

const reload = async (page) => {
  await page.reload();
  await page.waitForFunction(() => window.hostage?.game !== undefined);
};
// After `action`, the page loaded again, its game there.
async function loadedAgain(page, action) {
  await page.evaluate(() => { window.left = true; });
  await action();
  for (const until = Date.now() + 10000; ; await new Promise((resolve) => setTimeout(resolve, 20))) {
    const loaded = await page.evaluate(() => window.left === undefined && window.hostage?.game !== undefined).catch(() => false);
    if (loaded) return;
    if (Date.now() > until) throw new Error('the page did not load again');
  }
}
const focusField = (page) => page.evaluate(() => document.getElementById('field').focus());

// The game waits for a command, having shown more rows than `rows`.
const atCommandAfter = (rows) => (s) => s.idle && s.wait === 'line' && s.state === 'playing' && s.rows.length > rows;
// From the opening, through the field: past the wait, then `commands`.
async function playInField(page, list) {
  await waitForTextView(page, 'the opening', atKeyWait);
  await focusField(page);
  await page.keyboard.press('Enter');
  let s = await waitForTextView(page, 'the first prompt', atCommandAfter(0));
  for (const command of list) {
    await page.keyboard.type(command);
    await page.keyboard.press('Enter');
    s = await waitForTextView(page, `the prompt after '${command}'`, atCommandAfter(s.rows.length));
  }
  return s;
}
// The text view as it was: every row, the prompt, the field.
async function waitForTextViewAsBefore(page, before, what) {
  try {
    return await waitForTextView(page, what, (s) => s.idle && s.rows.length === before.rows.length && s.field === before.field);
  } finally {
    const s = await textViewState(page);
    assert.deepEqual({ rows: s.rows, prompt: s.prompt, field: s.field, wait: s.wait }, { rows: before.rows, prompt: before.prompt, field: before.field, wait: before.wait }, what);
  }
}

// From the opening, in the terminal: past the wait, then `commands`.
async function playInTerminal(page, list) {
  await waitFor(page, 'the opening', (s) => s.state === 'playing' && s.cursor.row > 0);
  await page.evaluate(() => window.hostage.term.focus());
  await page.keyboard.press('Enter');
  await waitFor(page, 'the first prompt', (s) => s.cursorVisible && s.screen[s.cursor.row] === '?');
  for (const command of list) {
    await typeCommand(page, command);
    await waitFor(page, `the prompt after '${command}'`, (s) => s.cursorVisible && s.screen[s.cursor.row] === '?' && s.history.includes(`? ${command}`));
  }
}
const terminalAsBefore = (before) => (s) => JSON.stringify([s.history, s.screen, s.cursor]) === JSON.stringify([before.history, before.screen, before.cursor]);

const shot = async (page, name) => {
  mkdirSync(buildDir, { recursive: true });
  await page.screenshot({ path: join(buildDir, `kept-${engine}-${name}.png`) });
};

// A reload that finds localStorage as it was before the page's last
// writes (as Chromium was seen to under load): the tab's own copy brings
// the game back all the same. The record is taken away, in Chromium before
// the page's script runs.
test('a reload whose localStorage lost the game comes back from the tab\'s own copy', { skip: !chromium && 'only Chromium runs a script before the page\'s own' }, async () => {
  const opened = await openFresh(pageIn('en'));
  const { page, problems } = opened;
  await playInField(page, commands.slice(0, 3));
  const before = await textViewState(page);
  await page.evaluateOnNewDocument(() => {
    for (const key of Object.keys(localStorage)) if (key.startsWith('hostage-game:')) localStorage.removeItem(key);
  });
  await reload(page);
  await waitForTextViewAsBefore(page, before, 'the game after a reload');
  assert.deepEqual(problems, []);
  await closeFresh(opened);
});

// At each phone size in Chromium, and in a narrow window elsewhere.
const sizes = chromium ? devices : [{ name: 'a narrow window', ...narrow }];
for (const device of sizes) {
  test(`${device.name}, ${device.width}x${device.height}: a reload mid-game in the text view comes back with every row and the line half typed`, async () => {
    const opened = await openFresh(pageIn('ru'), device);
    const { page, problems } = opened;
    await playInField(page, commands.slice(0, 4));
    await page.keyboard.type('take ham');
    // What the field holds is kept as it is typed.
    await page.waitForFunction(() => /"draft":"take ham"/.test(Object.values(localStorage).join()));
    const before = await textViewState(page);
    await reload(page);
    await waitForTextViewAsBefore(page, before, 'the text view after a reload');
    if (device === sizes[0]) await shot(page, 'text-view-reloaded');
    // It plays on from there.
    await focusField(page);
    await page.keyboard.type('mer');
    await page.keyboard.press('Enter');
    const s = await waitForTextView(page, 'the prompt after take hammer', atCommandAfter(before.rows.length));
    assert.ok(s.rows.includes('? take hammer'), s.rows.slice(-4).join('\n'));
    assert.deepEqual(problems, []);
    await closeFresh(opened);
  });
}

for (const device of chromium ? [phone, devices[3]] : sizes) {
  test(`${device.name}, ${device.width}x${device.height}: a reload mid-game in the terminal comes back with its screen, scrollback and cursor`, async () => {
    const opened = await openFresh(pageIn('en'), device);
    const { page, problems } = opened;
    await waitForTextView(page, 'the opening', atKeyWait);
    await pressInMenu(page, '#layout');
    await page.waitForFunction(() => document.body.dataset.layout === 'terminal');
    await playInTerminal(page, commands.slice(0, 3));
    await page.keyboard.type('ope');
    await waitFor(page, 'the echo', (s) => s.screen[s.cursor.row] === '? ope');
    await page.waitForFunction(() => Object.values(localStorage).some((v) => v.includes('"o","p","e"]')));
    const before = await terminalState(page);
    await reload(page);
    // Cells this small are not the page's choice for later loads: the
    // player takes the terminal again.
    if (await page.evaluate(() => document.body.dataset.layout) === 'text-view') await pressInMenu(page, '#layout');
    assert.equal(await page.evaluate(() => document.body.dataset.layout), 'terminal');
    await waitFor(page, 'the terminal as before the reload', terminalAsBefore(before));
    await shot(page, `terminal-reloaded-${device.width}`);
    // The layout chosen is no game's: the next test's page chooses its own.
    await page.evaluate(() => localStorage.removeItem('hostage-layout'));
    assert.deepEqual(problems, []);
    await closeFresh(opened);
  });
}

// The switch and Back load the page again in the other language, and the
// game goes on there: the rows a game of the same commands shows in that
// language.
test('the language switch mid-game goes on with the same game in the other language, and Back in the first', async () => {
  const played = commands.slice(0, 3);
  const reference = {};
  for (const language of ['en', 'ru']) {
    const opened = await openFresh(pageIn(language));
    reference[language] = await playInField(opened.page, played);
    await closeFresh(opened);
  }
  const opened = await openFresh(pageIn('ru'));
  const { page, problems } = opened;
  await playInField(page, played);
  await pressInMenu(page, '#language');
  await page.waitForFunction(() => document.documentElement.lang === 'en' && window.hostage?.game !== undefined);
  await waitForTextViewAsBefore(page, reference.en, 'the game in English');
  await shot(page, 'switched-to-en');
  await page.evaluate(() => history.back());
  await page.waitForFunction(() => document.documentElement.lang === 'ru' && window.hostage?.game !== undefined);
  await waitForTextViewAsBefore(page, reference.ru, 'the game in Russian after Back');
  assert.deepEqual(problems, []);
  await closeFresh(opened);
});

// The field's history (ArrowUp) comes back with the game, where the text
// view keeps one.
test('the field\'s history comes back with the game', async (t) => {
  const opened = await openFresh(pageIn('en'));
  const { page, problems } = opened;
  await playInField(page, commands.slice(0, 2));
  const field = () => page.evaluate(() => document.getElementById('field').value);
  await page.keyboard.press('ArrowUp');
  if (await field() !== commands[1]) {
    await closeFresh(opened);
    return t.skip('this text view keeps no history of the lines sent: ArrowUp in the field does nothing');
  }
  await page.keyboard.press('ArrowDown');
  await page.waitForFunction(() => Object.values(localStorage).some((v) => v.includes('"history":["')));
  await reload(page);
  await waitForTextView(page, 'the prompt', atCommandAfter(0));
  await focusField(page);
  const seen = [];
  for (let i = 0; i < 2; ++i) {
    await page.keyboard.press('ArrowUp');
    seen.push(await field());
  }
  assert.deepEqual(seen, [commands[1], commands[0]]);
  assert.deepEqual(problems, []);
  await closeFresh(opened);
});

// Mid-game the control asks first, in the page's language, with the
// keyboard on the safe answer; each way of saying no leaves the game as it
// was, and yes starts another, which a reload does not undo.
const answers = [
  { name: 'Esc', answer: (page) => page.keyboard.press('Escape'), starts: false },
  { name: 'the keyboard on its first answer', answer: (page) => page.keyboard.press('Enter'), starts: false },
  { name: 'a tap on no', answer: (page) => page.click('#new-game-no'), starts: false },
  { name: 'a tap on yes', answer: (page) => page.click('#new-game-yes'), starts: true },
];
const question = { ru: 'Начать новую игру?', en: 'Start a new game?' };
for (const { name, answer, starts } of answers) {
  for (const language of chromium ? ['ru', 'en'] : ['en']) {
    test(`new game mid-game, answered by ${name} (${language})`, async () => {
      const opened = await openFresh(pageIn(language));
      const { page, problems } = opened;
      const before = await playInField(page, commands.slice(0, 2));
      await pressInMenu(page, '#new-game');
      const asked = await page.evaluate(() => {
        const dialog = document.getElementById('new-game-dialog');
        return { open: dialog.open && dialog.matches(':modal'), text: dialog.textContent, focused: document.activeElement.id };
      });
      assert.equal(asked.open, true);
      assert.ok(asked.text.includes(question[language]), asked.text);
      assert.equal(asked.focused, 'new-game-no');
      if (name === 'Esc' && language === 'ru') await shot(page, 'new-game-question');
      if (starts) {
        await loadedAgain(page, () => answer(page));
        let s = await waitForTextView(page, 'the opening', atKeyWait);
        assert.equal(s.rows.some((row) => row.startsWith('? ')), false, 'a prompt of the last game');
        await reload(page);
        s = await waitForTextView(page, 'the opening after a reload', atKeyWait);
        assert.equal(s.rows.some((row) => row.startsWith('? ')), false, 'the last game brought back');
      } else {
        await answer(page);
        // The keyboard back on the game, once the dialog has closed.
        await page.waitForFunction(() => !document.getElementById('new-game-dialog').open
          && (document.activeElement.id === 'field' || document.getElementById('terminal').contains(document.activeElement)), { timeout: 2000 });
        await waitForTextViewAsBefore(page, before, 'the game as it was');
        await reload(page);
        await waitForTextViewAsBefore(page, before, 'the game after a reload');
      }
      assert.deepEqual(problems, []);
      await closeFresh(opened);
    });
  }
}

test('before the first key, new game asks nothing', async () => {
  const opened = await openFresh(pageIn('en'));
  const { page, problems } = opened;
  await waitForTextView(page, 'the opening', atKeyWait);
  await loadedAgain(page, () => pressInMenu(page, '#new-game'));
  await waitForTextView(page, 'the opening again', atKeyWait);
  assert.deepEqual(problems, []);
  await closeFresh(opened);
});

test('a finished game is not brought back: a reload after the end is a new game', async () => {
  const opened = await openFresh(pageIn('ru'));
  const { page, problems } = opened;
  await playInField(page, []);
  await page.keyboard.type('exit');
  await page.keyboard.press('Enter');
  await waitForTextView(page, 'the end', (s) => s.state === 'ended');
  await reload(page);
  const s = await waitForTextView(page, 'the opening', atKeyWait);
  assert.equal(s.rows.some((row) => row.startsWith('? ')), false, 'the finished game brought back');
  assert.deepEqual(problems, []);
  await closeFresh(opened);
});

// Where every touch of storage throws, as in a sandboxed frame or with
// storage turned off, the page plays, and a reload is a new game.
test('with storage that throws the page plays as without a kept game', async () => {
  const url = pageRunningFirst('no-storage', `for (const name of ['localStorage', 'sessionStorage']) {
    Object.defineProperty(window, name, { get() { throw new DOMException('The operation is insecure.', 'SecurityError'); } });
  }`, { language: 'en' });
  const opened = await openFresh(url);
  const { page, problems } = opened;
  await playInField(page, commands.slice(0, 2));
  await reload(page);
  const s = await waitForTextView(page, 'the opening', atKeyWait);
  assert.equal(s.rows.some((row) => row.startsWith('? ')), false);
  await playInField(page, commands.slice(0, 1));
  assert.deepEqual(problems, []);
  await closeFresh(opened);
});

// A record spoilt in storage, or one another build of the page made, is
// no game to play again: the page starts a new one, and says nothing.
const spoilt = [
  { name: 'cut short', spoil: (text) => text.slice(0, text.length / 2) },
  { name: 'not JSON at all', spoil: () => '\u0000garbage' },
  { name: 'from another build', spoil: (text) => JSON.stringify({ ...JSON.parse(text), build: 'another build' }) },
  { name: 'of another format', spoil: (text) => JSON.stringify({ ...JSON.parse(text), format: 0 }) },
  { name: 'with keys that are not text', spoil: (text) => JSON.stringify({ ...JSON.parse(text), keys: [13, 108] }) },
  { name: 'with an empty key press', spoil: (text) => JSON.stringify({ ...JSON.parse(text), keys: ['\r', ''] }) },
  { name: 'null', spoil: () => 'null' },
];
for (const { name, spoil } of spoilt) {
  test(`a kept game ${name} gives a new game`, async () => {
    const opened = await openFresh(pageIn('en'));
    const { page, problems } = opened;
    await playInField(page, commands.slice(0, 2));
    const [key, text] = await page.evaluate(() => {
      const own = sessionStorage.getItem('hostage-game');
      return [own, localStorage.getItem(own)];
    });
    assert.ok(text?.includes(`"${commands[1].at(-1)}","\\r"]`), `no record of the game under ${key}: ${text}`);
    // This page owes no write, which would put the record back whole; the
    // tab's own copy is spoilt too.
    await page.evaluate((k, v) => { localStorage.setItem(k, v); sessionStorage.setItem(k, v); }, key, spoil(text));
    await reload(page);
    const s = await waitForTextView(page, 'the opening', atKeyWait);
    assert.equal(s.rows.some((row) => row.startsWith('? ')), false, 'the spoilt record played');
    await playInField(page, commands.slice(0, 1));
    assert.deepEqual(problems, []);
    await closeFresh(opened);
  });
}

// Each open tab owns one game; a tab opened anew takes the newest game no
// open tab owns; a duplicated tab (its sessionStorage copied) goes on with
// a copy of its own.
test('two tabs keep a game each, and a tab opened anew takes the newest one no tab owns', { skip: !canOpenTabs && 'the WebKit driver here opens one tab' }, async () => {
  const context = await browser.browser.createBrowserContext();
  const tab = async () => {
    const opened = await openPage(context, pageIn('en'), { keptGames: true });
    await opened.page.setViewport(narrow);
    await opened.page.waitForFunction(() => window.hostage?.game !== undefined);
    return opened;
  };
  const a = await tab();
  const gameA = await playInField(a.page, commands.slice(0, 2));
  const b = await tab();
  // A's game is A's: B starts its own.
  const gameB = await playInField(b.page, ['inventory']);
  await reload(a.page);
  await waitForTextViewAsBefore(a.page, gameA, 'tab A after a reload');
  await reload(b.page);
  await waitForTextViewAsBefore(b.page, gameB, 'tab B after a reload');
  // B closed: the next tab takes B's game, the newest free one.
  await b.page.close();
  const c = await tab();
  await waitForTextViewAsBefore(c.page, gameB, 'a new tab after B closed');
  // A duplicate of A goes on from where A was, and the two part.
  const idA = await a.page.evaluate(() => sessionStorage.getItem('hostage-game'));
  let d = null;
  if (chromium) {
    // As a duplicated tab starts: its first load only, its script taken
    // away as soon as that load is there.
    let duplicated;
    d = await openPage(context, pageIn('en'), {
      keptGames: true,
      beforeLoad: async (p) => {
        duplicated = await p.evaluateOnNewDocument((id) => sessionStorage.setItem('hostage-game', id), idA);
      },
    });
    await d.page.removeScriptToEvaluateOnNewDocument(duplicated.identifier);
    await d.page.setViewport(narrow);
    await d.page.waitForFunction(() => window.hostage?.game !== undefined);
    await waitForTextViewAsBefore(d.page, gameA, 'the duplicate of A');
    await focusField(a.page);
    await a.page.keyboard.type('look');
    await a.page.keyboard.press('Enter');
    const movedA = await waitForTextView(a.page, 'A after look', atCommandAfter(gameA.rows.length));
    await reload(d.page);
    await waitForTextViewAsBefore(d.page, gameA, 'the duplicate of A after a reload');
    await reload(a.page);
    await waitForTextViewAsBefore(a.page, movedA, 'A after a reload');
  }
  for (const { problems } of [a, b, c, d ?? a]) assert.deepEqual(problems, []);
  await context.close();
});

// A long game comes back whole, played again at once: the walkthrough
// (but its last command) and 1000 commands. Tells how long the page takes
// from its start to the game's first wait, with and without the game to
// play again, and what one write of the record costs (to both storages).
test('a long game comes back whole, and how long that takes', { skip: !chromium && 'timed in Chromium' }, async (t) => {
  const { page, problems, context } = await openOn(browser.browser, phone, pageIn('en'));
  await playInField(page, []);
  const own = await page.evaluate(() => sessionStorage.getItem('hostage-game'));
  const record = JSON.parse(await page.evaluate((k) => localStorage.getItem(k), own));
  // When the game first waits for the player, after the page's start.
  await page.evaluateOnNewDocument(() => {
    new MutationObserver((records, observer) => {
      if (document.getElementById('command')?.dataset.idle !== 'true') return;
      window.firstWaitMs = performance.now();
      observer.disconnect();
    }).observe(document, { subtree: true, attributes: true, attributeFilter: ['data-idle'] });
  });
  const keysOf = (list) => ['\r', ...list.flatMap((command) => [...command, '\r'])];
  const games = [
    { name: 'nothing to play again', commands: [] },
    { name: 'the walkthrough but its last command', commands: commands.slice(0, -1) },
    { name: '1000 commands', commands: Array.from({ length: 1000 }, (_, i) => (i % 2 ? 'inventory' : 'look')) },
  ];
  for (const game of games) {
    await page.evaluate((k, v) => { localStorage.setItem(k, v); sessionStorage.setItem(k, v); }, own, JSON.stringify({ ...record, keys: keysOf(game.commands) }));
    const times = [];
    for (let run = 0; run < 3; ++run) {
      await reload(page);
      const s = await waitForTextView(page, 'the game where it was', atCommandAfter(0), 30000);
      assert.equal(s.rows.filter((row) => row.startsWith('? ')).length, game.commands.length, game.name);
      const shown = await page.evaluate(() => new Promise((resolve) => {
        // The emulator, where a game this long has it made, has all of it parsed.
        const parsed = () => resolve({ wait: window.firstWaitMs, terminal: performance.now() });
        if (window.hostage.term) window.hostage.term.write('', parsed);
        else parsed();
      }));
      times.push(shown);
    }
    const median = (key) => times.map((time) => time[key]).sort((a, b) => a - b)[1];
    const size = (await page.evaluate((k) => localStorage.getItem(k), own)).length;
    const writeMs = await page.evaluate((k) => {
      const text = localStorage.getItem(k);
      const start = performance.now();
      for (let i = 0; i < 100; ++i) {
        const record = JSON.stringify(JSON.parse(text));
        localStorage.setItem(k, record);
        sessionStorage.setItem(k, record);
      }
      return (performance.now() - start) / 100;
    }, own);
    t.diagnostic(`${game.name}: the first wait ${median('wait').toFixed(0)} ms after the page's start, the terminal's screen drawn by ${median('terminal').toFixed(0)} ms; the record ${size} characters, written in ${writeMs.toFixed(3)} ms`);
  }
  assert.deepEqual(problems, []);
  await context.close();
});
