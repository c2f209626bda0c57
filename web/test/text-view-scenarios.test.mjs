// Every scenario of tests/data played on a phone through the command
// field, each command given as a soft keyboard gives it: the page's
// text view shows every word the player reads, in the order of the game's
// plain mode (its rows may join into paragraphs), and the game ends as it
// does there.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { buildDir, engine, launch, pageIn } from './browser.mjs';
import { firstDifference, scenarios } from './game-page.mjs';
import {
  atCommand, atKeyWait, atTitle, composeText, insertText, openOn, phone, pressEnter, shownWords, textViewState,
  waitForTextView, wordsOf,
} from './text-view-page.mjs';

// Mobile emulation, and keys given as a soft keyboard gives them, are
// Chromium's.
const skip = engine === 'chromium' ? false : 'Chromium alone emulates a phone';
let chromium;
before(async () => { if (!skip) chromium = await launch(); });
after(async () => { await chromium?.close(); });

const ways = [
  { name: 'as text', type: insertText },
  { name: 'as an Android keyboard composes it', type: composeText },
];

// What reached the field: the composition events and keyCode 229 keydowns
// show the keys came as the way meant them to.
const watchField = (page) => page.evaluate(() => {
  window.fieldEvents = { compositionend: 0, unidentified: 0, input: 0 };
  const field = document.getElementById('field');
  field.addEventListener('compositionend', () => { ++window.fieldEvents.compositionend; });
  field.addEventListener('keydown', (event) => { if (event.keyCode === 229) ++window.fieldEvents.unidentified; });
  field.addEventListener('input', () => { ++window.fieldEvents.input; });
});

for (const way of ways) {
  for (const scenario of scenarios()) {
    test(`${scenario.name} (${scenario.language}) ${way.name}: ${scenario.description}`, { skip }, async () => {
      const { page, problems, cdp, context } = await openOn(chromium.browser, phone, pageIn(scenario.language));
      const screenshots = way === ways[0] && scenario.name === 'walkthrough' && scenario.language === 'ru';
      const shoot = async (moment) => {
        if (screenshots) await page.screenshot({ path: join(buildDir, `phone-${moment}.png`) });
      };
      mkdirSync(buildDir, { recursive: true });
      let s = await waitForTextView(page, 'the title', atTitle);
      assert.equal(s.layout, 'text-view');
      await watchField(page);
      await page.focus('#field');
      let lastPrompt = null;
      const commands = scenario.keys.filter((keys) => keys !== '').length;
      let given = 0;
      for (const keys of scenario.keys) {
        if (keys === '') {
          const past = lastPrompt ?? -1;
          s = await waitForTextView(page, 'a wait for a key', (t) => atKeyWait(t) && t.rows.length > past);
          if (lastPrompt === null) await shoot('opening');
          await pressEnter(page);
          continue;
        }
        const index = scenario.rows.indexOf(`? ${keys}`, lastPrompt === null ? 0 : lastPrompt + 1);
        assert.notEqual(index, -1, `the scenario has no prompt for '${keys}'`);
        s = await waitForTextView(page, `the prompt for '${keys}'`, atCommand(index));
        assert.equal(firstDifference(wordsOf(scenario.rows.slice(0, index)), await shownWords(page)), null, `before '${keys}'`);
        assert.equal(s.prompt, '?');
        if (++given === Math.ceil(commands / 2)) await shoot('mid-game');
        await way.type(cdp, keys);
        assert.equal((await textViewState(page)).field, keys, 'the field holds what was typed');
        await pressEnter(page);
        lastPrompt = index;
      }

      s = await waitForTextView(page, 'the end of the game', (t) => t.state === 'ended');
      assert.equal(s.status, 0);
      assert.equal(firstDifference(wordsOf(scenario.rows), await shownWords(page)), null);
      await shoot('end');
      const events = await page.evaluate(() => window.fieldEvents);
      if (way.type === composeText) {
        assert.ok(events.compositionend > 0 && events.unidentified > 0, JSON.stringify(events));
      }
      assert.ok(events.input > 0, JSON.stringify(events));
      assert.deepEqual(problems, []);
      await context.close();
    });
  }
}
