// Game after game in one load: the end said and another game on request,
// never on a key meant for the last one; the stack and the heap found free
// again; keys typed before the game is there kept for it.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { engine, launch, openPage, pageUrl } from './browser.mjs';
import { atOpening, atPrompt, firstPromptRow, settle, terminalState, typeCommand, waitFor } from './game-page.mjs';

let chromium;
before(async () => { chromium = await launch(); });
after(async () => { await chromium?.close(); });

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
    // The game held back until the keys are typed, as on a slow machine:
    // its bytes, and the emulator's, come out of their unpacking only
    // then. No game kept from an earlier test is taken up.
    await page.evaluateOnNewDocument(() => {
      localStorage.clear();
      const { read } = ReadableStreamDefaultReader.prototype;
      const released = new Promise((resolve) => { window.releaseGame = resolve; });
      ReadableStreamDefaultReader.prototype.read = function held() {
        return released.then(() => read.call(this));
      };
    });
    await page.goto(pageUrl);
    await page.keyboard.press('Enter');
    await page.keyboard.type(c.command);
    assert.equal(await page.evaluate(() => window.hostage.game === undefined), true, 'the keys came before the game');
    await page.evaluate(() => window.releaseGame());
    await waitFor(page, ...c.until);
    await page.close();
  });
}
