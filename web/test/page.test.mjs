// The page around the game: its title and how-to line, the keyboard on the
// terminal at once, rows as text, the screen-reader mode, and another game
// once one is over.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { engine, launch, openPage, pageIn, pageUrl } from './browser.mjs';
import { atOpening, atPrompt, enterTheFlat, firstPromptRow, terminalState, titles, typeCommand, waitFor } from './game-page.mjs';

let chromium;
before(async () => { chromium = await launch(); });
after(async () => { await chromium?.close(); });

test('the page opens with its title, the how-to line and the keyboard on the terminal', async () => {
  const { page, problems } = await openPage(chromium.browser);
  await waitFor(page, 'the opening', atOpening);
  assert.equal(await page.title(), 'Заложник на дне');
  const how = await page.$eval('#how', (e) => e.checkVisibility() && e.textContent);
  for (const word of ['латинскими', 'Enter', 'Backspace', 'Esc', 'help']) assert.match(how, new RegExp(word));
  assert.equal(await page.evaluate(() => document.querySelector('#terminal').contains(document.activeElement)), true);
  // The rows are text in the page, as a screen reader or a search finds
  // them, from the emulator's next frame (WebKit's may come well after the
  // game's first wait).
  await page.waitForFunction(() => document.querySelector('.xterm-rows').textContent.includes('З А Л О Ж Н И К'));
  assert.equal(await page.$eval('#ended', (e) => e.hidden), true);
  assert.deepEqual(problems, []);
  await page.close();
});

test('the screen-reader mode is offered and turns on the terminal\'s', async () => {
  const { page, problems } = await openPage(chromium.browser);
  await waitFor(page, 'the opening', atOpening);
  assert.equal(await page.evaluate(() => window.hostage.term.options.screenReaderMode), false);
  await page.click('#reader');
  assert.equal(await page.evaluate(() => window.hostage.term.options.screenReaderMode), true);
  await page.waitForSelector('.xterm-accessibility-tree');
  assert.equal(await page.evaluate(() => document.querySelector('#terminal').contains(document.activeElement)), true, 'the keyboard is back on the terminal');
  await page.keyboard.press('Enter');
  await waitFor(page, 'the first prompt', atPrompt(firstPromptRow));
  assert.deepEqual(problems, []);
  await page.close();
});

test('once a game is over the page says so and starts another on request', async () => {
  const { page, problems } = await openPage(chromium.browser);
  const opening = await waitFor(page, 'the first opening', atOpening);
  for (let game = 1; game <= 2; ++game) {
    await waitFor(page, `the opening of game ${game}`, atOpening);
    assert.equal(await page.$eval('#ended', (e) => e.hidden), true);
    await page.keyboard.press('Enter');
    await waitFor(page, 'the first prompt', atPrompt(firstPromptRow));
    await typeCommand(page, 'exit');
    const s = await waitFor(page, 'the end', (t) => t.state === 'ended');
    assert.equal(s.status, 0);
    assert.match(await page.$eval('#ended', (e) => e.checkVisibility() && e.textContent), /Игра окончена/);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'again', 'the keyboard is on the button');
    // Keys typed into the finished game are not kept for the next one.
    await page.click('#terminal');
    await page.keyboard.type('north');
    await page.click('#again');
  }
  const s = await waitFor(page, 'the third opening', atOpening);
  assert.deepEqual(s.history, opening.history, 'the new game starts on a cleared terminal');
  assert.equal(await page.evaluate(() => document.querySelector('#terminal').contains(document.activeElement)), true);
  await page.keyboard.press('Enter');
  await waitFor(page, 'the first prompt', atPrompt(firstPromptRow));
  assert.deepEqual(problems, []);
  await page.close();
});

// A game's call ends without unwinding its frames: whatever it took from
// the stack and the heap, the next game finds free again.
test('game after game, the stack and the heap are where the first game left them', async () => {
  const { page, problems } = await openPage(chromium.browser);
  const memory = () => page.evaluate(() => ({ stack: window.hostage.game.stackSave(), heapTop: window.hostage.game._sbrk(0) }));
  let first;
  for (let game = 1; game <= 5; ++game) {
    await waitFor(page, `the opening of game ${game}`, atOpening);
    await page.keyboard.press('Enter');
    await waitFor(page, 'the first prompt', atPrompt(firstPromptRow));
    await typeCommand(page, 'exit');
    await waitFor(page, 'the end', (t) => t.state === 'ended');
    if (game === 1) first = await memory();
    else assert.deepEqual(await memory(), first, `after game ${game}`);
    await page.click('#again');
  }
  assert.deepEqual(problems, []);
  await page.close();
});

// The page's own words, as a player reads them.
const ownWords = (page) => page.evaluate(() => [
  document.title,
  document.querySelector('#field').placeholder,
  ...['#terminal', '#phone', '#transcript', '#esc'].map((id) => document.querySelector(id).getAttribute('aria-label')),
  ...['#how', '#ended-text', '#again', '#reader-text', '#language', '#layout', '#layout-note', '#field-label']
    .map((id) => document.querySelector(id).textContent),
].join('\n'));
const openingIn = (language) => (s) => atOpening(s) && s.screen[0].includes(titles[language]);

test('the English page plays in English and says nothing in Russian', async () => {
  const { page, problems } = await openPage(chromium.browser, pageIn('en'));
  await waitFor(page, 'the English opening', openingIn('en'));
  assert.equal(await page.title(), 'Hostage in the Underworld');
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');
  const words = await ownWords(page);
  for (const word of ['Latin', 'Enter', 'Backspace', 'Esc', 'help', 'Play in Russian']) assert.match(words, new RegExp(word));
  assert.doesNotMatch(words, /[\u0400-\u04ff]/, 'a Russian word on the English page');
  assert.deepEqual(problems, []);
  await page.close();
});

test('the switch starts a new game in the other language, and back', async () => {
  const { page, problems } = await openPage(chromium.browser);
  await waitFor(page, 'the Russian opening', openingIn('ru'));
  assert.equal(await page.$eval('#language', (e) => e.checkVisibility() && e.textContent), 'Играть по-английски');
  await page.keyboard.press('Enter');
  await waitFor(page, 'the first prompt', atPrompt(firstPromptRow));
  await page.click('#language');
  await page.waitForFunction(() => document.documentElement.lang === 'en' && window.hostage?.game !== undefined);
  await waitFor(page, 'the English opening', openingIn('en'));
  assert.equal(await page.title(), 'Hostage in the Underworld');
  await page.click('#language');
  await page.waitForFunction(() => document.documentElement.lang === 'ru' && window.hostage?.game !== undefined);
  await waitFor(page, 'the Russian opening again', openingIn('ru'));
  assert.equal(await page.title(), 'Заложник на дне');
  assert.deepEqual(problems, []);
  await page.close();
});

// Without a language in its address, the page follows the browser's
// languages: English if English comes before Russian.
const preferences = [
  { languages: ['en-US', 'en'], language: 'en' },
  { languages: ['de-DE', 'en-GB', 'ru'], language: 'en' },
  { languages: ['ru-RU', 'en-US'], language: 'ru' },
  { languages: ['fr-FR', 'de'], language: 'ru' },
  { languages: [], language: 'ru' },
];
for (const { languages, language } of preferences) {
  test(`the browser's languages [${languages.join(', ')}] give the page in ${language}`, async (t) => {
    const probe = await chromium.browser.newPage();
    const canScriptFirst = typeof probe.evaluateOnNewDocument === 'function';
    await probe.close();
    if (!canScriptFirst) return t.skip('this engine runs no script before the page');
    const { page, problems } = await openPage(chromium.browser, pageUrl, {
      beforeLoad: (p) => p.evaluateOnNewDocument((list) => {
        Object.defineProperty(navigator, 'languages', { get: () => list });
      }, languages),
    });
    await waitFor(page, 'the opening', openingIn(language));
    assert.equal(await page.evaluate(() => document.documentElement.lang), language);
    assert.deepEqual(problems, []);
    await page.close();
  });
}

// A game played to its end by `exit`, the last key (Enter) left to `enter`.
async function playToEnd(page, enter = () => page.keyboard.press('Enter')) {
  await waitFor(page, 'the opening', atOpening);
  await page.keyboard.press('Enter');
  await waitFor(page, 'the first prompt', atPrompt(firstPromptRow));
  await page.keyboard.type('exit');
  await waitFor(page, 'the echo of exit', (s) => s.screen[firstPromptRow] === '? exit');
  await enter();
  return waitFor(page, 'the end', (s) => s.state === 'ended');
}
const settle = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const keysAfterTheEnd = [
  { name: 'an Enter at once after the end', ahead: async (page) => page.keyboard.press('Enter') },
  {
    name: 'an Enter held since before the end',
    enter: (page) => page.keyboard.down('Enter'),
    ahead: async (page) => {
      await settle(600);
      await page.keyboard.down('Enter');
      await page.keyboard.up('Enter');
    },
  },
];
for (const c of keysAfterTheEnd) {
  test(`${c.name} does not start another game`, async () => {
    const { page, problems } = await openPage(chromium.browser);
    const end = await playToEnd(page, c.enter && (() => c.enter(page)));
    assert.equal(await page.evaluate(() => document.activeElement.id), 'again');
    await c.ahead(page);
    await settle(100);
    const s = await terminalState(page);
    assert.equal(s.state, 'ended');
    assert.deepEqual(s.history, end.history, 'the closing screen is still shown');
    // A deliberate press, once the end has settled, does.
    await settle(500);
    await page.keyboard.press('Enter');
    await waitFor(page, 'another game', atOpening);
    assert.deepEqual(problems, []);
    await page.close();
  });
}

// Keys typed before the game is there: the key that ends the opening's
// wait, then the start of a command, or a whole game, which then ends
// before the game has ever waited.
const typedWhileLoading = [
  { name: 'a command', command: 'x', until: ['the echo', (s) => s.screen[firstPromptRow] === '? x'] },
  { name: 'a whole game', command: 'exit\r', until: ['the end', (s) => s.state === 'ended' && s.status === 0] },
];

// WebDriver runs no script before the page's own, which holding the game
// back needs: not in WebKit.
for (const c of typedWhileLoading) {
  test(`keys typed while the game loads wait for it: ${c.name}`, { skip: engine === 'webkit' && 'WebKit is driven over WebDriver' }, async () => {
    const page = await chromium.browser.newPage();
    // The game held back a moment, as on a slow machine: its glue's
    // factory, set by the glue's script, runs only later.
    await page.evaluateOnNewDocument(() => {
      let held;
      Object.defineProperty(window, 'createHostage', {
        configurable: true,
        get: () => held,
        set: (factory) => {
          held = (...args) => new Promise((resolve) => setTimeout(resolve, 300)).then(() => factory(...args));
        },
      });
    });
    await page.goto(pageUrl);
    await page.keyboard.press('Enter');
    await page.keyboard.type(c.command);
    assert.equal(await page.evaluate(() => window.hostage.game === undefined), true, 'the keys came before the game');
    await waitFor(page, ...c.until);
    await page.close();
  });
}

// Ways the keyboard can leave the terminal for no control.
const focusLosses = [
  { name: 'a click on the how-to line', lose: (page) => page.click('#how') },
  { name: 'a click on the margin', lose: (page) => page.mouse.click(3, 3) },
  { name: 'focus taken from it', lose: (page) => page.evaluate(() => document.activeElement.blur()) },
  {
    name: 'a click beside the button that had it',
    lose: async (page) => {
      await page.evaluate(() => document.getElementById('reader').focus());
      await page.click('#how');
    },
  },
];
test('the keyboard comes back to the game whenever no control has it', async (t) => {
  const { page, problems } = await openPage(chromium.browser);
  await enterTheFlat(page);
  for (const c of focusLosses) {
    await t.test(c.name, async () => {
      await c.lose(page);
      await page.keyboard.type('x');
      await waitFor(page, 'the echo', (s) => s.screen[firstPromptRow] === '? x');
      await page.keyboard.press('Backspace');
      await waitFor(page, 'an empty line', (s) => s.screen[firstPromptRow] === '?');
    });
  }
  assert.deepEqual(problems, []);
  await page.close();
});

test('the page tells a screen reader what each part is, in Russian', async () => {
  const { page, problems } = await openPage(chromium.browser);
  await waitFor(page, 'the opening', atOpening);
  const parts = await page.evaluate(() => {
    const terminal = document.getElementById('terminal');
    return { role: terminal.getAttribute('role'), label: terminal.getAttribute('aria-label'), input: terminal.querySelector('textarea').getAttribute('aria-label') };
  });
  assert.deepEqual(parts, { role: 'region', label: 'Игра', input: 'Команда' });
  // The end is said by a status line, not only shown.
  await page.keyboard.press('Enter');
  await waitFor(page, 'the first prompt', atPrompt(firstPromptRow));
  assert.equal(await page.$eval('[role=status]', (e) => e.textContent), '');
  await typeCommand(page, 'exit');
  await waitFor(page, 'the end', (s) => s.state === 'ended');
  assert.equal(await page.$eval('[role=status]', (e) => e.textContent), 'Игра окончена.');
  assert.deepEqual(problems, []);
  await page.close();
});

test('Shift+Tab leaves the terminal for the page\'s last control, and types nothing', async () => {
  const { page, problems } = await openPage(chromium.browser);
  await enterTheFlat(page);
  await page.evaluate(() => {
    window.sent = [];
    window.hostage.term.onData((data) => window.sent.push(data));
  });
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  const last = await page.evaluate(() => {
    const controls = [...document.querySelectorAll('button, input')].filter((e) => e.checkVisibility({ visibilityProperty: true }));
    return controls.at(-1) === document.activeElement;
  });
  assert.equal(last, true, 'on the last control');
  assert.deepEqual(await page.evaluate(() => window.sent), []);
  assert.deepEqual(problems, []);
  await page.close();
});

test('in the screen-reader mode, text that comes with no key press is typed', async () => {
  const { page, problems } = await openPage(chromium.browser);
  await waitFor(page, 'the opening', atOpening);
  await page.click('#reader');
  await page.keyboard.press('Enter');
  await waitFor(page, 'the first prompt', atPrompt(firstPromptRow));
  // As voice input gives it.
  await page.evaluate(() => {
    window.hostage.term.textarea.dispatchEvent(new InputEvent('input', { inputType: 'insertText', data: 'look', bubbles: true }));
  });
  await waitFor(page, 'the text typed', (s) => s.screen[firstPromptRow] === '? look');
  assert.deepEqual(problems, []);
  await page.close();
});

// Only Chromium's driver can turn forced colours on.
test('the cursor shows in forced colours', { skip: engine !== 'chromium' && 'only Chromium emulates forced colours' }, async () => {
  const { page, problems } = await openPage(chromium.browser);
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setEmulatedMedia', { features: [{ name: 'forced-colors', value: 'active' }] });
  await waitFor(page, 'the opening', atOpening);
  await page.keyboard.press('Enter');
  await waitFor(page, 'the first prompt', atPrompt(firstPromptRow));
  // The rows are painted on the viewport's background.
  const colours = await page.$eval('.xterm-rows .xterm-cursor', (cursor) => ({
    cursor: getComputedStyle(cursor).backgroundColor,
    background: getComputedStyle(document.querySelector('.xterm-viewport')).backgroundColor,
  }));
  assert.notEqual(colours.cursor, colours.background, JSON.stringify(colours));
  assert.deepEqual(problems, []);
  await page.close();
});

