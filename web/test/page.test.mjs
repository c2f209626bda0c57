// The page around the game: its title and how-to line, the keyboard on the
// terminal at once, rows as text, the screen-reader mode, a terminal that
// fits the window, and another game once one is over.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launch, openPage, pageIn, pageUrl } from './browser.mjs';
import { atOpening, atPrompt, firstPromptRow, terminalState, titles, typeCommand, waitFor } from './game-page.mjs';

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
  // The rows are text in the page, as a screen reader or a search finds them.
  assert.match(await page.$eval('.xterm-rows', (e) => e.textContent), /З А Л О Ж Н И К/);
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
for (const size of windows) {
  test(`the whole terminal fits ${size.name}, as large as it allows`, async () => {
    const { page, problems } = await openPage(chromium.browser);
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
