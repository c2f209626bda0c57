// The page around the game: its title and how-to line, the keyboard on the
// terminal at once, the screen-reader mode, frames and servers, the keyboard
// around the terminal, forced colours and print.
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';
import { buildDir, engine, launch, openPage, pageIn, pageRunningFirst } from './browser.mjs';
import { atOpening, atPrompt, enterTheFlat, firstPromptRow, settle, typeCommand, waitFor, waitForOpening } from './game-page.mjs';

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
  // The rows are text in the page, as a screen reader or a search finds
  // them, from the emulator's next frame (WebKit's may come well after the
  // game's first wait).
  await page.waitForFunction(() => document.querySelector('.xterm-rows')?.textContent.includes('З А Л О Ж Н И К'));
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

// In a frame whose sandbox allows scripts and nothing more (no forms), the
// text view plays: Enter in its field is taken from the key. The frame is
// narrow, so the page takes the text view.
test('in a sandboxed frame that allows no forms, the text view plays', { skip: engine === 'webkit' && 'the WebKit driver here enters no frames' }, async () => {
  const outer = join(buildDir, 'sandboxed.html');
  writeFileSync(outer, `<!DOCTYPE html><title>frame</title><iframe sandbox="allow-scripts" src="hostage.html#en" style="width:460px;height:700px"></iframe>`);
  const { page, problems } = await openPage(chromium.browser, pathToFileURL(outer).href);
  let frame;
  for (const until = Date.now() + 10000; !frame && Date.now() < until; await new Promise((resolve) => setTimeout(resolve, 20))) {
    frame = page.frames().find((f) => f.url().includes('hostage.html'));
  }
  const state = () => frame.evaluate(() => ({ layout: document.body.dataset.layout, state: document.body.dataset.state, wait: document.getElementById('command').dataset.wait }));
  const until = async (what, check) => {
    for (const end = Date.now() + 10000; ; await new Promise((resolve) => setTimeout(resolve, 20))) {
      const seen = await state();
      if (check(seen)) return seen;
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}: ${JSON.stringify(seen)}`);
    }
  };
  await until('the wait for a key', (s) => s.state === 'playing' && s.wait === 'key');
  assert.equal((await state()).layout, 'text-view');
  await frame.focus('#field');
  await page.keyboard.press('Enter');
  await until('the first prompt', (s) => s.wait === 'line');
  await page.keyboard.type('exit');
  await page.keyboard.press('Enter');
  await until('the end', (s) => s.state === 'ended');
  // The frame's page is asked for, and nothing else.
  assert.deepEqual(problems.filter((p) => p !== `request: ${pageIn('en')}`), []);
  await page.close();
});

// Served over http, the page asks the server for itself alone (no icon),
// and its policy runs its own scripts and no other: one put at the end of
// its body is refused.
test('served over http, the page asks for nothing but itself and runs only its own scripts', async () => {
  const first = pageRunningFirst('served', `window.violations = [];
document.addEventListener('securitypolicyviolation', (event) => window.violations.push(event.effectiveDirective));`);
  const html = readFileSync(fileURLToPath(first.split('#')[0]), 'utf8').replace('</body>', () => '<script>window.injected = true;</script></body>');
  const asked = [];
  const server = createServer((request, response) => {
    asked.push(request.url);
    if (request.url === '/hostage.html') response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' }).end(html);
    else response.writeHead(404).end();
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  try {
    const { page, problems } = await openPage(chromium.browser, `http://127.0.0.1:${server.address().port}/hostage.html#ru`);
    await waitFor(page, 'the opening', atOpening);
    // A browser asks for an icon once the page has loaded, in its own time.
    await settle(1000);
    const seen = await page.evaluate(() => ({ violations: window.violations, injected: window.injected ?? false }));
    assert.deepEqual(asked, ['/hostage.html']);
    assert.equal(seen.injected, false, 'the script put in ran');
    assert.deepEqual(seen.violations.map((directive) => directive.replace(/-elem$/, '')), ['script-src']);
    // The refusal, which the browser logs.
    assert.deepEqual(problems.filter((p) => !/Content.Security.Policy|inline script/i.test(p)), []);
    await page.close();
  } finally {
    server.close();
  }
});

// Ways the keyboard can leave the terminal for no control.
const focusLosses = [
  { name: 'a click on the how-to line', lose: (page) => page.click('#how') },
  { name: 'a click on the margin', lose: (page) => page.mouse.click(3, 3) },
  { name: 'focus taken from it', lose: (page) => page.evaluate(() => document.activeElement.blur()) },
  {
    name: 'a click beside the button that had it',
    lose: async (page) => {
      await page.evaluate(() => document.getElementById('reader').focus());
      await page.click('#how');
    },
  },
];
test('the keyboard comes back to the game whenever no control has it', async (t) => {
  const { page, problems } = await openPage(chromium.browser);
  await enterTheFlat(page);
  for (const c of focusLosses) {
    await t.test(c.name, async () => {
      await c.lose(page);
      await page.keyboard.type('x');
      await waitFor(page, 'the echo', (s) => s.screen[firstPromptRow] === '? x');
      await page.keyboard.press('Backspace');
      await waitFor(page, 'an empty line', (s) => s.screen[firstPromptRow] === '?');
    });
  }
  assert.deepEqual(problems, []);
  await page.close();
});

test('the page tells a screen reader what each part is, in Russian', async () => {
  const { page, problems } = await openPage(chromium.browser);
  await waitFor(page, 'the opening', atOpening);
  const parts = await page.evaluate(() => {
    const terminal = document.getElementById('terminal');
    return { role: terminal.getAttribute('role'), label: terminal.getAttribute('aria-label'), input: terminal.querySelector('textarea').getAttribute('aria-label') };
  });
  assert.deepEqual(parts, { role: 'region', label: 'Игра', input: 'Команда' });
  // The end is said by a status line, not only shown.
  await page.keyboard.press('Enter');
  await waitFor(page, 'the first prompt', atPrompt(firstPromptRow));
  assert.equal(await page.$eval('#ended [role=status]', (e) => e.textContent), '');
  await typeCommand(page, 'exit');
  await waitFor(page, 'the end', (s) => s.state === 'ended');
  assert.equal(await page.$eval('#ended [role=status]', (e) => e.textContent), 'Игра окончена.');
  assert.deepEqual(problems, []);
  await page.close();
});

test('Shift+Tab leaves the terminal for the page\'s last control, and types nothing', async () => {
  const { page, problems } = await openPage(chromium.browser);
  await enterTheFlat(page);
  await page.evaluate(() => {
    window.sent = [];
    window.hostage.term.onData((data) => window.sent.push(data));
  });
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  const last = await page.evaluate(() => {
    const controls = [...document.querySelectorAll('button, input')].filter((e) => e.checkVisibility({ visibilityProperty: true }));
    return controls.at(-1) === document.activeElement;
  });
  assert.equal(last, true, 'on the last control');
  assert.deepEqual(await page.evaluate(() => window.sent), []);
  assert.deepEqual(problems, []);
  await page.close();
});

test('in the screen-reader mode, text that comes with no key press is typed', async () => {
  const { page, problems } = await openPage(chromium.browser);
  await waitFor(page, 'the opening', atOpening);
  await page.click('#reader');
  await page.keyboard.press('Enter');
  await waitFor(page, 'the first prompt', atPrompt(firstPromptRow));
  // As voice input gives it.
  await page.evaluate(() => {
    window.hostage.term.textarea.dispatchEvent(new InputEvent('input', { inputType: 'insertText', data: 'look', bubbles: true }));
  });
  await waitFor(page, 'the text typed', (s) => s.screen[firstPromptRow] === '? look');
  assert.deepEqual(problems, []);
  await page.close();
});

// Forced colours: emulated by Chromium's driver, and in Firefox a
// preference (colours always the system's). The cursor and the text
// selected show against the rows' background.
const forcedColourParts = [
  { name: 'the cursor', selector: '.xterm-rows .xterm-cursor' },
  { name: 'the text selected', selector: '.xterm-selection div', select: true },
];
for (const part of forcedColourParts) {
  test(`${part.name} shows in forced colours`, { skip: engine === 'webkit' && 'WebKit over WebDriver cannot force colours' }, async (t) => {
    const forced = engine === 'firefox' ? await launch({ firefoxPrefs: { 'browser.display.document_color_use': 2 } }) : chromium;
    if (forced !== chromium) t.after(() => forced.close());
    const { page, problems } = await openPage(forced.browser);
    if (engine === 'chromium') {
      const cdp = await page.createCDPSession();
      await cdp.send('Emulation.setEmulatedMedia', { features: [{ name: 'forced-colors', value: 'active' }] });
    }
    assert.equal(await page.evaluate(() => matchMedia('(forced-colors: active)').matches), true);
    await waitFor(page, 'the opening', atOpening);
    await page.keyboard.press('Enter');
    await waitFor(page, 'the first prompt', atPrompt(firstPromptRow));
    if (part.select) await page.evaluate(() => window.hostage.term.select(0, 0, 20));
    await page.waitForSelector(part.selector);
    // The rows are painted on the viewport's background.
    const colours = await page.$eval(part.selector, (element) => ({
      part: getComputedStyle(element).backgroundColor,
      background: getComputedStyle(document.querySelector('.xterm-viewport')).backgroundColor,
    }));
    assert.notEqual(colours.part, colours.background, JSON.stringify(colours));
    assert.deepEqual(problems, []);
    await page.close();
  });
}

// Printed, the page is the game so far as text: every row, dark on white,
// without the terminal or the page's controls; from either layout.
const printedFrom = [
  { name: 'the terminal', size: { width: 1024, height: 720 } },
  { name: 'the text view', size: { width: 480, height: 360 } },
];
for (const from of printedFrom) {
  test(`printed from ${from.name}, the page is the game so far as text`, async (t) => {
    const { page, problems } = await openPage(chromium.browser, undefined, { beforeLoad: (p) => p.setViewport(from.size) });
    if (typeof page.emulateMediaType !== 'function') return t.skip('this engine\'s driver cannot show the page as printed');
    await waitForOpening(page);
    // More rows than a window shows.
    await page.evaluate(() => window.hostage.bridge.press(`\r${'help\r'.repeat(4)}`));
    await page.waitForFunction(() => document.querySelectorAll('#rows .row').length > 50 && document.getElementById('command').dataset.idle === 'true', { polling: 10 });
    try {
      await page.emulateMediaType('print');
    } catch {
      return t.skip('this engine\'s driver cannot show the page as printed');
    }
    const printed = await page.evaluate(() => {
      const shown = (selector) => document.querySelector(selector).checkVisibility();
      const log = document.getElementById('text-view-log');
      const rows = [...log.querySelectorAll('.row')];
      const luminance = (colour) => {
        const [r, g, b] = colour.match(/[\d.]+/g).map(Number);
        return (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255;
      };
      return {
        terminal: shown('#terminal'),
        controls: shown('#command') || shown('#options'),
        rows: rows.length,
        // Every row laid out in full, the first one too: nothing scrolled
        // away or cut off.
        hidden: log.scrollHeight - log.clientHeight,
        firstRowHeight: rows[0].getBoundingClientRect().height,
        firstRowText: rows[0].textContent,
        text: luminance(getComputedStyle(log).color),
        paper: luminance(getComputedStyle(document.body).backgroundColor),
      };
    });
    assert.equal(printed.terminal, false, 'the terminal printed');
    assert.equal(printed.controls, false, 'the controls printed');
    assert.ok(printed.rows > 50, `${printed.rows} rows`);
    assert.ok(printed.hidden <= 1, `${printed.hidden} px of rows not printed`);
    assert.ok(printed.firstRowHeight > 0 && printed.firstRowText.includes('З А Л О Ж Н И К'), printed.firstRowText);
    assert.ok(printed.text < 0.2 && printed.paper > 0.9, `text ${printed.text} on ${printed.paper}`);
    assert.deepEqual(problems, []);
    await page.close();
  });
}
