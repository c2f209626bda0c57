// The page around the game: its title and how-to line, the keyboard on the
// terminal at once, rows as text, the screen-reader mode, a terminal that
// fits the window, and another game once one is over.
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

// `chosen`: the layout the page takes there (the transcript where the
// terminal's cells would be too small to read, when the switch gives the
// terminal all the same); `tall`: the terminal takes the window's height,
// with the lines beside it.
const windows = [
  { name: 'a small window', width: 480, height: 360, chosen: 'transcript' },
  { name: 'a large window', width: 1900, height: 1200, chosen: 'terminal' },
  { name: 'a short, wide window', width: 1500, height: 480, chosen: 'terminal', tall: true },
];
// Without a canvas to measure the font with, the emulator measures it in
// the page, and the page the screen the emulator draws.
const measures = [
  { name: '' },
  { name: ', with no canvas to measure the font', url: () => pageRunningFirst('no-canvas', 'delete window.OffscreenCanvas;') },
];
for (const [size, measure] of windows.flatMap((w) => measures.map((m) => [w, m]))) {
  test(`the whole terminal fits ${size.name}, as large as it allows${measure.name}`, async () => {
    const { page, problems } = await openPage(chromium.browser, measure.url?.());
    await page.setViewport({ width: size.width, height: size.height });
    await waitFor(page, 'the opening', atOpening);
    // The window's new size seen, and a frame drawn at it.
    const nextFrame = () => page.waitForFunction(() => new Promise((resolve) => requestAnimationFrame(() => resolve(true))));
    await page.waitForFunction((w, h) => window.innerWidth === w && window.innerHeight === h, {}, size.width, size.height);
    await nextFrame();
    assert.equal(await page.evaluate(() => document.body.dataset.layout), size.chosen);
    if (size.chosen !== 'terminal') {
      await page.click('#layout');
      // The page keeps the choice: forgotten, for the next test's page to choose.
      await page.evaluate(() => localStorage.clear());
      await nextFrame();
    }
    const box = await page.$eval('.xterm-screen', (e) => e.getBoundingClientRect().toJSON());
    assert.ok(box.left >= 0 && box.right <= size.width, `columns ${box.left}..${box.right} of ${size.width}`);
    assert.ok(box.top >= 0 && box.bottom <= size.height, `rows ${box.top}..${box.bottom} of ${size.height}`);
    // Not left at a size a larger window would not need.
    assert.ok(box.width > size.width * 0.6 || box.height > size.height * 0.6, JSON.stringify(box));
    if (size.tall) assert.ok(box.height > size.height * 0.85, `${box.height} px of ${size.height} px high`);
    assert.deepEqual(problems, []);
    await page.close();
  });
}

// Every font size the emulator gives its rows, as it writes them into its
// style, each time it changes, with the window's size then (a mutation
// observer sees every text written, not only what is left at the end of
// the page's script).
const recordFontSizes = `window.fontSizes = [];
new MutationObserver((records) => {
  for (const record of records) {
    for (const node of record.addedNodes) {
      const size = /xterm-rows \\{[^}]*font-size: (\\d+)px/.exec(node.textContent ?? '');
      if (size && Number(size[1]) !== window.fontSizes.at(-1)?.size) {
        window.fontSizes.push({ size: Number(size[1]), window: innerWidth + 'x' + innerHeight });
      }
    }
  }
}).observe(document, { childList: true, subtree: true });`;
// Each change of font costs the emulator its measures and a full redraw:
// the terminal opens at its size, and changes it only for a new window
// (WebKit's window grows and shrinks once as its page loads).
const openings = [
  { width: 800, height: 600 },
  { width: 1900, height: 1200 },
  { width: 1500, height: 480 },
  { width: 480, height: 360 },
  { width: 1300, height: 900, deviceScaleFactor: 1.5 },
];
for (const size of openings) {
  const ratio = size.deviceScaleFactor ? ` at a pixel ratio of ${size.deviceScaleFactor}` : '';
  test(`opened in ${size.width}x${size.height}${ratio}, the terminal opens at the size it is fitted to`, {
    skip: ratio !== '' && engine === 'webkit' && 'WebKit over WebDriver cannot set the pixel ratio',
  }, async () => {
    const url = pageRunningFirst('font-sizes', recordFontSizes);
    const { page, problems } = await openPage(chromium.browser, url, { beforeLoad: (p) => p.setViewport(size) });
    await waitFor(page, 'the opening', atOpening);
    // Where the page shows the transcript, the emulator opens only once the
    // terminal is shown.
    if (await page.evaluate(() => document.body.dataset.layout) === 'transcript') {
      assert.equal(await page.evaluate(() => document.querySelector('#terminal .xterm') === null), true);
      await page.click('#layout');
      await page.evaluate(() => localStorage.clear());
    }
    await nextFrame(page);
    const { sizes, fitted } = await page.evaluate(() => ({ sizes: window.fontSizes, fitted: window.hostage.term.options.fontSize }));
    assert.ok(sizes.every((seen, i) => i === 0 || seen.window !== sizes[i - 1].window), JSON.stringify(sizes));
    assert.equal(sizes.at(-1).size, fitted);
    assert.deepEqual(problems, []);
    await page.close();
  });
}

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
    const said = await page.evaluate((l) => ({
      text: document.querySelector('.xterm-accessibility .live-region').textContent,
      words: hostageLanguage.words[l].tooMuchOutput,
    }), language);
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
  parts: ['#terminal', '#phone', '#how', '#layout', '#reader', '#language']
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
  assert.equal((await state()).layout, 'transcript');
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
  { name: 'the transcript', size: { width: 480, height: 360 } },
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
      const log = document.getElementById('transcript');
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

const terminalBox = (page) => page.$eval('.xterm-screen', (e) => e.getBoundingClientRect().toJSON());
const nextFrame = (page) => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve(true)))));

test('the terminal stays where it is when the end line shows', async () => {
  const { page, problems } = await openPage(chromium.browser);
  await waitFor(page, 'the opening', atOpening);
  const before = await terminalBox(page);
  await page.keyboard.press('Enter');
  await waitFor(page, 'the first prompt', atPrompt(firstPromptRow));
  await typeCommand(page, 'exit');
  await waitFor(page, 'the end', (s) => s.state === 'ended');
  await nextFrame(page);
  assert.deepEqual(await terminalBox(page), before);
  assert.deepEqual(problems, []);
  await page.close();
});

// The fit at a window size, reached three ways: the page opened at it, and
// the window resized to it from a larger and from a smaller one, each time
// with a line half typed. The terminal is the same each way, and the page
// shows no scrollbar.
const fitSizes = [
  { name: '800x600', width: 800, height: 600 },
  { name: 'a short, wide window', width: 1280, height: 500 },
  { name: '1100x800', width: 1100, height: 800 },
];
// Windows too small for the terminal's cells, where the lines the
// transcript shows fewer of would leave room for larger ones: nudged by a
// pixel and back, the page keeps the transcript, with its lines across the
// window (in 700x420 the terminal would have them beside it).
const tooSmall = [
  { width: 800, height: 550 },
  { width: 700, height: 420 },
  { width: 480, height: 360 },
];
for (const size of tooSmall) {
  test(`in ${size.width}x${size.height} the page keeps the transcript as the window changes`, async () => {
    const { page, problems } = await openPage(chromium.browser, undefined, { beforeLoad: (p) => p.setViewport(size) });
    await waitFor(page, 'the opening', atOpening);
    for (const step of [size, { ...size, height: size.height + 1 }, size]) {
      await page.setViewport(step);
      await sized(page, step);
      assert.equal(await page.evaluate(() => document.body.dataset.layout), 'transcript', JSON.stringify(step));
      const lines = await page.evaluate(() => document.getElementById('aside').getBoundingClientRect().width);
      assert.ok(lines > step.width * 0.9, `lines ${lines} px wide in ${step.width} px`);
    }
    assert.deepEqual(problems, []);
    await page.close();
  });
}

// A window that changes the layout takes the keyboard with it, to the view
// shown: a screen reader stays in the game.
test('the keyboard goes with the game when the window changes its layout', async () => {
  const { page, problems } = await openPage(chromium.browser);
  await enterTheFlat(page);
  const steps = [
    { size: { width: 480, height: 360 }, layout: 'transcript', focused: 'field' },
    { size: { width: 1024, height: 720 }, layout: 'terminal', focused: 'textarea' },
  ];
  for (const step of steps) {
    await page.setViewport(step.size);
    await sized(page, step.size);
    const seen = await page.evaluate(() => ({
      layout: document.body.dataset.layout,
      focused: document.activeElement === window.hostage.term.textarea ? 'textarea' : document.activeElement.id || document.activeElement.tagName,
    }));
    assert.deepEqual(seen, { layout: step.layout, focused: step.focused });
  }
  assert.deepEqual(problems, []);
  await page.close();
});

const approaches = [
  { name: 'opened at it' },
  { name: 'from a larger window', scale: 1.4 },
  { name: 'from a smaller window', scale: 0.85 },
];
const halfLine = 'take the lamp and look at every wall of the room';
const fitAt = (page) => page.evaluate(() => ({
  fontSize: window.hostage.term.options.fontSize,
  layout: document.body.dataset.layout,
  box: document.querySelector('.xterm-screen').getBoundingClientRect().toJSON(),
}));
// The window's new size seen, and the fit done for it.
const sized = async (page, { width, height }) => {
  await page.waitForFunction((w, h) => window.innerWidth === w && window.innerHeight === h, {}, width, height);
  await nextFrame(page);
  await nextFrame(page);
};
const overflow = (page) => page.evaluate(() => {
  const root = document.documentElement;
  return { width: root.scrollWidth - root.clientWidth, height: root.scrollHeight - root.clientHeight };
});
for (const size of fitSizes) {
  test(`the terminal's fit at ${size.name} depends on the window alone`, async (t) => {
    let fresh;
    for (const way of approaches) {
      await t.test(way.name, async () => {
        const { page, problems } = await openPage(chromium.browser);
        const start = way.scale ? { width: Math.round(size.width * way.scale), height: Math.round(size.height * way.scale) } : size;
        await page.setViewport(start);
        await waitFor(page, 'the opening', atOpening);
        await sized(page, start);
        // A smaller window may show the transcript: the line is typed in
        // the terminal all the same. The switch is remembered until the
        // window has its size, then forgotten for the next page.
        if (await page.evaluate(() => document.body.dataset.layout) === 'transcript') await page.click('#layout');
        await page.keyboard.press('Enter');
        await waitFor(page, 'the first prompt', atPrompt(firstPromptRow));
        // Long enough to take the cursor near the terminal's right edge.
        await page.keyboard.type(halfLine);
        await waitFor(page, 'the echo', (s) => s.screen[firstPromptRow] === `? ${halfLine}`);
        await page.setViewport(size);
        await sized(page, size);
        await page.evaluate(() => localStorage.clear());
        const fit = await fitAt(page);
        assert.equal(fit.layout, 'terminal');
        if (fresh === undefined) fresh = fit;
        else assert.deepEqual(fit, fresh, `${way.name} against opened at it`);
        assert.deepEqual(await overflow(page), { width: 0, height: 0 }, 'a scrollbar');
        assert.deepEqual(problems, []);
        await page.close();
      });
    }
  });
}

// Zoom as the browser does it: at 200% each CSS pixel takes two of the
// screen's, and the window holds half as many. The game's text is never
// smaller on the screen for it, in the terminal or in the transcript the
// page may take instead, and the page still fits the window.
const zoomedWindows = [
  { width: 1900, height: 1200 },
  { width: 1600, height: 1200 },
  { width: 1440, height: 900 },
  { width: 1280, height: 1024 },
  { width: 1024, height: 720 },
  { width: 800, height: 600 },
];
const gameTextOnScreen = (page) => page.evaluate(() => {
  const layout = document.body.dataset.layout;
  const px = layout === 'terminal'
    ? window.hostage.term.options.fontSize
    : parseFloat(getComputedStyle(document.getElementById('transcript')).fontSize);
  return { layout, onScreen: px * window.devicePixelRatio };
});
for (const size of zoomedWindows) {
  test(`zoomed to 200% in ${size.width}x${size.height}, the game's text grows or keeps its size`, {
    skip: engine === 'webkit' && 'WebKit over WebDriver cannot set the pixel ratio',
  }, async () => {
    const seen = [];
    for (const zoom of [1, 2]) {
      const { page, problems } = await openPage(chromium.browser);
      const view = { width: size.width / zoom, height: size.height / zoom, deviceScaleFactor: zoom };
      await page.setViewport(view);
      await waitFor(page, 'the opening', atOpening);
      await sized(page, view);
      seen.push(await gameTextOnScreen(page));
      assert.deepEqual(await overflow(page), { width: 0, height: 0 }, `a scrollbar at ${zoom * 100}%`);
      assert.deepEqual(problems, []);
      await page.close();
    }
    const [plain, zoomed] = seen;
    assert.ok(zoomed.onScreen >= plain.onScreen, `${JSON.stringify(plain)} at 100%, ${JSON.stringify(zoomed)} at 200%`);
  });
}
