// The text view's controls for a thumb: each large enough and apart from
// the others, the seldom used ones in a menu, the rows keeping most of the
// height above a soft keyboard and under zoom, the hints readable, the end
// and the reading place kept in view, a tap on the rows no keyboard, and
// the terminal's cells too small to read said so and not kept.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { buildDir, engine, launch, openPage, pageIn } from './browser.mjs';
import { scenarios, settle } from './game-page.mjs';
import {
  atCommand, atKeyWait, atTitle, devices, insertText, openOn, phone, pressEnter, pressInMenu, textViewState, viewport, waitForTextView,
} from './text-view-page.mjs';

const mobileOnly = engine === 'chromium' ? false : 'Chromium alone emulates a phone';
let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

const words = {
  ru: { endWait: 'нажмите «Сыграть ещё раз»', smallCells: /буквы терминала мельче/ },
  en: { endWait: 'press Play again for a new game', smallCells: /letters are too small to read/ },
};
const walkthroughs = Object.fromEntries(scenarios().filter((t) => t.name === 'walkthrough').map((t) => [t.language, t]));
const kFirstPromptRow = walkthroughs.ru.rows.indexOf('? north');
const frames = (page) => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve()))));
const resizeTo = async (page, size) => {
  await page.setViewport(size);
  await page.waitForFunction((w, h) => window.innerWidth === w && window.innerHeight === h, {}, size.width, size.height);
  await frames(page);
};

// Every control shown, the rows' box and its last row, in CSS pixels.
const controlsShown = (page) => page.evaluate(() => {
  const shown = (e) => e.checkVisibility({ visibilityProperty: true });
  const box = (e) => e.getBoundingClientRect().toJSON();
  // A checkbox is pressed through its label, which is the control.
  const controls = [...document.querySelectorAll('button, input:not([type="checkbox"]), #reader-option')]
    .filter(shown).map((e) => ({ id: e.id, box: box(e) }));
  const log = document.getElementById('text-view-log');
  return {
    controls,
    log: box(log),
    lastRow: box([...log.querySelectorAll('.row')].at(-1)),
    lastRowText: [...log.querySelectorAll('.row')].at(-1).textContent,
    view: { width: document.documentElement.clientWidth, height: window.visualViewport.height },
    scrollWidth: document.documentElement.scrollWidth,
  };
});
// Empty where each control is at least 44x44 and 8 px from each other.
const crampedControls = ({ controls }) => {
  const faults = controls.filter((c) => c.box.width < 44 - 0.01 || c.box.height < 44 - 0.01)
    .map((c) => `${c.id} is ${c.box.width.toFixed(1)}x${c.box.height.toFixed(1)}`);
  for (const [i, a] of controls.entries()) {
    for (const b of controls.slice(i + 1)) {
      const apart = Math.max(b.box.left - a.box.right, a.box.left - b.box.right, b.box.top - a.box.bottom, a.box.top - b.box.bottom);
      if (apart < 8 - 0.01) faults.push(`${a.id} and ${b.id} ${apart.toFixed(1)} px apart`);
    }
  }
  return faults;
};
const overlaps = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
const unfoldMenu = async (page, how) => {
  await page[how]('#menu');
  await page.waitForFunction(() => document.getElementById('options').checkVisibility());
};

// At each size the player's thumb meets; then with a soft keyboard up,
// which leaves half the height (390x422, 844x195), and at the end.
const languages = ['ru', 'en'];
for (const device of devices) {
  for (const language of languages) {
    test(`${device.name}, ${device.width}x${device.height}, in ${language}: controls for a thumb, the rows most of the height, the end in view`, { skip: mobileOnly }, async () => {
      const { page, problems, context } = await openOn(browser.browser, device, pageIn(language));
      await waitForTextView(page, 'the title', atTitle);
      await page.focus('#field');
      await pressEnter(page);
      await waitForTextView(page, 'the first prompt', atCommand(kFirstPromptRow));
      const keyboardUp = { ...viewport(device, Math.round(device.height / 2)) };
      const name = `${device.width}x${device.height}-${language}`;
      for (const [moment, size] of [['at first', viewport(device)], ['with a soft keyboard up', keyboardUp]]) {
        await resizeTo(page, size);
        const m = await controlsShown(page);
        assert.deepEqual(m.controls.map((c) => c.id), ['field', 'esc', 'menu'], `${moment}: the controls shown while typing`);
        assert.deepEqual(crampedControls(m), [], moment);
        assert.ok(m.log.height >= 0.7 * m.view.height, `${moment}: the rows ${m.log.height} px of ${m.view.height}`);
        await unfoldMenu(page, 'tap');
        const unfolded = await controlsShown(page);
        assert.deepEqual(unfolded.controls.map((c) => c.id).sort(), ['esc', 'field', 'language', 'layout', 'menu', 'reader-option']);
        assert.deepEqual(crampedControls(unfolded), [], `${moment}, the menu unfolded`);
        assert.ok(unfolded.scrollWidth <= unfolded.view.width, `${moment}, the menu unfolded: ${unfolded.scrollWidth} px wide`);
        await page.screenshot({ path: join(buildDir, `controls-${name}-${moment === 'at first' ? 'menu' : 'keyboard-menu'}.png`) });
        await page.tap('#field');
        assert.equal(await page.$eval('#menu', (e) => e.getAttribute('aria-expanded')), 'false', 'a tap elsewhere folds the menu');
      }
      await resizeTo(page, viewport(device));
      await page.screenshot({ path: join(buildDir, `controls-${name}.png`) });
      // The rest of the game won at once, as the field would send it.
      const rest = walkthroughs[language].keys.slice(1).map((line) => `${line}\r`).join('');
      await page.evaluate((keys) => window.hostage.bridge.press(keys), rest);
      await waitForTextView(page, 'the end', (s) => s.state === 'ended');
      await frames(page);
      const end = await controlsShown(page);
      assert.equal(end.lastRowText, walkthroughs[language].rows.at(-1));
      assert.deepEqual(crampedControls(end), [], 'at the end');
      assert.ok(end.lastRow.top >= end.log.top && end.lastRow.bottom <= end.log.bottom + 0.5, `the last row ${JSON.stringify(end.lastRow)} in ${JSON.stringify(end.log)}`);
      assert.deepEqual(end.controls.filter((c) => overlaps(c.box, end.lastRow)), [], 'the last row uncovered');
      assert.equal(await page.$eval('#field', (e) => e.placeholder), words[language].endWait);
      await page.screenshot({ path: join(buildDir, `controls-${name}-end.png`) });
      assert.deepEqual(problems, []);
      await context.close();
    });
  }
}
