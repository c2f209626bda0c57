// Typing into the text view's field as phone players type: the line
// cleaned up before the game takes it, the hint while it holds letters the
// game cannot take, the lines sent brought back with ArrowUp and
// ArrowDown, and the keyboard's Esc. On phones in Chromium's mobile
// emulation, and the history and Esc in every engine at a narrow window.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { buildDir, engine, launch, openPage, pageIn } from './browser.mjs';
import { firstDifference, scenarios } from './game-page.mjs';
import {
  atCommand, atKeyWait, atTitle, composeText, devices, insertText, openOn, phone, pressEnter, textViewState, viewport, waitForTextView,
} from './text-view-page.mjs';

const mobile = engine === 'chromium' ? false : 'Chromium alone emulates a phone';
let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

const scenario = (name, language = 'ru') => scenarios().find((t) => t.name === name && t.language === language);
const firstPrompt = scenario('walkthrough').rows.findIndex((row) => row.startsWith('? '));
const nextFrame = (page) => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve()))));
// A prompt after more rows than `s` had.
const nextPrompt = (page, s) => waitForTextView(page, 'the next prompt', (u) => u.idle && u.wait === 'line' && u.rows.length > s.rows.length);

// The start of a scenario with each command typed as a phone keyboard
// leaves it: the game shows the same rows, its echo the cleaned line.
const fixturesAgain = scenario('fixtures_again');
const asPhonesType = ['North ', 'EAST', ' east', 'take  hammer', 'West ', 'Look  Vase', 'use hammer for vase ', 'look '];
const ways = [['as text', insertText], ['as an Android keyboard composes it', composeText]];
for (const device of devices) {
  for (const [way, typeText] of ways) {
    test(`${device.name}, ${device.width}x${device.height}, typed ${way}: a capital, a space after a word or two between words are taken`, { skip: mobile }, async () => {
      const { page, problems, cdp, context } = await openOn(browser.browser, device);
      await waitForTextView(page, 'the title', atTitle);
      await page.focus('#field');
      await pressEnter(page);
      let s = await waitForTextView(page, 'the first prompt', atCommand(firstPrompt));
      const commands = fixturesAgain.keys.filter((keys) => keys !== '');
      for (const [i, typed] of asPhonesType.entries()) {
        assert.equal(typed.trim().toLowerCase().replace(/ +/g, ' '), commands[i], 'the scenario\'s command');
        await typeText(cdp, typed);
        assert.equal((await textViewState(page)).field, typed);
        await pressEnter(page);
        s = await nextPrompt(page, s);
      }
      const end = fixturesAgain.rows.indexOf(`? ${commands[asPhonesType.length]}`);
      assert.equal(firstDifference(fixturesAgain.rows.slice(0, end), s.rows), null);
      assert.equal(s.rows.length, end);
      assert.deepEqual(problems, []);
      await context.close();
    });
  }
}

// The hint, and where it is: whole, inside the view, above the field
// (which stays in view), and nothing wider than the screen.
const hintState = (page) => page.evaluate(() => {
  const box = (element) => element.getBoundingClientRect().toJSON();
  const hint = document.getElementById('field-hint');
  return {
    text: hint.textContent,
    hint: box(hint),
    field: box(document.getElementById('field')),
    log: box(document.getElementById('text-view-log')),
    viewHeight: window.visualViewport.height,
    width: document.documentElement.clientWidth,
    scrollWidth: document.documentElement.scrollWidth,
    cut: hint.scrollWidth > hint.clientWidth || hint.scrollHeight > hint.clientHeight,
  };
});
const describedBy = async (page) => {
  const node = await page.accessibility.snapshot({ root: await page.$('#field'), interestingOnly: false });
  return node.description ?? '';
};

const hintWords = { ru: /латинскими буквами/, en: /Latin letters/ };
for (const language of ['ru', 'en']) {
  for (const [way, typeText] of ways) {
    test(`${language}, typed ${way}: Cyrillic in the field brings the hint, Enter keeps the line, and the hint goes with it`, { skip: mobile }, async () => {
      mkdirSync(buildDir, { recursive: true });
      const { page, problems, cdp, context } = await openOn(browser.browser, phone, pageIn(language));
      await waitForTextView(page, 'the title', atTitle);
      await page.focus('#field');
      await pressEnter(page);
      const at = await waitForTextView(page, 'the first prompt', atCommand(firstPrompt));
      assert.equal((await hintState(page)).text, '', 'no hint at first');
      await typeText(cdp, 'дщщл');
      const shown = await hintState(page);
      assert.match(shown.text, hintWords[language]);
      assert.equal(shown.text, await page.evaluate(() => window.hostage.words.latinOnly));
      assert.equal(await page.$eval('#field-hint', (e) => e.getAttribute('role')), 'status', 'read out when it comes');
      assert.equal(await describedBy(page), shown.text, 'the field is described by it');
      // Enter sends nothing: no row, no prompt changed, the line and the
      // hint still there to put right.
      await pressEnter(page);
      await nextFrame(page);
      const kept = await textViewState(page);
      assert.deepEqual([kept.rows.length, kept.prompt, kept.field, kept.idle], [at.rows.length, '?', 'дщщл', true]);
      assert.equal((await hintState(page)).text, shown.text);
      // Letters the game takes beside them: the hint stays.
      await page.$eval('#field', (e) => e.setSelectionRange(4, 4));
      await typeText(cdp, ' look');
      assert.equal((await hintState(page)).text, shown.text);
      // Only what the game takes: the hint is gone, and the line goes.
      await page.$eval('#field', (e) => e.setSelectionRange(0, 5));
      await page.keyboard.press('Backspace');
      assert.equal((await textViewState(page)).field, 'look');
      assert.deepEqual([(await hintState(page)).text, await describedBy(page)], ['', '']);
      await pressEnter(page);
      const s = await nextPrompt(page, at);
      assert.equal(s.rows[at.rows.length], '? look');
      assert.deepEqual(problems, []);
      await context.close();
    });
  }
}

// The hint in view, on the smallest phone and with a soft keyboard up.
for (const [name, device] of [['a small phone', devices[0]], ['a phone with a soft keyboard up', { ...phone, height: 422 }]]) {
  for (const language of ['ru', 'en']) {
    test(`${name}, ${device.width}x${device.height}, ${language}: the hint is whole and in view, above the field`, { skip: mobile }, async () => {
      mkdirSync(buildDir, { recursive: true });
      const { page, problems, cdp, context } = await openOn(browser.browser, device, pageIn(language));
      await waitForTextView(page, 'the title', atTitle);
      await page.focus('#field');
      await pressEnter(page);
      await waitForTextView(page, 'the first prompt', atCommand(firstPrompt));
      const before = await hintState(page);
      await insertText(cdp, 'осмотреть дверь');
      await nextFrame(page);
      const m = await hintState(page);
      await page.screenshot({ path: join(buildDir, `phone-hint-${device.width}x${device.height}-${language}.png`) });
      assert.notEqual(m.text, '');
      assert.ok(m.scrollWidth <= m.width, `${m.scrollWidth} px wide in ${m.width}`);
      assert.equal(m.cut, false, 'the hint is cut');
      assert.ok(m.hint.left >= 0 && m.hint.right <= m.width + 0.5, JSON.stringify(m.hint));
      assert.ok(m.hint.top >= m.log.bottom - 0.5 && m.hint.bottom <= m.field.top + 0.5, `the hint at ${JSON.stringify(m.hint)}, the field at ${JSON.stringify(m.field)}`);
      assert.ok(m.field.bottom <= m.viewHeight + 0.5, `the field at ${JSON.stringify(m.field)} in ${m.viewHeight}`);
      // The text gives up no more than the hint's own lines.
      assert.ok(before.log.height - m.log.height <= m.hint.height + 0.5, `${before.log.height} -> ${m.log.height} for a hint of ${m.hint.height}`);
      assert.equal(before.hint.height, 0, 'no room taken without a hint');
      assert.deepEqual(problems, []);
      await context.close();
    });
  }
}

// A key that is part of a composition is the composition's: ArrowUp picks
// among the keyboard's words, Esc drops the composition, neither reaches
// the history or the game.
test('a phone, mid-composition: ArrowUp and Esc are the composition\'s', { skip: mobile }, async () => {
  const { page, problems, cdp, context } = await openOn(browser.browser, phone);
  await waitForTextView(page, 'the title', atTitle);
  await page.focus('#field');
  await pressEnter(page);
  let s = await waitForTextView(page, 'the first prompt', atCommand(firstPrompt));
  await composeText(cdp, 'look');
  await pressEnter(page);
  s = await nextPrompt(page, s);
  for (const [key, code] of [['ArrowUp', 38], ['Escape', 27]]) {
    await cdp.send('Input.imeSetComposition', { text: 'nort', selectionStart: 4, selectionEnd: 4 });
    await cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', key, code: key, windowsVirtualKeyCode: code });
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key, code: key, windowsVirtualKeyCode: code });
    assert.equal((await textViewState(page)).field, 'nort', `${key} mid-composition`);
    await insertText(cdp, 'north');
    await page.$eval('#field', (e) => { e.value = ''; e.dispatchEvent(new Event('input')); });
  }
  await nextFrame(page);
  const after = await textViewState(page);
  assert.deepEqual([after.rows.length, after.prompt], [s.rows.length, '?'], 'nothing reached the game');
  assert.deepEqual(problems, []);
  await context.close();
});

// The page at a narrow window in every engine: Chromium's as a phone, the
// others' as a window that narrow.
const openNarrow = async (url = pageIn('ru')) => {
  if (engine === 'chromium') return openOn(browser.browser, phone, url);
  const opened = await openPage(browser.browser, url, { beforeLoad: (p) => p.setViewport({ width: 400, height: 700 }) });
  return { ...opened, context: opened.page };
};
// Keys as a hardware keyboard gives them, in every engine.
const typeKeys = (page, text) => page.keyboard.type(text);
const press = (page, key) => page.keyboard.press(key);
const field = (page) => page.$eval('#field', (e) => ({ value: e.value, caret: [e.selectionStart, e.selectionEnd] }));
const atEnd = (value) => ({ value, caret: [value.length, value.length] });

test('ArrowUp and ArrowDown step through the lines sent, newest first, back to the line begun, across waits for a key', async () => {
  const { page, problems, context } = await openNarrow();
  await waitForTextView(page, 'the wait after the introduction', (u) => atTitle(u) && atKeyWait(u));
  assert.equal((await textViewState(page)).layout, 'text-view');
  await page.$eval('#field', (e) => e.focus());
  // Sent at a wait for a key, which the game throws away: still a line sent.
  await typeKeys(page, 'help');
  await press(page, 'Enter');
  let s = await waitForTextView(page, 'the first prompt', atCommand(firstPrompt));
  await press(page, 'ArrowUp');
  assert.deepEqual(await field(page), atEnd('help'));
  await press(page, 'Escape');
  for (const line of ['look', 'Look ', '', 'North']) {
    await typeKeys(page, line);
    await press(page, 'Enter');
    s = await nextPrompt(page, s);
  }
  // The lines as the game took them; the blank and the repeat kept once.
  await typeKeys(page, 'ta');
  const steps = [
    ['ArrowUp', 'north'], ['ArrowUp', 'look'], ['ArrowUp', 'help'], ['ArrowUp', 'help'],
    ['ArrowDown', 'look'], ['ArrowDown', 'north'], ['ArrowDown', 'ta'], ['ArrowDown', 'ta'],
    ['ArrowUp', 'north'], ['ArrowUp', 'look'],
  ];
  for (const [key, shown] of steps) {
    await press(page, key);
    assert.deepEqual(await field(page), atEnd(shown), `${key} to '${shown}'`);
  }
  // A line brought back and added to is the line being typed: the newest
  // is one step back from it. Sent, it goes as it now stands, and the game
  // goes on after it as after one typed whole.
  await typeKeys(page, ' door');
  await press(page, 'ArrowUp');
  assert.deepEqual(await field(page), atEnd('north'));
  await press(page, 'ArrowDown');
  assert.deepEqual(await field(page), atEnd('look door'));
  await press(page, 'Enter');
  s = await nextPrompt(page, s);
  assert.equal(s.rows.findLast((row) => row.startsWith('? ')), '? look door');
  await press(page, 'ArrowUp');
  assert.deepEqual(await field(page), atEnd('look door'));
  await press(page, 'Escape');
  // Through the rest of a winning game, to its last wait for a key.
  const walkthrough = scenario('walkthrough');
  const commands = walkthrough.keys.filter((keys) => keys !== '');
  assert.equal(commands[0], 'north');
  for (const command of commands.slice(1)) {
    await typeKeys(page, command);
    await press(page, 'Enter');
    s = await waitForTextView(page, `the answer to '${command}'`, (u) => u.idle && u.rows.length > s.rows.length);
  }
  s = await waitForTextView(page, 'the wait after the win', atKeyWait);
  await press(page, 'ArrowUp');
  assert.deepEqual(await field(page), atEnd(commands.at(-1)));
  await press(page, 'ArrowUp');
  assert.deepEqual(await field(page), atEnd(commands.at(-2)));
  await press(page, 'ArrowDown');
  await press(page, 'ArrowDown');
  assert.deepEqual(await field(page), atEnd(''));
  // A new game starts with none.
  await press(page, 'Enter');
  await waitForTextView(page, 'the end', (u) => u.state === 'ended');
  await page.click('#again');
  await waitForTextView(page, 'a new game', (u) => u.state === 'playing' && atKeyWait(u));
  await page.$eval('#field', (e) => e.focus());
  await press(page, 'ArrowUp');
  assert.deepEqual(await field(page), atEnd(''));
  assert.deepEqual(problems, []);
  await context.close();
});

test('the keyboard\'s Esc in the field does what the Esc button does', async () => {
  const { page, problems, context } = await openNarrow();
  await waitForTextView(page, 'the wait after the introduction', (u) => atTitle(u) && atKeyWait(u));
  await page.$eval('#field', (e) => e.focus());
  // At a wait for a key, it is the key.
  await press(page, 'Escape');
  let s = await waitForTextView(page, 'the first prompt', atCommand(firstPrompt));
  // It empties the field, and the game's own command line, which a line
  // begun in the terminal filled.
  await page.evaluate(() => window.hostage.bridge.press('take'));
  s = await waitForTextView(page, 'the prompt with the line begun', (u) => u.idle && u.prompt === '? take');
  await typeKeys(page, ' key');
  await press(page, 'Escape');
  s = await waitForTextView(page, 'an empty command line', (u) => u.idle && u.prompt === '?');
  assert.deepEqual(await field(page), atEnd(''));
  await typeKeys(page, 'look');
  await press(page, 'Enter');
  s = await nextPrompt(page, s);
  assert.equal(s.rows[firstPrompt], '? look');
  assert.deepEqual(problems, []);
  await context.close();
});
