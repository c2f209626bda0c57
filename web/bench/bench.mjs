// Measures the page in headless Chromium beside reference pages made with
// the same terminal emulator, and prints a Markdown table.
// Usage: node bench.mjs PAGE_HTML GAME_JS
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { basename, dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';
import { bundle, emulatorCss, emulatorScript, gameParts, packed } from '../page-parts.mjs';
import { engine, launch, pageRunningFirst } from '../test/browser.mjs';
import { atOpening, firstPromptRow, waitFor } from '../test/game-page.mjs';

const [pagePath, gameJsPath] = process.argv.slice(2);
const xtermCss = emulatorCss();

const kTitle = 'З А Л О Ж Н И К  Н А  Д Н Е';
const kKeys = Number(process.env.BENCH_KEYS ?? 1000);
const kLoads = Number(process.env.BENCH_LOADS ?? 20);

// A page with the same emulator and options as the game's, bundled as the
// game's page is, and `script`.
async function referencePage(name, script) {
  const { js } = await bundle({
    source: `import { Terminal } from '@xterm/xterm';
import { terminalOptions } from './terminal-options.js';
const term = new Terminal(terminalOptions);
term.open(document.getElementById('terminal'));
term.focus();
${script}`,
  });
  const html = `<!DOCTYPE html><html><head><meta charset="utf-8"><title>${name}</title><style>${xtermCss}</style></head>
<body style="background:#000"><div id="terminal"></div><script type="module">${js}</script></body></html>`;
  const dir = join(dirname(pagePath), 'bench');
  mkdirSync(dir, { recursive: true });
  const path = join(dir, `${name}.html`);
  writeFileSync(path, html);
  return pathToFileURL(path).href;
}

const emptyUrl = await referencePage('empty', `term.write(${JSON.stringify(' '.repeat(26) + kTitle)});`);
const echoUrl = await referencePage('echo', `term.onData((data) => term.write(data === '\\x7f' ? '\\b \\b' : data));`);
// The game in Russian, whatever the browser's languages, as the title looked for is.
const gameUrl = `${pathToFileURL(pagePath).href}#ru`;

// A tab of the game closed with nothing kept: the page keeps a game that
// has had keys, and the next tab would take it up and play it again.
async function closeForgetting(tab) {
  await tab.evaluate(() => {
    try {
      localStorage.clear();
      sessionStorage.clear();
    } catch { /* nothing kept */ }
  });
  await tab.close();
}

const median = (values) => quantile(values, 0.5);
function quantile(values, q) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}
const kib = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;
const ms = (value) => `${value.toFixed(2)} ms`;
const ratio = (a, b) => `${(a / b).toFixed(2)}x`;

const rows = [];
const row = (...cells) => rows.push(`| ${cells.join(' | ')} |`);

// Page weight.
const page = readFileSync(pagePath);
const game = await gameParts(readFileSync(gameJsPath, 'utf8'));
const wasm = Buffer.from(game.wasmGzipBase64);
const xterm = Buffer.from((await emulatorScript()).js);
const xtermPacked = Buffer.from(await packed(xterm));
const gz = (buffer) => gzipSync(buffer, { level: 9 }).length;
row('Page weight, the one file', `${kib(page.length)} (gzip ${kib(gz(page))})`, '—', '—');
row('of which the game\'s wasm (gzipped, as base64)', `${kib(wasm.length)}`, '—', '—');
row('of which the terminal emulator (its module minified, with its CSS, gzipped, as base64)', `${kib(xtermPacked.length)} (${kib(xterm.length)} unpacked)`, '—', '—');
row('of which the page itself and the game\'s glue', `${kib(page.length - wasm.length - xtermPacked.length)}`, '—', '—');

const chromium = await launch();
const { browser } = chromium;

// Navigation start to the title in the DOM's rows, seen by a script put
// first into a copy of the page, so that every engine's driver can read it;
// in Russian, whatever the browser's languages.
const watched = (url) => {
  const observer = `new MutationObserver((_, observer) => {
  const shown = document.querySelector('.xterm-rows');
  if (shown && shown.textContent.includes(${JSON.stringify(kTitle)})) {
    window.titleAt = performance.now();
    observer.disconnect();
  }
}).observe(document, { childList: true, subtree: true, characterData: true });`;
  const path = fileURLToPath(url);
  return pageRunningFirst(`watched-${basename(path, '.html')}`, observer, { from: path });
};
async function timeToTitle(url) {
  const tab = await browser.newPage();
  await tab.goto(url);
  await tab.waitForFunction(() => window.titleAt !== undefined, { polling: 10 });
  const at = await tab.evaluate(() => window.titleAt);
  await tab.close();
  return at;
}
// The game's opening screen as the game leaves it to wait for a key: its
// rows of text, which the second reference writes, so that the emulator
// draws the same characters on both pages (it measures each character the
// first time it draws it).
async function openingScreen() {
  const tab = await browser.newPage();
  await tab.goto(gameUrl);
  const { screen } = await waitFor(tab, 'the opening screen', atOpening);
  await tab.close();
  while (screen.at(-1) === '') screen.pop();
  if (!screen[0].includes(kTitle)) throw new Error(`the opening screen begins ${JSON.stringify(screen[0])}`);
  return screen.join('\r\n');
}
const screenUrl = await referencePage('screen', `term.write(${JSON.stringify(await openingScreen())});`);
const loads = { game: [], screen: [], empty: [] };
const watchedGame = watched(gameUrl);
const watchedScreen = watched(screenUrl);
const watchedEmpty = watched(emptyUrl);
for (let i = 0; i < kLoads; ++i) {
  loads.game.push(await timeToTitle(watchedGame));
  loads.screen.push(await timeToTitle(watchedScreen));
  loads.empty.push(await timeToTitle(watchedEmpty));
}
const navigation = `Navigation to the title in ${engine}, median of ${kLoads}`;
row(navigation, ms(median(loads.game)), `${ms(median(loads.screen))} (the emulator alone writing the opening screen)`, `${ratio(median(loads.game), median(loads.screen))} (target ≤ 1.25x)`);
row(`${navigation}, against the title's line alone`, ms(median(loads.game)), `${ms(median(loads.empty))} (the emulator alone writing the title's line)`, ratio(median(loads.game), median(loads.empty)));
// The other engines' drivers measure the start alone.
if (engine !== 'chromium') {
  await chromium.close();
  for (const line of rows.slice(-2)) console.log(line);
  process.exit(0);
}

// Key event to the row changing in the DOM, one key at a time: a letter,
// then Backspace, so every key changes the row.
async function echoLatencies(url, ready) {
  const tab = await browser.newPage();
  await tab.goto(url);
  await ready(tab);
  await tab.evaluate(() => {
    window.latencies = [];
    let keyAt = null;
    document.addEventListener('keydown', () => { keyAt = performance.now(); }, true);
    new MutationObserver(() => {
      if (keyAt === null) return;
      window.latencies.push(performance.now() - keyAt);
      keyAt = null;
    }).observe(document.querySelector('.xterm-rows'), { childList: true, subtree: true, characterData: true });
  });
  for (let i = 0; i < kKeys; ++i) {
    await tab.keyboard.press(i % 2 === 0 ? 'KeyA' : 'Backspace');
    await tab.waitForFunction((n) => window.latencies.length > n, { polling: 'mutation' }, i);
  }
  const latencies = await tab.evaluate(() => window.latencies);
  await closeForgetting(tab);
  return latencies;
}
// Polled on a timer: a tab behind others gets no animation frames.
const atGamePrompt = async (tab) => {
  await tab.waitForFunction(() => window.hostage?.term.buffer.active.cursorY > 0, { polling: 10 });
  await tab.keyboard.press('Enter');
  await tab.waitForFunction((row) => window.hostage.term.buffer.active.cursorX === 2 && window.hostage.term.buffer.active.cursorY === row, { polling: 10 }, firstPromptRow);
};
const echoed = { game: await echoLatencies(gameUrl, atGamePrompt), floor: await echoLatencies(echoUrl, async () => {}) };
for (const [name, q] of [['median', 0.5], ['99th percentile', 0.99]]) {
  const a = quantile(echoed.game, q);
  const b = quantile(echoed.floor, q);
  row(`Key to echo in the DOM, ${name} of ${kKeys}`, ms(a), `${ms(b)} (the page's script echoing)`, `${ratio(a, b)} (target ≤ 1.50x)`);
}

// On a phone, 390x844 and a touch screen: the text view layout.
const kEnters = Number(process.env.BENCH_ENTERS ?? 200);
const onPhone = async (url) => {
  const tab = await browser.newPage();
  await tab.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  await tab.goto(url);
  return tab;
};
// A page with a field like the game's whose script copies the field's text
// into a row of its own on Enter, and the title written there at once.
const fieldUrl = (() => {
  const html = `<!DOCTYPE html><html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>field</title></head><body style="background:#000;color:#ccc;font:16px monospace">
<div id="text-view-log"><div id="rows"></div></div><form id="command"><input id="field" autocapitalize="none" autocomplete="off"></form><script>
const rows = document.getElementById('rows');
const field = document.getElementById('field');
const add = (text) => { const row = document.createElement('div'); row.className = 'row'; row.textContent = text; rows.append(row); };
add(${JSON.stringify(' '.repeat(26) + kTitle)});
document.getElementById('command').addEventListener('submit', (event) => {
  event.preventDefault();
  add('? ' + field.value);
  field.value = '';
});
</script></body></html>`;
  const path = join(dirname(pagePath), 'bench', 'field.html');
  writeFileSync(path, html);
  return pathToFileURL(path).href;
})();

// Navigation start to the first frame that shows the title in the text
// view's rows where the player sees it: the row and all around it shown,
// and in the window; looked at as each frame begins (in the callbacks of
// requestAnimationFrame, the page's layout then being the frame's). With
// the CPU `slowdown` times slower.
async function timeToTitleInTextView(url, slowdown) {
  const tab = await browser.newPage();
  await tab.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  const cdp = await tab.createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: slowdown });
  await tab.evaluateOnNewDocument((title) => {
    const seen = () => [...document.querySelectorAll('#rows .row')].some((row) => {
      if (!row.textContent.includes(title) || !row.checkVisibility({ opacityProperty: true, visibilityProperty: true })) return false;
      const box = row.getBoundingClientRect();
      return box.width > 0 && box.height > 0 && box.bottom > 0 && box.right > 0 && box.top < innerHeight && box.left < innerWidth;
    });
    const frame = () => {
      if (seen()) window.titleAt = performance.now();
      else requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  }, kTitle);
  await tab.goto(url);
  await tab.waitForFunction(() => window.titleAt !== undefined, { polling: 10 });
  const at = await tab.evaluate(() => window.titleAt);
  await tab.close();
  return at;
}
for (const slowdown of [1, 4]) {
  const phoneLoads = { game: [], field: [] };
  for (let i = 0; i < kLoads; ++i) {
    phoneLoads.game.push(await timeToTitleInTextView(gameUrl, slowdown));
    phoneLoads.field.push(await timeToTitleInTextView(fieldUrl, slowdown));
  }
  const cpu = slowdown === 1 ? '' : `, the CPU ${slowdown}x slower`;
  row(`390x844: navigation to the title in the text view${cpu}, median of ${kLoads}`, ms(median(phoneLoads.game)), `${ms(median(phoneLoads.field))} (a page writing it into a row)`, `${ratio(median(phoneLoads.game), median(phoneLoads.field))} (target ≤ 1.50x)`);
}

// Enter in the field to the first change of the text view's rows (the
// game's reply, its echo of the line with it, or the reference's copy), and
// to the frame that shows it.
async function enterLatencies(tab) {
  // Frames come only to the tab in front.
  await tab.bringToFront();
  const cdp = await tab.createCDPSession();
  await tab.evaluate(() => {
    window.latencies = [];
    window.frames = [];
    let enterAt = null;
    document.addEventListener('keydown', (event) => { if (event.key === 'Enter') enterAt = performance.now(); }, true);
    new MutationObserver(() => {
      if (enterAt === null) return;
      const mutationAt = performance.now();
      const at = enterAt;
      enterAt = null;
      requestAnimationFrame(() => {
        window.frames.push(performance.now() - at);
        window.latencies.push(mutationAt - at);
      });
    }).observe(document.getElementById('rows'), { childList: true, subtree: true, characterData: true });
  });
  await tab.focus('#field');
  for (let i = 0; i < kEnters; ++i) {
    await cdp.send('Input.insertText', { text: 'look' });
    await tab.keyboard.press('Enter');
    await tab.waitForFunction((n) => window.latencies.length > n, { polling: 'raf' }, i);
    // The game takes the next line once it waits again.
    await tab.waitForFunction(() => document.getElementById('command').dataset.idle !== 'false', { polling: 'mutation' });
  }
  return tab.evaluate(() => ({ dom: window.latencies, frame: window.frames }));
}
{
  const gameTab = await onPhone(gameUrl);
  await gameTab.waitForFunction(() => document.getElementById('command').dataset.wait === 'key');
  await gameTab.focus('#field');
  await gameTab.keyboard.press('Enter');
  await gameTab.waitForFunction(() => document.getElementById('command').dataset.wait === 'line' && document.getElementById('command').dataset.idle === 'true');
  const fieldTab = await onPhone(fieldUrl);
  const entered = { game: await enterLatencies(gameTab), field: await enterLatencies(fieldTab) };
  for (const [what, kind] of [['in the DOM', 'dom'], ['on the next frame', 'frame']]) {
    for (const [name, q] of [['median', 0.5], ['99th percentile', 0.99]]) {
      const a = quantile(entered.game[kind], q);
      const b = quantile(entered.field[kind], q);
      row(`390x844: Enter in the field to the reply in the text view ${what}, ${name} of ${kEnters}`, ms(a), `${ms(b)} (the page's script copying the field)`, `${ratio(a, b)} (target ≤ 1.50x)`);
    }
  }
  await closeForgetting(gameTab);
  await fieldTab.close();
}

// Memory after many commands, typed through the page's terminal.
{
  const tab = await browser.newPage();
  await tab.goto(gameUrl);
  await atGamePrompt(tab);
  const cdp = await tab.createCDPSession();
  await tab.evaluate(() => {
    const { bridge } = window.hostage;
    window.bytesOut = 0;
    const write = bridge.write.bind(bridge);
    bridge.write = (bytes) => {
      window.bytesOut += bytes.length;
      write(bytes);
    };
  });
  const typeCommands = async (count) => {
    for (let done = 0; done < count;) {
      const batch = Math.min(1000, count - done);
      await tab.evaluate((n) => window.hostage.term.input('look\r'.repeat(n)), batch);
      // The game waits with nothing left to take (not held at a slice's end).
      await tab.waitForFunction(() => document.getElementById('command').dataset.idle === 'true', { polling: 10, timeout: 0 });
      await tab.evaluate(() => new Promise((resolve) => window.hostage.term.write('', resolve)));
      done += batch;
    }
  };
  const heaps = async () => {
    await cdp.send('HeapProfiler.collectGarbage');
    const { usedSize } = await cdp.send('Runtime.getHeapUsage');
    const wasm = await tab.evaluate(() => ({ memory: window.hostage.game.HEAPU8.length, top: window.hostage.game._sbrk(0) }));
    return { js: usedSize, ...wasm };
  };
  const marks = [1000, 10000, 100000];
  let typed = 0;
  const seen = {};
  const started = Date.now();
  for (const mark of marks) {
    await typeCommands(mark - typed);
    typed = mark;
    seen[mark] = await heaps();
  }
  const seconds = (Date.now() - started) / 1000;
  // Every look answered: the room's description each time, and still playing.
  const { bytesOut, playing } = await tab.evaluate(() => ({ bytesOut: window.bytesOut, playing: document.body.dataset.state === 'playing' }));
  if (!playing || bytesOut < typed * 200) throw new Error(`the game answered ${bytesOut} bytes to ${typed} looks`);
  const last = seen[marks.at(-1)];
  const first = seen[marks[0]];
  row('Wasm memory after 1,000 / 10,000 / 100,000 × look', marks.map((m) => kib(seen[m].memory)).join(' / '), `heap top ${marks.map((m) => kib(seen[m].top)).join(' / ')}`, ratio(last.top, first.top));
  row('JS heap after 1,000 / 10,000 / 100,000 × look', marks.map((m) => kib(seen[m].js)).join(' / '), `(10,000 rows of scrollback; the run: ${seconds.toFixed(0)} s, ${(bytesOut / 1e6).toFixed(1)} MB out)`, ratio(last.js, seen[marks[1]].js) + ' (100,000 against 10,000)');
  await closeForgetting(tab);
}

await chromium.close();
console.log('| Figure | hostage | Reference | Ratio |');
console.log('|---|---|---|---|');
for (const line of rows) console.log(line);
