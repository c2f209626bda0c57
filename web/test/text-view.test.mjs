// The page on phones and tablets: the text view layout taken, readable,
// never wider than the screen, a row set with leading blanks keeping its
// place, its field in view above a soft keyboard;
// the field's own rules; the command line and the waits for a key played
// through the field, the Esc button and the layout switch; three games in
// one load.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { join } from 'node:path';
import { buildDir, engine, launch, openPage, pageIn } from './browser.mjs';
import { atOpening, firstDifference, terminalState, scenarios, waitFor } from './game-page.mjs';
import {
  atCommand, atKeyWait, atTitle, devices, insertText, openOn, viewport, phone, pressEnter, pressInMenu, textViewState, waitForTextView,
} from './text-view-page.mjs';

// Mobile emulation, and keys given as a soft keyboard gives them, are
// Chromium's.
const skip = engine === 'chromium' ? false : 'Chromium alone emulates a phone';
let chromium;
before(async () => { if (!skip) chromium = await launch(); });
after(async () => { await chromium?.close(); });

const walkthrough = scenarios().find((t) => t.name === 'walkthrough' && t.language === 'ru');
const exitAtOnce = scenarios().find((t) => t.name === 'exit_at_once' && t.language === 'ru');
const kFirstPromptRow = walkthrough.rows.indexOf('? north');
const kLineLimit = 255;
const nextFrame = (page) => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));

// Where the text and the field are, and how large.
const measure = (page) => page.evaluate(() => {
  const box = (element) => element.getBoundingClientRect().toJSON();
  const root = document.documentElement;
  const log = document.getElementById('text-view-log');
  const rows = [...log.querySelectorAll('.row')];
  const fontSize = (element) => parseFloat(getComputedStyle(element).fontSize);
  return {
    scrollWidth: root.scrollWidth,
    clientWidth: root.clientWidth,
    viewHeight: window.visualViewport.height,
    // A row outside the screen, or with text wider than itself (cut off).
    rowsOutside: rows.filter((row) => {
      const b = box(row);
      return b.left < 0 || b.right > root.clientWidth || row.scrollWidth > row.clientWidth;
    }).length,
    smallestText: Math.min(...[...rows, document.getElementById('field'), document.getElementById('prompt')].map(fontSize)),
    log: box(log),
    lastRow: box(rows.at(-1)),
    field: box(document.getElementById('field')),
    prompt: box(document.getElementById('prompt')),
    // The spaced-out title, set in the middle of the terminal's row: its
    // text (after its leading blanks) and the row it is in.
    title: (() => {
      const range = document.createRange();
      range.selectNodeContents(rows[0]);
      const lead = rows[0].querySelector('.lead');
      if (lead) range.setStartAfter(lead);
      const lines = new Set([...range.getClientRects()].map((rect) => Math.round(rect.top))).size;
      return { text: range.getBoundingClientRect().toJSON(), lines, row: box(rows[0]) };
    })(),
  };
});
const inView = (b, height, width) => b.top >= 0 && b.bottom <= height + 0.5 && b.left >= 0 && b.right <= width + 0.5;

for (const device of devices) {
  test(`${device.name}, ${device.width}x${device.height}: the text view, readable, nothing sideways, the title in its place, the field above a keyboard`, { skip }, async () => {
    const { page, problems, context } = await openOn(chromium.browser, device);
    const s = await waitForTextView(page, 'the title', atTitle);
    assert.equal(s.layout, 'text-view');
    await page.focus('#field');
    await pressEnter(page);
    await waitForTextView(page, 'the first prompt', atCommand(kFirstPromptRow));
    for (const [moment, height] of [['at first', device.height], ['with a soft keyboard open', Math.round(device.height * 0.45)]]) {
      await page.setViewport(viewport(device, height));
      await nextFrame(page);
      await nextFrame(page);
      const m = await measure(page);
      assert.ok(m.scrollWidth <= m.clientWidth, `${moment}: ${m.scrollWidth} px wide in ${m.clientWidth}`);
      assert.equal(m.rowsOutside, 0, `${moment}: rows outside the screen`);
      assert.ok(m.smallestText >= 16, `${moment}: text of ${m.smallestText} px`);
      for (const part of ['field', 'prompt']) {
        assert.ok(inView(m[part], m.viewHeight, m.clientWidth), `${moment}: the ${part} at ${JSON.stringify(m[part])} in ${m.clientWidth}x${m.viewHeight}`);
      }
      assert.ok(m.lastRow.bottom <= m.log.bottom + 0.5 && m.lastRow.top >= m.log.top - 0.5, `${moment}: the last row is in view`);
      // Still on one line, and about as far from either side as on the
      // terminal (where it has 26 columns left of it and 27 right).
      const left = m.title.text.left - m.title.row.left;
      const right = m.title.row.right - m.title.text.right;
      assert.equal(m.title.lines, 1, `${moment}: the title on one line`);
      assert.ok(left > 0 && Math.abs(left / (left + right) - 26 / 53) < 0.1, `${moment}: the title ${left} px from the left, ${right} px from the right`);
    }
    assert.deepEqual(problems, []);
    await context.close();
  });
}

test('the field is a plain one for commands, labelled, and the text view is read out as it grows', { skip }, async () => {
  const { page, problems, context } = await openOn(chromium.browser, phone);
  await waitForTextView(page, 'the title', atTitle);
  const field = await page.$eval('#field', (e) => ({
    autocapitalize: e.getAttribute('autocapitalize'),
    autocomplete: e.getAttribute('autocomplete'),
    autocorrect: e.getAttribute('autocorrect'),
    spellcheck: e.spellcheck,
    enterKeyHint: e.enterKeyHint,
    type: e.type,
  }));
  assert.deepEqual(field, { autocapitalize: 'none', autocomplete: 'off', autocorrect: 'off', spellcheck: false, enterKeyHint: 'send', type: 'text' });
  const named = async (selector) => (await page.accessibility.snapshot({ root: await page.$(selector), interestingOnly: false })).name;
  assert.equal(await named('#field'), 'Команда');
  assert.equal(await named('#esc'), 'Стереть строку (Esc)');
  assert.deepEqual(await page.$eval('#text-view-log', (e) => [e.getAttribute('role'), e.getAttribute('aria-live')]), ['log', 'polite']);
  assert.deepEqual(problems, []);
  await context.close();
});

// The layout chosen with the switch is the one the page opens with next
// time, but for a terminal whose cells would be too small to read (a
// phone's): the page says so, and keeps that choice for this load alone,
// whatever the window does meanwhile.
const tablet = devices.find((d) => d.name === 'a tablet');
const switches = [
  { device: phone, smallCells: true, steps: [{ to: 'terminal', next: 'text-view' }] },
  { device: tablet, smallCells: false, steps: [{ to: 'terminal', next: 'terminal' }, { to: 'text-view', next: 'text-view' }] },
];
for (const { device, smallCells, steps } of switches) {
  test(`${device.name}: the layout chosen with the switch is kept for next time${smallCells ? ' unless the cells are too small to read' : ''}`, { skip }, async () => {
    const { page, problems, context } = await openOn(chromium.browser, device);
    await waitForTextView(page, 'the title', atTitle);
    // The emulator opens, with the game's screen, only once it is shown.
    assert.equal(await page.evaluate(() => document.querySelector('#terminal .xterm') === null), true);
    for (const { to, next } of steps) {
      await pressInMenu(page, '#layout', 'tap');
      assert.equal((await textViewState(page)).layout, to);
      if (to === 'terminal') {
        await page.waitForFunction(() => document.querySelector('.xterm-rows')?.textContent.includes('З А Л О Ж Н И К'));
        const notice = await page.$eval('#small-cells', (e) => (e.checkVisibility() ? e.textContent : null));
        if (smallCells) assert.match(notice, /буквы терминала мельче, чем можно прочесть/);
        else assert.equal(notice, null);
        await page.screenshot({ path: join(buildDir, `terminal-chosen-${device.width}x${device.height}.png`) });
        // Turned on its side, the page keeps the terminal chosen.
        await page.setViewport(viewport({ width: device.height, height: device.width }));
        await nextFrame(page);
        await nextFrame(page);
        assert.equal((await textViewState(page)).layout, 'terminal');
        await page.setViewport(viewport(device));
      }
      await page.reload();
      await waitForTextView(page, 'the title after a reload', atTitle);
      assert.equal((await textViewState(page)).layout, next);
    }
    assert.deepEqual(problems, []);
    await context.close();
  });
}

// A layout kept under a name the page does not know (an older page's) is
// no choice: the window decides, as on a first visit.
test('a layout kept under a name the page does not know leaves it to the window', { skip }, async () => {
  const { page, problems, context } = await openOn(chromium.browser, phone);
  await waitForTextView(page, 'the title', atTitle);
  await page.evaluate(() => localStorage.setItem('hostage-layout', 'transcript'));
  await page.reload();
  await waitForTextView(page, 'the title after a reload', atTitle);
  assert.equal((await textViewState(page)).layout, 'text-view');
  assert.equal(await page.$eval('#field', (e) => e.checkVisibility()), true);
  assert.deepEqual(problems, []);
  await context.close();
});

// Steps on the page at a command prompt.
const type = (text) => async ({ cdp }) => insertText(cdp, text);
const enter = async ({ page }) => pressEnter(page);
const tap = (selector) => async ({ page }) => page.tap(selector);
const tapInMenu = (selector) => async ({ page }) => pressInMenu(page, selector, 'tap');
const keys = (text) => async ({ page }) => page.keyboard.type(text);
const select = (from, to) => async ({ page }) => page.$eval('#field', (e, a, b) => e.setSelectionRange(a, b), from, to);
// The terminal shows `row` as the command line being typed.
const terminalShows = (row) => async ({ page }) => waitFor(page, `the terminal's '${row}'`, (s) => s.screen[s.cursor.row] === row);
const fieldHolds = (text) => async ({ page }) => assert.equal((await textViewState(page)).field, text);
const promptIs = (text) => async ({ page }) => waitForTextView(page, `the prompt '${text}'`, (s) => s.prompt === text);

const longLine = 'abcdefghij'.repeat(30);
// Each case starts at an empty prompt in the text view layout; `rows` are
// the first rows it adds.
const lineCases = [
  { name: 'a word replaced before Enter, as autocorrect does', steps: [type('look dor'), select(5, 8), type('door'), fieldHolds('look door'), enter], rows: ['? look door'] },
  {
    name: 'a 300-character line: the game keeps 255',
    steps: [type(longLine), enter],
    rows: (() => {
      const line = `? ${longLine.slice(0, kLineLimit)}`;
      return [line.slice(0, 80), line.slice(80, 160), line.slice(160, 240), line.slice(240)];
    })(),
  },
  // Not the game's echo of what it took ('? '), but the line kept to be put right.
  { name: 'a line in Cyrillic letters stays in the field', steps: [type('дщщл'), enter, fieldHolds('дщщл'), select(0, 4), type('look'), enter], rows: ['? look'] },
  { name: 'an empty Enter is an empty command', steps: [enter], rows: ['? '] },
  { name: 'the Esc button empties the field', steps: [type('take key'), tap('#esc'), fieldHolds(''), type('look'), enter], rows: ['? look'] },
  {
    name: 'switched to the terminal mid-line, the line goes on there',
    steps: [type('nor'), tapInMenu('#layout'), terminalShows('? nor'), keys('th'), terminalShows('? north'), enter, tapInMenu('#layout')],
    rows: ['? north'],
  },
  // Cleaned up as a line is, but for the blank after its last word.
  {
    name: 'switched to the terminal after a word, the next word follows a blank',
    steps: [type(' Take  '), tapInMenu('#layout'), terminalShows('? take'), keys('key'), terminalShows('? take key'), enter, tapInMenu('#layout')],
    rows: ['? take key'],
  },
  {
    name: 'switched to the text view mid-line, the line shows at the field',
    steps: [tapInMenu('#layout'), keys('lo'), terminalShows('? lo'), tapInMenu('#layout'), promptIs('? lo'), type('ok'), enter],
    rows: ['? look'],
  },
];

test('the command line through the field', { skip }, async (t) => {
  const { page, problems, cdp, context } = await openOn(chromium.browser, phone);
  await waitForTextView(page, 'the title', atTitle);
  await page.focus('#field');
  await pressEnter(page);
  let s = await waitForTextView(page, 'the first prompt', atCommand(kFirstPromptRow));
  for (const c of lineCases) {
    await t.test(c.name, async () => {
      const before = s.rows.length;
      try {
        for (const step of c.steps) await step({ page, cdp });
        s = await waitForTextView(page, 'the next prompt', (u) => u.layout === 'text-view' && u.idle && u.wait === 'line' && u.rows.length > before + c.rows.length);
        assert.deepEqual(s.rows.slice(before, before + c.rows.length), c.rows);
        assert.equal(s.prompt, '?', 'nothing left on the next command line');
        assert.equal(s.field, '');
      } finally {
        // The next case starts in the text view at an empty command line.
        if ((await textViewState(page)).layout !== 'text-view') await pressInMenu(page, '#layout', 'tap');
        await page.$eval('#field', (e) => { e.value = ''; });
        await page.tap('#esc');
        s = await waitForTextView(page, 'an empty command line', (u) => u.idle && u.wait === 'line' && u.prompt === '?');
      }
    });
  }
  // The terminal shows the same game: every row so far (a terminal's rows
  // read without their trailing blanks), then the prompt.
  await pressInMenu(page, '#layout', 'tap');
  const shown = await waitFor(page, 'the terminal layout', (u) => u.history.at(-1) === '?');
  assert.equal(await page.evaluate(() => document.body.dataset.layout), 'terminal');
  assert.equal(firstDifference(s.rows.map((row) => row.trimEnd()), shown.history.slice(0, -1)), null);
  assert.deepEqual(problems, []);
  await context.close();
});

// The two waits for any key, and what ends them: whatever ends one, the
// game goes on as after Enter and nothing typed reaches the next prompt.
const waitEnders = [
  { name: 'an empty Enter', act: async ({ page }) => pressEnter(page) },
  { name: 'a typed line and Enter', act: async ({ page, cdp }) => { await insertText(cdp, 'north'); await pressEnter(page); } },
  // The keyboard then comes with a tap on the field.
  { name: 'a tap on the text view', act: async ({ page }) => { await page.tap('#text-view-log'); await page.tap('#field'); } },
  { name: 'the Esc button', act: async ({ page }) => page.tap('#esc') },
];
for (const ender of waitEnders) {
  for (const [wait, which] of [['the introduction', 0], ['the lock', 1]]) {
    test(`${ender.name} ends the wait after ${wait}`, { skip }, async () => {
      const { page, problems, cdp, context } = await openOn(chromium.browser, phone);
      await waitForTextView(page, 'the title', atTitle);
      await page.focus('#field');
      let waits = 0;
      let lastPrompt = -1;
      for (const line of walkthrough.keys) {
        if (line === '') {
          await waitForTextView(page, `the wait after ${wait}`, (u) => atKeyWait(u) && u.rows.length > lastPrompt);
          if (waits++ === which) await ender.act({ page, cdp });
          else await pressEnter(page);
          continue;
        }
        lastPrompt = walkthrough.rows.indexOf(`? ${line}`, lastPrompt + 1);
        await waitForTextView(page, `the prompt for '${line}'`, atCommand(lastPrompt));
        await insertText(cdp, line);
        await pressEnter(page);
      }
      const s = await waitForTextView(page, 'the end', (u) => u.state === 'ended');
      assert.equal(firstDifference(walkthrough.rows, s.rows), null);
      assert.deepEqual(problems, []);
      await context.close();
    });
  }
}

test('a long game keeps its last 10,000 rows, as the terminal keeps its scrollback', { skip }, async () => {
  const { page, problems, cdp, context } = await openOn(chromium.browser, phone);
  await waitForTextView(page, 'the title', atTitle);
  await page.focus('#field');
  await pressEnter(page);
  await waitForTextView(page, 'the first prompt', atCommand(kFirstPromptRow));
  await insertText(cdp, 'look');
  await pressEnter(page);
  const once = await waitForTextView(page, 'the reply', (u) => u.idle && u.wait === 'line' && u.rows.length > kFirstPromptRow);
  // '? look', the room, a blank row.
  const look = once.rows.slice(kFirstPromptRow);
  // The same keys the field gives, 3,000 commands of them at once.
  await page.evaluate((keys) => window.hostage.bridge.press(keys), 'look\r'.repeat(3000));
  const s = await waitForTextView(page, 'the last reply', (u) => u.idle && u.wait === 'line', 60000);
  assert.equal(s.rows.length, 10000);
  assert.deepEqual(s.rows.slice(-look.length), look, 'the newest rows last');
  assert.deepEqual(problems, []);
  await context.close();
});

// The rows that leave the text view leave nothing behind: a game twenty
// times longer holds no more of the page's memory than the heap's own
// wavering, some 250 KiB (a few dozen bytes a command kept would be over
// 1.5 MiB).
// On a desktop, where the terminal's scrollback is full as soon; with no
// storage, where the game's keys, kept for a reload, would count too.
test('a long game costs the page no more memory once its rows are full', { skip }, async () => {
  const { page, problems } = await openPage(chromium.browser, pageIn('ru'), {
    beforeLoad: (p) => p.evaluateOnNewDocument(() => {
      Object.defineProperty(window, 'localStorage', { get() { throw new DOMException('no storage', 'SecurityError'); } });
    }),
  });
  const cdp = await page.createCDPSession();
  await waitForTextView(page, 'the title', atTitle);
  await page.evaluate(() => window.hostage.bridge.press('\r'));
  await waitForTextView(page, 'the first prompt', atCommand(kFirstPromptRow));
  const play = async (commands) => {
    await page.evaluate((keys) => window.hostage.bridge.press(keys), 'look\r'.repeat(commands));
    await waitForTextView(page, 'the last reply', (u) => u.idle && u.wait === 'line', 120000);
    await page.evaluate(() => new Promise((resolve) => window.hostage.term.write('', resolve)));
  };
  const heap = async () => {
    await cdp.send('HeapProfiler.collectGarbage');
    return (await cdp.send('Runtime.getHeapUsage')).usedSize;
  };
  await play(2000);
  const full = await heap();
  await play(40000);
  const grown = (await heap()) - full;
  assert.ok(grown < 768 * 1024, `the page's heap grew by ${(grown / 1024).toFixed(0)} KiB over 40,000 more commands`);
  assert.deepEqual(problems, []);
  await page.close();
});

test('three games in one load, each with a text view of its own', { skip }, async () => {
  const { page, problems, cdp, context } = await openOn(chromium.browser, phone);
  for (let game = 1; game <= 3; ++game) {
    await waitForTextView(page, `the title of game ${game}`, (u) => atTitle(u) && u.state === 'playing');
    await waitForTextView(page, 'the wait after the introduction', atKeyWait);
    await page.focus('#field');
    await pressEnter(page);
    await waitForTextView(page, 'the first prompt', atCommand(kFirstPromptRow));
    await insertText(cdp, 'exit');
    await pressEnter(page);
    const s = await waitForTextView(page, 'the end', (u) => u.state === 'ended');
    assert.equal(s.status, 0);
    assert.equal(firstDifference(exitAtOnce.rows, s.rows), null, `game ${game}`);
    // The field asks for no key or command once the game is over.
    assert.deepEqual(await page.$eval('#field', (e) => ({ disabled: e.disabled, hint: e.placeholder })), { disabled: true, hint: 'нажмите «Сыграть ещё раз»' });
    // What is typed into a finished game is not kept for the next.
    await insertText(cdp, 'north');
    await pressEnter(page);
    await page.tap('#again');
  }
  await waitForTextView(page, 'a fourth opening', (u) => atTitle(u) && atKeyWait(u));
  assert.deepEqual(await page.$eval('#field', (e) => ({ disabled: e.disabled, hint: e.placeholder })), { disabled: false, hint: 'Enter — дальше' });
  // The emulator, first made now, is given the game's output so far.
  await pressInMenu(page, '#layout', 'tap');
  await waitFor(page, 'the terminal following the new game too', atOpening);
  assert.deepEqual(problems, []);
  await context.close();
});
