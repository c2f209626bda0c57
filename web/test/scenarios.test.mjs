// Every scenario of tests/data typed key by key through the page's
// keyboard: the terminal's scrollback and screen show each row the player
// reads, and the game ends as it does on a terminal.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { buildDir, launch, openPage, pageIn } from './browser.mjs';
import { atOpening, atPrompt, firstDifference, terminalState, scenarios, typeCommand, waitFor } from './game-page.mjs';

let chromium;
before(async () => { chromium = await launch(); });
after(async () => { await chromium?.close(); });

for (const scenario of scenarios()) {
  test(`${scenario.name} (${scenario.language}): ${scenario.description}`, async () => {
    const { page, problems } = await openPage(chromium.browser, pageIn(scenario.language));
    let s = await waitFor(page, 'the opening', atOpening);
    let lastPrompt = null;
    for (const keys of scenario.keys) {
      if (keys === '') {
        const past = lastPrompt;
        await waitFor(page, 'a key wait', (t) => t.history.length > 1 && (past === null || t.history.length - 1 > past));
        await page.keyboard.press('Enter');
        continue;
      }
      const index = scenario.rows.indexOf(`? ${keys}`, lastPrompt === null ? 0 : lastPrompt + 1);
      assert.notEqual(index, -1, `the scenario has no prompt for '${keys}'`);
      s = await waitFor(page, `the prompt for '${keys}'`, atPrompt(index));
      assert.equal(firstDifference(scenario.rows.slice(0, index), s.history.slice(0, index)), null, `before '${keys}'`);
      assert.deepEqual(s.screen.slice(s.cursor.row + 1), Array(24 - s.cursor.row).fill(''), `below the prompt for '${keys}'`);
      await typeCommand(page, keys);
      lastPrompt = index;
    }

    s = await waitFor(page, 'the end of the game', (t) => t.state === 'ended');
    assert.equal(s.status, 0);
    // Every row above the cursor's.
    assert.equal(firstDifference(scenario.rows, s.history.slice(0, -1)), null);
    assert.equal(s.cursor.column, 0);
    assert.deepEqual(s.screen.slice(s.cursor.row), Array(25 - s.cursor.row).fill(''));
    // Handed back as a terminal is: the cursor shown, autowrap on, the whole
    // screen scrolling.
    assert.equal(s.cursorVisible, true);
    assert.equal(s.autowrap, true);
    assert.deepEqual(s.scrollRegion, [0, 24]);
    assert.equal(await page.$eval('#ended', (e) => !e.hidden && e.checkVisibility()), true, 'the page says the game is over');

    if (scenario.name === 'walkthrough' && scenario.language === 'ru') {
      mkdirSync(buildDir, { recursive: true });
      await page.screenshot({ path: join(buildDir, 'walkthrough.png') });
    }
    assert.deepEqual(problems, []);
    await page.close();
  });
}
