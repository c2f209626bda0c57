// The page's start: in the text view the game's opening rows stand in the
// page's first frame, before the game has run, and the game's own rows then
// take their place unchanged; the emulator's script runs only once the
// terminal is first shown, and the terminal then plays.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, test } from 'node:test';
import { engine, launch, openPage, pageFile, pageIn, pageRunningFirst } from './browser.mjs';
import { atOpening, atPrompt, firstPromptRow, languages, titles, waitFor, waitForOpening } from './game-page.mjs';
import { phone, pressInMenu, viewport } from './text-view-page.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

// Chromium emulates a phone; the other engines show the text view in a
// window too narrow for the terminal.
const windowSize = engine === 'chromium' ? viewport(phone) : { width: 480, height: 360 };

// The rows the text view shows, as the player sees them: each one's text,
// its leading blanks' box and where both stand. `describeRows` is run in
// the page.
const describeRows = `window.describeRows = () => [...document.querySelectorAll('#rows .row')]
  .filter((row) => row.checkVisibility({ opacityProperty: true, visibilityProperty: true }))
  .map((row) => {
    const place = (element) => {
      const { x, y, width, height } = element.getBoundingClientRect();
      return [x, y, width, height].map((n) => Math.round(n * 100) / 100);
    };
    const lead = row.querySelector('.lead');
    return { text: row.textContent, place: place(row), lead: lead && { text: lead.textContent, place: place(lead) } };
  });`;
// Kept as each frame begins until the first that shows rows, with whether
// the page's script had run by then.
const firstFrame = `${describeRows}
const look = () => {
  const rows = window.describeRows();
  if (rows.length === 0) requestAnimationFrame(look);
  else window.firstFrame = { scriptRan: window.hostage !== undefined, rows };
};
requestAnimationFrame(look);`;

for (const language of languages) {
  test(`the opening rows stand before the game runs, and are the game's own (${language})`, async () => {
    const url = pageRunningFirst(`first-frame-${language}`, firstFrame, { language });
    const { page, problems } = await openPage(browser.browser, url, { beforeLoad: (p) => p.setViewport(windowSize) });
    await waitForOpening(page);
    const first = await page.evaluate(() => window.firstFrame);
    const shown = await page.evaluate(() => window.describeRows());
    assert.equal(first.scriptRan, false, 'the page\'s script ran before the first frame');
    assert.ok(first.rows[0].text.includes(titles[language]), first.rows[0].text);
    assert.deepEqual(shown, first.rows);
    assert.equal(await page.evaluate(() => document.body.dataset.layout), 'text-view');
    assert.deepEqual(problems, []);
    await page.close();
  });
}

// Whether Chromium has compiled the emulator's script (known by its
// default words, which only it holds), of the scripts it told of: each one's
// source asked for as it is told of, before its document may go.
const emulatorCompiled = async (sources) => (await Promise.all(sources)).some((source) => source.includes('"Terminal input"'));

test('in the text view the emulator\'s script has not run, and runs once the terminal is shown', async () => {
  assert.ok(!readFileSync(pageFile, 'utf8').includes('Terminal input'), 'the emulator\'s script stands unpacked in the page');
  let cdp = null;
  const sources = [];
  const { page, problems } = await openPage(browser.browser, pageIn('ru'), {
    beforeLoad: async (p) => {
      await p.setViewport(windowSize);
      if (engine !== 'chromium') return;
      cdp = await p.createCDPSession();
      cdp.on('Debugger.scriptParsed', ({ scriptId }) => sources.push(cdp.send('Debugger.getScriptSource', { scriptId })
        .then(({ scriptSource }) => scriptSource, () => '')));
      await cdp.send('Debugger.enable');
    },
  });
  await waitForOpening(page);
  // Its element, its class made, and its style sheet in the page.
  const emulator = () => page.evaluate(() => ({
    element: document.querySelector('.xterm') !== null,
    made: window.hostage.term !== null,
    styled: [...document.styleSheets].some((sheet) => [...sheet.cssRules].some((rule) => rule.selectorText?.startsWith('.xterm'))),
  }));
  assert.deepEqual(await emulator(), { element: false, made: false, styled: false });
  if (cdp) assert.equal(await emulatorCompiled(sources), false);
  await pressInMenu(page, '#layout');
  await waitFor(page, 'the opening in the terminal', atOpening);
  assert.deepEqual(await emulator(), { element: true, made: true, styled: true });
  if (cdp) assert.equal(await emulatorCompiled(sources), true);
  // Keys typed into the emulator reach the game.
  await page.evaluate(() => window.hostage.term.input('\r'));
  await waitFor(page, 'the first prompt', atPrompt(firstPromptRow));
  await page.evaluate(() => localStorage.clear());
  assert.deepEqual(problems, []);
  await page.close();
});

// Until the terminal is shown its emulator is not there to keep the game's
// output in a scrollback of its own: past a MiB the emulator is made,
// unopened, and takes it, so a long game in the text view costs no more.
test('a long game in the text view has the emulator made, unopened, and the terminal then shows where it is', async () => {
  const { page, problems } = await openPage(browser.browser, pageIn('en'), { beforeLoad: (p) => p.setViewport(windowSize) });
  await waitForOpening(page);
  const emulator = () => page.evaluate(() => ({ element: document.querySelector('.xterm') !== null, made: window.hostage.term !== null }));
  const playOut = async (keys) => {
    await page.evaluate((k) => window.hostage.bridge.press(k), keys);
    await page.waitForFunction(() => document.getElementById('command').dataset.idle === 'true', { timeout: 60000 });
  };
  await playOut('\r' + 'look\r'.repeat(100));
  assert.deepEqual(await emulator(), { element: false, made: false }, 'a short game keeps its bytes for the emulator');
  await playOut('look\r'.repeat(20000));
  assert.deepEqual(await emulator(), { element: false, made: true });
  await pressInMenu(page, '#layout');
  await waitFor(page, 'the last prompt in the terminal', (s) => s.cursorVisible && s.cursor.column === 2 && s.screen[s.cursor.row] === '?');
  assert.deepEqual(await emulator(), { element: true, made: true });
  await page.evaluate(() => localStorage.clear());
  assert.deepEqual(problems, []);
  await page.close();
});
