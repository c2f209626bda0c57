// The terminal fitted to the window: the whole of it in view, as large as
// the window allows, the same whatever sizes the window had before, the
// font set once as it opens, the text view taken where the cells would be
// too small to read, and zoom that never makes the game's text smaller.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { engine, launch, openPage, pageRunningFirst } from './browser.mjs';
import { atOpening, atPrompt, enterTheFlat, firstPromptRow, typeCommand, waitFor, waitForOpening } from './game-page.mjs';
import { pressInMenu } from './text-view-page.mjs';

let chromium;
before(async () => { chromium = await launch(); });
after(async () => { await chromium?.close(); });

const terminalBox = (page) => page.$eval('.xterm-screen', (e) => e.getBoundingClientRect().toJSON());
const nextFrame = (page) => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve(true)))));

// `chosen`: the layout the page takes there (the text view where the
// terminal's cells would be too small to read, when the switch gives the
// terminal all the same); `tall`: the terminal takes the window's height,
// with the lines beside it.
const windows = [
  { name: 'a small window', width: 480, height: 360, chosen: 'text-view' },
  { name: 'a large window', width: 1900, height: 1200, chosen: 'terminal' },
  { name: 'a short, wide window', width: 1500, height: 480, chosen: 'terminal', tall: true },
];
// Without a canvas to measure the font with, the emulator measures it in
// the page, and the page the screen the emulator draws.
const measures = [
  { name: '' },
  { name: ', with no canvas to measure the font', url: () => pageRunningFirst('no-canvas', 'delete window.OffscreenCanvas;') },
];
for (const [size, measure] of windows.flatMap((w) => measures.map((m) => [w, m]))) {
  test(`the whole terminal fits ${size.name}, as large as it allows${measure.name}`, async () => {
    const { page, problems } = await openPage(chromium.browser, measure.url?.());
    await page.setViewport({ width: size.width, height: size.height });
    await waitFor(page, 'the opening', atOpening);
    // The window's new size seen, and a frame drawn at it.
    const nextFrame = () => page.waitForFunction(() => new Promise((resolve) => requestAnimationFrame(() => resolve(true))));
    await page.waitForFunction((w, h) => window.innerWidth === w && window.innerHeight === h, {}, size.width, size.height);
    await nextFrame();
    assert.equal(await page.evaluate(() => document.body.dataset.layout), size.chosen);
    if (size.chosen !== 'terminal') {
      await pressInMenu(page, '#layout');
      await nextFrame();
    }
    const box = await page.$eval('.xterm-screen', (e) => e.getBoundingClientRect().toJSON());
    // The page keeps the choice: forgotten, for the next test's page to
    // choose, once the page is done with it (a scrollbar's coming and going
    // makes it choose again, by the window once the choice is gone).
    await page.evaluate(() => localStorage.clear());
    assert.ok(box.left >= 0 && box.right <= size.width, `columns ${box.left}..${box.right} of ${size.width}`);
    assert.ok(box.top >= 0 && box.bottom <= size.height, `rows ${box.top}..${box.bottom} of ${size.height}`);
    // Not left at a size a larger window would not need.
    assert.ok(box.width > size.width * 0.6 || box.height > size.height * 0.6, JSON.stringify(box));
    if (size.tall) assert.ok(box.height > size.height * 0.85, `${box.height} px of ${size.height} px high`);
    assert.deepEqual(problems, []);
    await page.close();
  });
}

// Every font size the emulator gives its rows, as it writes them into its
// style, each time it changes, with the window's size then (a mutation
// observer sees every text written, not only what is left at the end of
// the page's script).
const recordFontSizes = `window.fontSizes = [];
new MutationObserver((records) => {
  for (const record of records) {
    const written = record.type === 'characterData' ? [record.target] : record.addedNodes;
    for (const node of written) {
      const size = /xterm-rows \\{[^}]*font-size: (\\d+)px/.exec(node.textContent ?? '');
      if (size && Number(size[1]) !== window.fontSizes.at(-1)?.size) {
        window.fontSizes.push({ size: Number(size[1]), window: innerWidth + 'x' + innerHeight });
      }
    }
  }
}).observe(document, { childList: true, characterData: true, subtree: true });`;
// Each change of font costs the emulator its measures and a full redraw:
// the terminal opens at its size, and changes it only for a new window
// (WebKit's window grows and shrinks once as its page loads).
const openings = [
  { width: 800, height: 600 },
  { width: 1900, height: 1200 },
  { width: 1500, height: 480 },
  { width: 480, height: 360 },
  { width: 1300, height: 900, deviceScaleFactor: 1.5 },
];
for (const size of openings) {
  const ratio = size.deviceScaleFactor ? ` at a pixel ratio of ${size.deviceScaleFactor}` : '';
  test(`opened in ${size.width}x${size.height}${ratio}, the terminal opens at the size it is fitted to`, {
    skip: ratio !== '' && engine === 'webkit' && 'WebKit over WebDriver cannot set the pixel ratio',
  }, async () => {
    const url = pageRunningFirst('font-sizes', recordFontSizes);
    const { page, problems } = await openPage(chromium.browser, url, { beforeLoad: (p) => p.setViewport(size) });
    await waitForOpening(page);
    // Where the page shows the text view, the emulator opens only once the
    // terminal is shown.
    if (await page.evaluate(() => document.body.dataset.layout) === 'text-view') {
      assert.equal(await page.evaluate(() => document.querySelector('#terminal .xterm') === null), true);
      await pressInMenu(page, '#layout');
    }
    await nextFrame(page);
    const { sizes, fitted } = await page.evaluate(() => ({ sizes: window.fontSizes, fitted: window.hostage.term.options.fontSize }));
    await page.evaluate(() => localStorage.clear());
    assert.ok(sizes.every((seen, i) => i === 0 || seen.window !== sizes[i - 1].window), JSON.stringify(sizes));
    assert.equal(sizes.at(-1).size, fitted);
    assert.deepEqual(problems, []);
    await page.close();
  });
}

// Resized from a larger window, whose terminal overflows the new one
// until it is fitted again: fitted once, for the window, not first for the
// room its scrollbars leave.
for (const size of [{ width: 800, height: 600 }, { width: 1100, height: 800 }]) {
  test(`resized to ${size.width}x${size.height} from a larger window, the terminal's font changes once`, async () => {
    const url = pageRunningFirst('font-sizes', recordFontSizes);
    const larger = { width: Math.round(size.width * 1.4), height: Math.round(size.height * 1.4) };
    const { page, problems } = await openPage(chromium.browser, url, { beforeLoad: (p) => p.setViewport(larger) });
    await waitFor(page, 'the opening', atOpening);
    await sized(page, larger);
    await page.setViewport(size);
    await sized(page, size);
    // The emulator writes the new font into its style as it draws next.
    await page.waitForFunction(() => window.fontSizes.at(-1).size === window.hostage.term.options.fontSize);
    const sizes = await page.evaluate(() => window.fontSizes);
    assert.ok(sizes.every((seen, i) => i === 0 || seen.window !== sizes[i - 1].window), JSON.stringify(sizes));
    assert.deepEqual(problems, []);
    await page.close();
  });
}

test('the terminal stays where it is when the end line shows', async () => {
  const { page, problems } = await openPage(chromium.browser);
  await waitFor(page, 'the opening', atOpening);
  const before = await terminalBox(page);
  await page.keyboard.press('Enter');
  await waitFor(page, 'the first prompt', atPrompt(firstPromptRow));
  await typeCommand(page, 'exit');
  await waitFor(page, 'the end', (s) => s.state === 'ended');
  await nextFrame(page);
  assert.deepEqual(await terminalBox(page), before);
  assert.deepEqual(problems, []);
  await page.close();
});

// The fit at a window size, reached three ways: the page opened at it, and
// the window resized to it from a larger and from a smaller one, each time
// with a line half typed. The terminal is the same each way, and the page
// shows no scrollbar.
const fitSizes = [
  { name: '800x600', width: 800, height: 600 },
  { name: 'a short, wide window', width: 1280, height: 500 },
  { name: '1100x800', width: 1100, height: 800 },
];
// Windows too small for the terminal's cells, where the lines the
// text view shows fewer of would leave room for larger ones: nudged by a
// pixel and back, the page keeps the text view, with its rows and its
// lines across the window (in 700x420 the terminal would have them beside
// it).
const tooSmall = [
  { width: 800, height: 550 },
  { width: 700, height: 420 },
  { width: 480, height: 360 },
];
for (const size of tooSmall) {
  test(`in ${size.width}x${size.height} the page keeps the text view as the window changes`, async () => {
    const { page, problems } = await openPage(chromium.browser, undefined, { beforeLoad: (p) => p.setViewport(size) });
    await waitForOpening(page);
    for (const step of [size, { ...size, height: size.height + 1 }, size]) {
      await page.setViewport(step);
      await sized(page, step);
      assert.equal(await page.evaluate(() => document.body.dataset.layout), 'text-view', JSON.stringify(step));
      const [rows, lines] = await page.evaluate(() => ['text-view-log', 'command']
        .map((id) => document.getElementById(id).getBoundingClientRect().width));
      assert.ok(rows > step.width * 0.9, `rows ${rows} px wide in ${step.width} px`);
      assert.ok(lines > step.width * 0.7, `the field's line ${lines} px wide in ${step.width} px`);
    }
    assert.deepEqual(problems, []);
    await page.close();
  });
}

// A window that changes the layout takes the keyboard with it, to the view
// shown: a screen reader stays in the game.
test('the keyboard goes with the game when the window changes its layout', async () => {
  const { page, problems } = await openPage(chromium.browser);
  await enterTheFlat(page);
  const steps = [
    { size: { width: 480, height: 360 }, layout: 'text-view', focused: 'field' },
    { size: { width: 1024, height: 720 }, layout: 'terminal', focused: 'textarea' },
  ];
  for (const step of steps) {
    await page.setViewport(step.size);
    await sized(page, step.size);
    const seen = await page.evaluate(() => ({
      layout: document.body.dataset.layout,
      focused: document.activeElement === window.hostage.term.textarea ? 'textarea' : document.activeElement.id || document.activeElement.tagName,
    }));
    assert.deepEqual(seen, { layout: step.layout, focused: step.focused });
  }
  assert.deepEqual(problems, []);
  await page.close();
});

const approaches = [
  { name: 'opened at it' },
  { name: 'from a larger window', scale: 1.4 },
  { name: 'from a smaller window', scale: 0.85 },
];
const halfLine = 'take the lamp and look at every wall of the room';
const fitAt = (page) => page.evaluate(() => ({
  fontSize: window.hostage.term.options.fontSize,
  layout: document.body.dataset.layout,
  box: document.querySelector('.xterm-screen').getBoundingClientRect().toJSON(),
}));
// The window's new size seen, and the fit done for it.
const sized = async (page, { width, height }) => {
  await page.waitForFunction((w, h) => window.innerWidth === w && window.innerHeight === h, {}, width, height);
  await nextFrame(page);
  await nextFrame(page);
};
const overflow = (page) => page.evaluate(() => {
  const root = document.documentElement;
  return { width: root.scrollWidth - root.clientWidth, height: root.scrollHeight - root.clientHeight };
});
for (const size of fitSizes) {
  test(`the terminal's fit at ${size.name} depends on the window alone`, async (t) => {
    let fresh;
    for (const way of approaches) {
      await t.test(way.name, async () => {
        const { page, problems } = await openPage(chromium.browser);
        const start = way.scale ? { width: Math.round(size.width * way.scale), height: Math.round(size.height * way.scale) } : size;
        await page.setViewport(start);
        await waitFor(page, 'the opening', atOpening);
        await sized(page, start);
        // A smaller window may show the text view: the line is typed in
        // the terminal all the same. The switch is remembered until the
        // fit is read, then forgotten for the next page.
        if (await page.evaluate(() => document.body.dataset.layout) === 'text-view') await pressInMenu(page, '#layout');
        await page.keyboard.press('Enter');
        await waitFor(page, 'the first prompt', atPrompt(firstPromptRow));
        // Long enough to take the cursor near the terminal's right edge.
        await page.keyboard.type(halfLine);
        await waitFor(page, 'the echo', (s) => s.screen[firstPromptRow] === `? ${halfLine}`);
        await page.setViewport(size);
        await sized(page, size);
        const fit = await fitAt(page);
        await page.evaluate(() => localStorage.clear());
        assert.equal(fit.layout, 'terminal');
        if (fresh === undefined) fresh = fit;
        else assert.deepEqual(fit, fresh, `${way.name} against opened at it`);
        assert.deepEqual(await overflow(page), { width: 0, height: 0 }, 'a scrollbar');
        assert.deepEqual(problems, []);
        await page.close();
      });
    }
  });
}

// Windows too small for the terminal's cells, where the page fits the
// terminal while it shows the text view: the lines it measures are those
// the terminal shows, with nothing of the text view's (the switch's check
// mark would make them taller beside the terminal in 1000x360), so the
// player's switch to the terminal gives it the fit of a page that opens on
// it, whatever size came before.
const switchedTo = [
  { width: 1000, height: 360 },
  { width: 480, height: 360 },
];
const fitWithLines = (page) => page.evaluate(() => ({
  fontSize: window.hostage.term.options.fontSize,
  layout: document.body.dataset.layout,
  aside: document.body.dataset.aside,
  box: document.querySelector('.xterm-screen').getBoundingClientRect().toJSON(),
}));
for (const size of switchedTo) {
  test(`in ${size.width}x${size.height} the terminal switched to has the fit of a page opened on it`, async () => {
    // Resized to the window, as the page may be fitted at load in the
    // terminal's layout, before it shows the text view.
    const larger = { ...size, height: size.height + 20 };
    const switched = await openPage(chromium.browser, undefined, { beforeLoad: (p) => p.setViewport(larger) });
    await waitForOpening(switched.page);
    await switched.page.setViewport(size);
    await sized(switched.page, size);
    assert.equal(await switched.page.evaluate(() => document.body.dataset.layout), 'text-view');
    await pressInMenu(switched.page, '#layout');
    await nextFrame(switched.page);
    const fit = await fitWithLines(switched.page);
    // Cells this small are no choice the page keeps: the next page is told
    // it as an older page kept it, and opens on the terminal.
    await switched.page.evaluate(() => localStorage.setItem('hostage-layout', 'terminal'));
    const opened = await openPage(chromium.browser, undefined, { beforeLoad: (p) => p.setViewport(size) });
    await waitFor(opened.page, 'the opening', atOpening);
    await nextFrame(opened.page);
    const fresh = await fitWithLines(opened.page);
    await opened.page.evaluate(() => localStorage.clear());
    assert.equal(fresh.layout, 'terminal', 'the kept choice');
    assert.deepEqual(fit, fresh);
    assert.deepEqual([...switched.problems, ...opened.problems], []);
    await switched.page.close();
    await opened.page.close();
  });
}

// Zoom as the browser does it: at 200% each CSS pixel takes two of the
// screen's, and the window holds half as many. The game's text is never
// smaller on the screen for it, in the terminal or in the text view the
// page may take instead, and the page still fits the window.
const zoomedWindows = [
  { width: 1900, height: 1200 },
  { width: 1600, height: 1200 },
  { width: 1440, height: 900 },
  { width: 1280, height: 1024 },
  { width: 1024, height: 720 },
  { width: 800, height: 600 },
];
const gameTextOnScreen = (page) => page.evaluate(() => {
  const layout = document.body.dataset.layout;
  const px = layout === 'terminal'
    ? window.hostage.term.options.fontSize
    : parseFloat(getComputedStyle(document.getElementById('text-view-log')).fontSize);
  return { layout, onScreen: px * window.devicePixelRatio };
});
for (const size of zoomedWindows) {
  test(`zoomed to 200% in ${size.width}x${size.height}, the game's text grows or keeps its size`, {
    skip: engine === 'webkit' && 'WebKit over WebDriver cannot set the pixel ratio',
  }, async () => {
    const seen = [];
    for (const zoom of [1, 2]) {
      const { page, problems } = await openPage(chromium.browser);
      const view = { width: size.width / zoom, height: size.height / zoom, deviceScaleFactor: zoom };
      await page.setViewport(view);
      await waitFor(page, 'the opening', atOpening);
      await sized(page, view);
      seen.push(await gameTextOnScreen(page));
      assert.deepEqual(await overflow(page), { width: 0, height: 0 }, `a scrollbar at ${zoom * 100}%`);
      assert.deepEqual(problems, []);
      await page.close();
    }
    const [plain, zoomed] = seen;
    assert.ok(zoomed.onScreen >= plain.onScreen, `${JSON.stringify(plain)} at 100%, ${JSON.stringify(zoomed)} at 200%`);
  });
}
