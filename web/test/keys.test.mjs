// Keys as the browser gives them, through the terminal emulator's own key
// handling: what the command line shows after each, and which keys end the
// "press any key" waits.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { engine, launch, openPage } from './browser.mjs';
import { atOpening, enterTheFlat, firstPromptRow, terminalState, waitFor, walkthroughCommands } from './game-page.mjs';

let chromium;
before(async () => { chromium = await launch(); });
after(async () => { await chromium?.close(); });

const kLineLimit = 255;

// One step of a case: text typed key by key, or one key pressed (with
// modifiers held).
const type = (text) => async (page) => { for (const key of text) await page.keyboard.type(key); };
const press = (key, ...held) => async (page) => {
  for (const modifier of held) await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  for (const modifier of held.reverse()) await page.keyboard.up(modifier);
};
const repeat = (times, step) => async (page) => { for (let i = 0; i < times; ++i) await step(page); };

// The rows from the prompt's on, blanks at the end dropped.
const lineRows = (s) => {
  const rows = s.screen.slice(firstPromptRow);
  while (rows.length > 1 && rows.at(-1) === '') rows.pop();
  return rows;
};

// Each case starts on an empty command line; a key that must type nothing
// is followed by 'x', whose echo shows the key was taken.
const lineCases = [
  { name: 'letters are echoed', steps: [type('look')], shown: ['? look'] },
  { name: 'Backspace erases the last character', steps: [type('abc'), press('Backspace')], shown: ['? ab'] },
  { name: 'Left erases the last character', steps: [type('abc'), press('ArrowLeft')], shown: ['? ab'] },
  { name: 'Backspace on an empty line does nothing', steps: [press('Backspace'), type('x')], shown: ['? x'] },
  { name: 'Up types nothing', steps: [type('ab'), press('ArrowUp'), type('x')], shown: ['? abx'] },
  { name: 'Right types nothing', steps: [type('ab'), press('ArrowRight'), type('x')], shown: ['? abx'] },
  { name: 'Home and Delete type nothing', steps: [type('ab'), press('Home'), press('Delete'), type('x')], shown: ['? abx'] },
  { name: 'F1 and F5 type nothing', steps: [type('ab'), press('F1'), press('F5'), type('x')], shown: ['? abx'] },
  { name: 'Cyrillic letters are ignored', steps: [type('ab'), type('жЁя'), type('x')], shown: ['? abx'] },
  { name: 'Ctrl-C is a key that types nothing', steps: [type('ab'), press('c', 'Control'), type('x')], shown: ['? abx'] },
  { name: 'Tab types nothing', steps: [type('ab'), press('Tab'), type('x')], shown: ['? abx'] },
  { name: 'Esc erases the whole line', steps: [type('take key'), press('Escape')], shown: ['?'] },
  // Each key press is its own, however soon after an Esc it comes.
  { name: 'a key at once after Esc is typed', steps: [type('take key'), press('Escape'), type('x')], shown: ['? x'] },
  { name: 'Alt with a letter types nothing', steps: [type('ab'), press('x', 'Alt'), type('y')], shown: ['? aby'] },
  { name: 'Alt-Backspace types nothing', steps: [type('ab'), press('Backspace', 'Alt'), type('y')], shown: ['? aby'] },
  {
    name: 'a 300-character line keeps 255, wraps, and is erased back',
    steps: [type('abcdefghij'.repeat(30))],
    shown: (() => {
      const line = `? ${'abcdefghij'.repeat(30).slice(0, kLineLimit)}`;
      return [line.slice(0, 80), line.slice(80, 160), line.slice(160, 240), line.slice(240)];
    })(),
    then: { steps: [repeat(300, press('Backspace'))], shown: ['?'] },
  },
];

test('the command line takes each key as a terminal\'s', async (t) => {
  const { page, problems } = await openPage(chromium.browser);
  await enterTheFlat(page);
  for (const c of lineCases) {
    await t.test(c.name, async () => {
      try {
        await playCase(c);
      } finally {
        // Back to an empty line for the next case.
        if (lineRows(await terminalState(page)).join('\n') !== '?') {
          await page.keyboard.press('Escape');
          await waitFor(page, 'an empty line', (u) => lineRows(u).join('\n') === '?');
        }
      }
    });
  }
  assert.equal((await terminalState(page)).state, 'playing', 'no key ended the game');
  assert.deepEqual(problems, []);
  await page.close();

  async function playCase(c) {
    for (const part of [c, c.then].filter(Boolean)) {
      for (const step of part.steps) await step(page);
      const s = await waitFor(page, JSON.stringify(part.shown), (u) => lineRows(u).join('\n') === part.shown.join('\n'));
      // The blank after a bare '?' is dropped when its row is read.
      const column = Math.max(part.shown.at(-1).length, 2);
      assert.deepEqual(s.cursor, { row: firstPromptRow + part.shown.length - 1, column }, 'the cursor after the echo');
    }
  }
});

test('a lone Esc erases at once, with no wait for the rest of a sequence', async () => {
  const { page, problems } = await openPage(chromium.browser);
  await enterTheFlat(page);
  await type('abc')(page);
  await waitFor(page, 'the echo', (s) => s.screen[firstPromptRow] === '? abc');
  // When the key reached the page, and when the game next wrote.
  await page.evaluate(() => {
    const { bridge, term } = window.hostage;
    const write = bridge.write.bind(bridge);
    window.escTimes = {};
    term.onData(() => { window.escTimes.key ??= performance.now(); });
    bridge.write = (bytes) => {
      if (window.escTimes.key !== undefined) window.escTimes.write ??= performance.now();
      write(bytes);
    };
  });
  await page.keyboard.press('Escape');
  await waitFor(page, 'the erase', (s) => s.screen[firstPromptRow] === '?');
  const { key, write } = await page.evaluate(() => window.escTimes);
  // Well under the wait a terminal gives the rest of a sequence, even on a
  // busy machine.
  assert.ok(write - key < 10, `erased ${(write - key).toFixed(1)} ms after the key`);
  assert.deepEqual(problems, []);
  await page.close();
});

// The clipboard's keys, as in the terminals of today's desktops. The page
// leaves the browser a key that pastes, and sends the game nothing; a copy
// is the emulator's, of the text selected, which stays selected. On a
// layout of Cyrillic letters the keys are those in the Latin letters'
// places, given as the browser gives them (a script's event, as no driver
// can switch the layout).
const pressOnLayout = (key, code, keyCode) => (page) => page.evaluate((k, c, legacy) => {
  const event = new KeyboardEvent('keydown', { key: k, code: c, ctrlKey: true, bubbles: true, cancelable: true });
  Object.defineProperty(event, 'keyCode', { value: legacy });
  window.hostage.term.textarea.dispatchEvent(event);
}, key, code, keyCode);
const clipboardKeys = [
  { name: 'Ctrl+V pastes', step: press('v', 'Control'), toBrowser: true, sent: [] },
  { name: 'Ctrl+Shift+V pastes', step: press('V', 'Control', 'Shift'), toBrowser: true, sent: [] },
  { name: 'Ctrl+C copies the text selected', selected: true, step: press('c', 'Control'), copies: true, sent: [] },
  { name: 'Ctrl+C with nothing selected is the game\'s', step: press('c', 'Control'), toBrowser: false, sent: ['\x03'] },
  { name: 'on a Russian layout, Ctrl with the V key pastes', step: pressOnLayout('м', 'KeyV', 86), toBrowser: true, sent: [] },
  { name: 'on a Russian layout, Ctrl with the C key leaves the text selected to copy', selected: true, step: pressOnLayout('с', 'KeyC', 67), toBrowser: true, sent: [] },
  { name: 'on a Russian layout, Ctrl with the C key and nothing selected is the game\'s', step: pressOnLayout('с', 'KeyC', 67), toBrowser: false, sent: ['\x03'] },
];
test('the clipboard\'s keys copy and paste, and Ctrl+C is the game\'s otherwise', async (t) => {
  const { page, problems } = await openPage(chromium.browser);
  await enterTheFlat(page);
  await page.evaluate(() => {
    window.sent = [];
    // An empty clipboard pastes nothing.
    window.hostage.term.onData((data) => { if (data !== '') window.sent.push(data); });
    window.addEventListener('keydown', (event) => { if (!['Control', 'Shift'].includes(event.key)) window.lastKey = event; }, true);
    document.addEventListener('copy', (event) => { window.copied = event.clipboardData.getData('text/plain'); });
  });
  for (const c of clipboardKeys) {
    await t.test(c.name, async () => {
      // The title's letters, on the first row.
      const selection = await page.evaluate((selected) => {
        window.sent = [];
        window.copied = undefined;
        if (selected) window.hostage.term.select(20, 0, 40);
        else window.hostage.term.clearSelection();
        return window.hostage.term.getSelection();
      }, Boolean(c.selected));
      await c.step(page);
      const seen = await page.evaluate(() => ({
        sent: window.sent, toBrowser: !window.lastKey.defaultPrevented, copied: window.copied, selection: window.hostage.term.getSelection(),
      }));
      assert.deepEqual(seen.sent, c.sent);
      assert.equal(seen.selection, selection, 'the selection kept');
      if (c.copies) {
        assert.match(selection, /\S/);
        assert.equal(seen.copied, selection);
      } else {
        assert.equal(seen.toBrowser, c.toBrowser);
      }
    });
  }
  await page.evaluate(() => window.hostage.term.clearSelection());
  // A paste is one piece, typed as it stands. A paste event made by a
  // script carries no data in Firefox.
  if (engine !== 'firefox') {
    await page.evaluate(() => {
      const data = new DataTransfer();
      data.setData('text/plain', 'look');
      window.hostage.term.textarea.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    });
    await waitFor(page, 'the paste', (s) => s.screen[firstPromptRow] === '? look');
  }
  assert.deepEqual(problems, []);
  await page.close();
});

// A paste of many lines is a command a line, as in a terminal, and the page
// draws and takes keys while the game works through them: a key typed
// meanwhile is taken at once and typed after the paste's last command.
test('a 1 MB paste is a command a line, and the page goes on drawing and taking keys meanwhile', async () => {
  const { page, problems } = await openPage(chromium.browser);
  await enterTheFlat(page);
  const lines = 209715;
  const started = Date.now();
  await page.evaluate((count) => {
    const { bridge, term } = window.hostage;
    // Every '? look' row the game writes, and the longest the page went
    // without running a task or drawing a frame.
    window.paste = { commands: 0, longestTask: 0, longestFrame: 0 };
    const decoder = new TextDecoder();
    // The prompt's row, begun when the paste comes.
    let carry = '? ';
    const lines = bridge.lines.bind(bridge);
    bridge.lines = (bytes, typed) => {
      const rows = (carry + decoder.decode(bytes, { stream: true })).split('\n');
      carry = rows.pop();
      window.paste.commands += rows.filter((row) => row === '? look').length;
      lines(bytes, typed);
    };
    const watch = (schedule, longest) => {
      let last = performance.now();
      const tick = () => {
        const now = performance.now();
        window.paste[longest] = Math.max(window.paste[longest], now - last);
        last = now;
        if (!window.paste.done) schedule(tick);
      };
      schedule(tick);
    };
    watch((tick) => setTimeout(tick, 0), 'longestTask');
    watch(requestAnimationFrame, 'longestFrame');
    term.paste('look\n'.repeat(count));
  }, lines);
  await page.keyboard.type('x');
  const keyTaken = Date.now() - started;
  await page.waitForFunction(() => {
    const { term } = window.hostage;
    const buffer = term.buffer.active;
    const row = buffer.getLine(buffer.baseY + buffer.cursorY).translateToString(true).trimEnd();
    if (row !== '? x' || document.getElementById('command').dataset.idle !== 'true') return false;
    window.paste.done = true;
    return true;
  }, { timeout: 120000, polling: 100 });
  const seen = await page.evaluate(() => window.paste);
  assert.equal(seen.commands, lines);
  // The whole paste takes seconds; nothing of it holds the page for long.
  // Unsliced, it held the page 2.5 to 3.3 s in one task; sliced, some 40 ms
  // (90 between Firefox's frames), but up to 1.4 s in Firefox while the
  // rest of the suite loads the machine.
  assert.ok(keyTaken < 2000, `the key taken ${keyTaken} ms after the paste`);
  assert.ok(seen.longestTask < 2000 && seen.longestFrame < 2000, JSON.stringify(seen));
  assert.deepEqual(problems, []);
  await page.close();
});

// The walkthrough up to the window's lock giving way, which waits for a key.
const toLockWait = async (page) => {
  await page.keyboard.press('Enter');
  for (const command of walkthroughCommands()) await page.keyboard.type(`${command}\r`);
  await waitFor(page, 'the lock giving way', (s) => s.screen.some((row) => row.startsWith('поддался')) && !s.screen.some((row) => row.includes('полиция')));
};
const waits = [
  { name: 'the introduction', reach: async () => {}, after: (s) => s.screen.some((row) => row.startsWith('Примечание')) },
  { name: 'the lock', reach: toLockWait, after: (s) => s.state === 'ended' },
];
const anyKeys = [
  ['F1', press('F1')],
  ['F5', press('F5')],
  ['F10', press('F10')],
  ['F12', press('F12')],
  ['Ctrl-C', press('c', 'Control')],
  ['Esc', press('Escape')],
  ['a Cyrillic letter', type('ж')],
];

for (const wait of waits) {
  for (const [keyName, key] of anyKeys) {
    test(`${keyName} ends the wait after ${wait.name}`, async () => {
      const { page, problems } = await openPage(chromium.browser);
      await waitFor(page, 'the opening', atOpening);
      await wait.reach(page);
      await key(page);
      await waitFor(page, `the wait after ${wait.name} to end`, wait.after);
      assert.deepEqual(problems, []);
      await page.close();
    });
  }
}
