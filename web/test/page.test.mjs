// The page around the game: its title and how-to line, the keyboard on the
// terminal at once, rows as text, the screen-reader mode, and another game
// once one is over.
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';
import { buildDir, engine, launch, openPage, pageIn, pageRunningFirst, pageUrl } from './browser.mjs';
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
  ...['#terminal', '#text-view', '#text-view-log', '#esc'].map((id) => document.querySelector(id).getAttribute('aria-label')),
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

// The address is the language: going back or forward to one with the other
// language's fragment plays in that language.
test('Back and Forward after the switch follow the address', async () => {
  const { page, problems } = await openPage(chromium.browser, pageIn('ru'));
  await waitFor(page, 'the Russian opening', openingIn('ru'));
  await page.click('#language');
  await page.waitForFunction(() => document.documentElement.lang === 'en' && window.hostage?.game !== undefined);
  for (const [move, language] of [['back', 'ru'], ['forward', 'en']]) {
    await page.evaluate((m) => { history[m](); }, move);
    await page.waitForFunction((l) => location.hash === `#${l}` && document.documentElement.lang === l && window.hostage?.game !== undefined, {}, language);
    await waitFor(page, `the opening after ${move}`, openingIn(language));
  }
  assert.deepEqual(problems, []);
  await page.close();
});

// The emulator's own words in the screen-reader mode: more rows at once
// than it reads out are announced in the page's words, not the emulator's
// English.
for (const language of ['ru', 'en']) {
  test(`in the screen-reader mode, the emulator's announcements are in the page's language (${language})`, async () => {
    const { page, problems } = await openPage(chromium.browser, pageIn(language));
    await waitFor(page, 'the opening', openingIn(language));
    await page.click('#reader');
    await page.keyboard.press('Enter');
    await waitFor(page, 'the first prompt', atPrompt(firstPromptRow));
    // A key clears the live region: a paste of three commands, which
    // answer with some 30 rows.
    await page.evaluate(() => window.hostage.term.paste('help\rhelp\rhelp\r'));
    await page.waitForFunction(() => (document.querySelector('.xterm-accessibility .live-region')?.textContent ?? '').split('\n').length > 21);
    const said = await page.evaluate(() => ({
      text: document.querySelector('.xterm-accessibility .live-region').textContent,
      words: window.hostage.words.tooMuchOutput,
    }));
    assert.ok(said.text.includes(said.words), said.text.slice(-200));
    assert.doesNotMatch(said.text, language === 'en' ? /[\u0400-\u04ff]/ : /Too much output/);
    assert.deepEqual(problems, []);
    await page.close();
  });
}

// Where the game cannot run, the page says why in its language, and shows
// no terminal and no control that would do nothing; the switch to the
// other language still works.
const visibleParts = (page) => page.evaluate(() => ({
  parts: ['#terminal', '#text-view', '#how', '#layout', '#reader', '#language']
    .filter((selector) => document.querySelector(selector).checkVisibility({ visibilityProperty: true })),
  said: [...document.querySelectorAll('p')].filter((e) => e.checkVisibility()).map((e) => e.textContent.trim()).join('\n'),
}));
for (const language of ['ru', 'en']) {
  test(`without WebAssembly the page says the game cannot run, in ${language}`, async () => {
    const url = pageRunningFirst(`no-wasm-${language}`, 'delete window.WebAssembly;', { language });
    const { page, problems } = await openPage(chromium.browser, url);
    await page.waitForFunction(() => document.body.dataset.state !== undefined);
    const seen = await visibleParts(page);
    assert.deepEqual(seen.parts, ['#language']);
    assert.match(seen.said, /WebAssembly/);
    if (language === 'en') assert.doesNotMatch(seen.said, /[\u0400-\u04ff]/);
    else assert.match(seen.said, /[\u0400-\u04ff]/);
    assert.deepEqual(problems, []);
    await page.close();
  });
}

// With scripts off the page cannot tell its language, and says in both
// that the game needs them.
test('with scripts off the page says in both languages that the game needs them', async (t) => {
  const page = await chromium.browser.newPage();
  try {
    if (typeof page.setJavaScriptEnabled !== 'function') return t.skip('this engine\'s driver cannot turn scripts off');
    try {
      await page.setJavaScriptEnabled(false);
    } catch {
      return t.skip('this engine\'s driver cannot turn scripts off');
    }
    await page.goto(pageIn('en'));
    const seen = await visibleParts(page);
    assert.deepEqual(seen.parts, []);
    assert.match(seen.said, /JavaScript/);
    assert.match(seen.said, /[\u0400-\u04ff]/);
    assert.match(seen.said, /The game/);
  } finally {
    await page.close();
  }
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
    // The game held back a moment, as on a slow machine: its bytes come
    // out of their unpacking only later.
    await page.evaluateOnNewDocument(() => {
      const { arrayBuffer } = Response.prototype;
      Response.prototype.arrayBuffer = function held() {
        return new Promise((resolve) => setTimeout(resolve, 300)).then(() => arrayBuffer.call(this));
      };
    });
    await page.goto(pageUrl);
    await page.keyboard.press('Enter');
    await page.keyboard.type(c.command);
    assert.equal(await page.evaluate(() => window.hostage.game === undefined), true, 'the keys came before the game');
    await waitFor(page, ...c.until);
    await page.close();
  });
}

// In a frame whose sandbox allows scripts and nothing more (no forms), the
// text view plays: Enter in its field is taken from the key. The frame is
// narrow, so the page takes the text view.
test('in a sandboxed frame that allows no forms, the text view plays', { skip: engine === 'webkit' && 'the WebKit driver here enters no frames' }, async () => {
  const outer = join(buildDir, 'sandboxed.html');
  writeFileSync(outer, `<!DOCTYPE html><title>frame</title><iframe sandbox="allow-scripts" src="hostage.html#en" style="width:460px;height:700px"></iframe>`);
  const { page, problems } = await openPage(chromium.browser, pathToFileURL(outer).href);
  let frame;
  for (const until = Date.now() + 10000; !frame && Date.now() < until; await new Promise((resolve) => setTimeout(resolve, 20))) {
    frame = page.frames().find((f) => f.url().includes('hostage.html'));
  }
  const state = () => frame.evaluate(() => ({ layout: document.body.dataset.layout, state: document.body.dataset.state, wait: document.getElementById('command').dataset.wait }));
  const until = async (what, check) => {
    for (const end = Date.now() + 10000; ; await new Promise((resolve) => setTimeout(resolve, 20))) {
      const seen = await state();
      if (check(seen)) return seen;
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}: ${JSON.stringify(seen)}`);
    }
  };
  await until('the wait for a key', (s) => s.state === 'playing' && s.wait === 'key');
  assert.equal((await state()).layout, 'text-view');
  await frame.focus('#field');
  await page.keyboard.press('Enter');
  await until('the first prompt', (s) => s.wait === 'line');
  await page.keyboard.type('exit');
  await page.keyboard.press('Enter');
  await until('the end', (s) => s.state === 'ended');
  // The frame's page is asked for, and nothing else.
  assert.deepEqual(problems.filter((p) => p !== `request: ${pageIn('en')}`), []);
  await page.close();
});

// Served over http, the page asks the server for itself alone (no icon),
// and its policy runs its own scripts and no other: one put at the end of
// its body is refused.
test('served over http, the page asks for nothing but itself and runs only its own scripts', async () => {
  const first = pageRunningFirst('served', `window.violations = [];
document.addEventListener('securitypolicyviolation', (event) => window.violations.push(event.effectiveDirective));`);
  const html = readFileSync(fileURLToPath(first.split('#')[0]), 'utf8').replace('</body>', () => '<script>window.injected = true;</script></body>');
  const asked = [];
  const server = createServer((request, response) => {
    asked.push(request.url);
    if (request.url === '/hostage.html') response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' }).end(html);
    else response.writeHead(404).end();
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  try {
    const { page, problems } = await openPage(chromium.browser, `http://127.0.0.1:${server.address().port}/hostage.html#ru`);
    await waitFor(page, 'the opening', atOpening);
    // A browser asks for an icon once the page has loaded, in its own time.
    await settle(1000);
    const seen = await page.evaluate(() => ({ violations: window.violations, injected: window.injected ?? false }));
    assert.deepEqual(asked, ['/hostage.html']);
    assert.equal(seen.injected, false, 'the script put in ran');
    assert.deepEqual(seen.violations.map((directive) => directive.replace(/-elem$/, '')), ['script-src']);
    // The refusal, which the browser logs.
    assert.deepEqual(problems.filter((p) => !/Content.Security.Policy|inline script/i.test(p)), []);
    await page.close();
  } finally {
    server.close();
  }
});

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

// Forced colours: emulated by Chromium's driver, and in Firefox a
// preference (colours always the system's). The cursor and the text
// selected show against the rows' background.
const forcedColourParts = [
  { name: 'the cursor', selector: '.xterm-rows .xterm-cursor' },
  { name: 'the text selected', selector: '.xterm-selection div', select: true },
];
for (const part of forcedColourParts) {
  test(`${part.name} shows in forced colours`, { skip: engine === 'webkit' && 'WebKit over WebDriver cannot force colours' }, async (t) => {
    const forced = engine === 'firefox' ? await launch({ firefoxPrefs: { 'browser.display.document_color_use': 2 } }) : chromium;
    if (forced !== chromium) t.after(() => forced.close());
    const { page, problems } = await openPage(forced.browser);
    if (engine === 'chromium') {
      const cdp = await page.createCDPSession();
      await cdp.send('Emulation.setEmulatedMedia', { features: [{ name: 'forced-colors', value: 'active' }] });
    }
    assert.equal(await page.evaluate(() => matchMedia('(forced-colors: active)').matches), true);
    await waitFor(page, 'the opening', atOpening);
    await page.keyboard.press('Enter');
    await waitFor(page, 'the first prompt', atPrompt(firstPromptRow));
    if (part.select) await page.evaluate(() => window.hostage.term.select(0, 0, 20));
    await page.waitForSelector(part.selector);
    // The rows are painted on the viewport's background.
    const colours = await page.$eval(part.selector, (element) => ({
      part: getComputedStyle(element).backgroundColor,
      background: getComputedStyle(document.querySelector('.xterm-viewport')).backgroundColor,
    }));
    assert.notEqual(colours.part, colours.background, JSON.stringify(colours));
    assert.deepEqual(problems, []);
    await page.close();
  });
}

// Printed, the page is the game so far as text: every row, dark on white,
// without the terminal or the page's controls; from either layout.
const printedFrom = [
  { name: 'the terminal', size: { width: 1024, height: 720 } },
  { name: 'the text view', size: { width: 480, height: 360 } },
];
for (const from of printedFrom) {
  test(`printed from ${from.name}, the page is the game so far as text`, async (t) => {
    const { page, problems } = await openPage(chromium.browser, undefined, { beforeLoad: (p) => p.setViewport(from.size) });
    if (typeof page.emulateMediaType !== 'function') return t.skip('this engine\'s driver cannot show the page as printed');
    await waitFor(page, 'the opening', atOpening);
    // More rows than a window shows.
    await page.evaluate(() => window.hostage.bridge.press(`\r${'help\r'.repeat(4)}`));
    await waitFor(page, 'the replies', (s) => s.history.length > 50 && atPrompt(s.history.length - 1)(s));
    try {
      await page.emulateMediaType('print');
    } catch {
      return t.skip('this engine\'s driver cannot show the page as printed');
    }
    const printed = await page.evaluate(() => {
      const shown = (selector) => document.querySelector(selector).checkVisibility();
      const log = document.getElementById('text-view-log');
      const rows = [...log.querySelectorAll('.row')];
      const luminance = (colour) => {
        const [r, g, b] = colour.match(/[\d.]+/g).map(Number);
        return (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255;
      };
      return {
        terminal: shown('#terminal'),
        controls: shown('#command') || shown('#options'),
        rows: rows.length,
        // Every row laid out in full, the first one too: nothing scrolled
        // away or cut off.
        hidden: log.scrollHeight - log.clientHeight,
        firstRowHeight: rows[0].getBoundingClientRect().height,
        firstRowText: rows[0].textContent,
        text: luminance(getComputedStyle(log).color),
        paper: luminance(getComputedStyle(document.body).backgroundColor),
      };
    });
    assert.equal(printed.terminal, false, 'the terminal printed');
    assert.equal(printed.controls, false, 'the controls printed');
    assert.ok(printed.rows > 50, `${printed.rows} rows`);
    assert.ok(printed.hidden <= 1, `${printed.hidden} px of rows not printed`);
    assert.ok(printed.firstRowHeight > 0 && printed.firstRowText.includes('З А Л О Ж Н И К'), printed.firstRowText);
    assert.ok(printed.text < 0.2 && printed.paper > 0.9, `text ${printed.text} on ${printed.paper}`);
    assert.deepEqual(problems, []);
    await page.close();
  });
}
