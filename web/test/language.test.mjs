// The page's languages: its words and the game's in one language, chosen
// by the address or the browser's languages, the switch to the other, and
// what it says in them where the game cannot run.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { engine, launch, openPage, pageIn, pageRunningFirst, pageUrl } from './browser.mjs';
import { atOpening, atPrompt, firstPromptRow, titles, waitFor } from './game-page.mjs';

let chromium;
before(async () => { chromium = await launch(); });
after(async () => { await chromium?.close(); });

// The page's own words, as a player reads them.
const ownWords = (page) => page.evaluate(() => [
  document.title,
  document.querySelector('#field').placeholder,
  ...['#terminal', '#text-view', '#text-view-log', '#esc'].map((id) => document.querySelector(id).getAttribute('aria-label')),
  ...['#how', '#ended-text', '#again', '#reader-text', '#language', '#layout', '#layout-note', '#field-label', '#menu', '#small-cells',
    '#new-game', '#new-game-question', '#new-game-yes', '#new-game-no']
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

// The game goes on where it was (saved-game.test.mjs plays further).
test('the switch goes on with the game in the other language, and back', async () => {
  const { page, problems } = await openPage(chromium.browser);
  await waitFor(page, 'the Russian opening', openingIn('ru'));
  assert.equal(await page.$eval('#language', (e) => e.checkVisibility() && e.textContent), 'Играть по-английски');
  await page.keyboard.press('Enter');
  await waitFor(page, 'the first prompt', atPrompt(firstPromptRow));
  await page.click('#language');
  await page.waitForFunction(() => document.documentElement.lang === 'en' && window.hostage?.game !== undefined);
  await waitFor(page, 'the first prompt in English', (s) => openingIn('en')(s) && atPrompt(firstPromptRow)(s));
  assert.equal(await page.title(), 'Hostage in the Underworld');
  await page.click('#language');
  await page.waitForFunction(() => document.documentElement.lang === 'ru' && window.hostage?.game !== undefined);
  await waitFor(page, 'the first prompt in Russian again', (s) => openingIn('ru')(s) && atPrompt(firstPromptRow)(s));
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
// In a window the terminal fits, and in one that takes the text view
// before the page's script has run.
const noWasmWindows = [{ name: '', size: null }, { name: ', in a small window', size: { width: 480, height: 360 } }];
for (const language of ['ru', 'en']) for (const { name, size } of noWasmWindows) {
  test(`without WebAssembly the page says the game cannot run, in ${language}${name}`, async () => {
    const url = pageRunningFirst(`no-wasm-${language}`, 'delete window.WebAssembly;', { language });
    const { page, problems } = await openPage(chromium.browser, url, { beforeLoad: (p) => size && p.setViewport(size) });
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
