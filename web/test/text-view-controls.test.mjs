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
  // A checkbox is pressed through its label, which is the control. A
  // short menu scrolls: a control there is seen where the menu shows it.
  const menu = box(document.getElementById('options'));
  const clip = (b) => {
    const left = Math.max(b.left, menu.left);
    const top = Math.max(b.top, menu.top);
    return { left, top, right: Math.max(left, Math.min(b.right, menu.right)), bottom: Math.max(top, Math.min(b.bottom, menu.bottom)) };
  };
  const controls = [...document.querySelectorAll('button, input:not([type="checkbox"]), #reader-option')]
    .filter(shown).map((e) => ({ id: e.id, box: box(e), seen: e.closest('#options') ? clip(box(e)) : box(e) }));
  const log = document.getElementById('text-view-log');
  return {
    controls,
    log: box(log),
    lastRow: box([...log.querySelectorAll('.row')].at(-1)),
    lastRowText: [...log.querySelectorAll('.row')].at(-1).textContent,
    view: { width: document.documentElement.clientWidth, height: window.visualViewport.height },
    // Whatever the menu holds that it does not show.
    hiddenInMenu: [...document.querySelectorAll('#options :is(button, label)')].filter((e) => !shown(e)).map((e) => e.id),
    scrollWidth: document.documentElement.scrollWidth,
  };
});
// Empty where each control is at least 44x44 and 8 px from each other.
const crampedControls = ({ controls }) => {
  const faults = controls.filter((c) => c.box.width < 44 - 0.01 || c.box.height < 44 - 0.01)
    .map((c) => `${c.id} is ${c.box.width.toFixed(1)}x${c.box.height.toFixed(1)}`);
  const seen = controls.filter((c) => c.seen.bottom > c.seen.top);
  for (const [i, { id, seen: a }] of seen.entries()) {
    for (const { id: other, seen: b } of seen.slice(i + 1)) {
      const apart = Math.max(b.left - a.right, a.left - b.right, b.top - a.bottom, a.top - b.bottom);
      if (apart < 8 - 0.01) faults.push(`${id} and ${other} ${apart.toFixed(1)} px apart`);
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
        assert.deepEqual(unfolded.hiddenInMenu, [], `${moment}: the menu shows all it holds`);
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

// The player's own font size (a browser's setting), twice the usual: the
// controls grow with it, the field's row with them.
test('the controls follow the player\'s font size', { skip: mobileOnly }, async () => {
  const { page, problems, cdp, context } = await openOn(browser.browser, phone);
  await waitForTextView(page, 'the title', atTitle);
  const sizes = async () => page.evaluate(() => ['field', 'esc', 'menu']
    .map((id) => document.getElementById(id).getBoundingClientRect().height));
  const usual = await sizes();
  await cdp.send('Page.setFontSizes', { fontSizes: { standard: 32 } });
  await frames(page);
  const larger = await sizes();
  for (const [i, height] of larger.entries()) assert.ok(height >= 1.8 * usual[i], `${larger} against ${usual}`);
  assert.deepEqual(problems, []);
  await context.close();
});

// A colour's relative luminance and two colours' contrast ratio, as the
// accessibility guidelines define them, from a computed "rgb(r, g, b)".
const luminance = (color) => {
  const [r, g, b] = color.match(/[\d.]+/g).slice(0, 3).map((c) => {
    const v = Number(c) / 255;
    return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
};
const contrast = (a, b) => {
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
};
// The field's hint against its background, its border against both sides
// of it, at a prompt and at the end, where the field is disabled.
test('the field\'s hint and border are readable, and the page is dark for native controls too', async () => {
  const { page, problems } = await openPage(browser.browser, pageIn('en'));
  await page.setViewport({ width: 480, height: 600 });
  await page.waitForFunction(() => document.body.dataset.layout === 'text-view' && window.hostage?.game !== undefined);
  const colours = () => page.evaluate(() => {
    const field = document.getElementById('field');
    const style = getComputedStyle(field);
    return {
      placeholder: getComputedStyle(field, '::placeholder').color,
      background: style.backgroundColor,
      border: style.borderTopColor,
      page: getComputedStyle(document.body).backgroundColor,
      scheme: getComputedStyle(document.documentElement).colorScheme,
      hint: field.placeholder,
    };
  });
  const seen = [await colours()];
  await page.evaluate(() => window.hostage.bridge.press('\rexit\r'));
  await page.waitForFunction(() => document.body.dataset.state === 'ended');
  seen.push(await colours());
  for (const [moment, c] of [['at a prompt', seen[0]], ['at the end', seen[1]]]) {
    // WebKit computes no style of its own for the hint: it gives the
    // field's.
    if (engine !== 'webkit') assert.ok(contrast(c.placeholder, c.background) >= 4.5, `${moment}: the hint ${c.placeholder} on ${c.background}`);
    for (const side of [c.background, c.page]) assert.ok(contrast(c.border, side) >= 3, `${moment}: the border ${c.border} by ${side}`);
    assert.equal(c.scheme, 'dark');
  }
  assert.equal(seen[1].hint, words.en.endWait);
  assert.deepEqual(problems, []);
  await page.close();
});

// Scrolled back to a row, the player finds it still at the top of the
// view as a soft keyboard opens, as the phone turns and turns back; in
// the other engines, as a narrow window changes as a phone's would.
const turned = { width: phone.height, height: phone.width };
const viewChanges = engine === 'chromium' ? {
  open: () => openOn(browser.browser, phone),
  steps: [
    ['a soft keyboard up', viewport(phone, Math.round(phone.height / 2))],
    ['the keyboard down', viewport(phone)],
    ['the phone turned', viewport(turned)],
    ['turned with a keyboard up', viewport(turned, Math.round(turned.height / 2))],
    ['turned back', viewport(phone)],
  ],
} : {
  open: () => openPage(browser.browser, pageIn('ru'), { beforeLoad: (p) => p.setViewport({ width: 480, height: 800 }) }),
  steps: [
    ['the window shorter', { width: 480, height: 400 }],
    ['taller again', { width: 480, height: 800 }],
    ['wider and short', { width: 760, height: 480 }],
    ['back', { width: 480, height: 800 }],
  ],
};
test('a player who has scrolled back keeps their place as the view changes', async () => {
  const { page, problems, context } = await viewChanges.open();
  await waitForTextView(page, 'the title', atTitle);
  await page.evaluate(() => window.hostage.bridge.press(`\r${'look\r'.repeat(8)}`));
  await waitForTextView(page, 'the eighth reply', (s) => s.idle && s.wait === 'line' && s.rows.filter((row) => row === '? look').length === 8);
  // Well before the last rows, which the view cannot bring to its top;
  // once the last rows' own scroll is done.
  const readRow = 10;
  await frames(page);
  await page.evaluate((index) => document.querySelectorAll('#rows .row')[index].scrollIntoView({ block: 'start' }), readRow);
  await frames(page);
  // The first row more than a pixel of which shows.
  const topRow = () => page.evaluate(() => {
    const log = document.getElementById('text-view-log');
    const top = log.getBoundingClientRect().top;
    return [...document.querySelectorAll('#rows .row')].findIndex((row) => row.getBoundingClientRect().bottom > top + 1);
  });
  assert.equal(await topRow(), readRow);
  for (const [moment, size] of viewChanges.steps) {
    await resizeTo(page, size);
    assert.equal(await textViewState(page).then((s) => s.layout), 'text-view', moment);
    assert.equal(await topRow(), readRow, moment);
  }
  assert.deepEqual(problems, []);
  await (context ?? page).close();
});

// At a prompt a tap on the rows is for reading them, and brings up no
// soft keyboard: the field takes the keyboard only when tapped itself. A
// desktop's click on the rows still gives it the keyboard.
const pointers = [
  { name: 'a tap', press: (page, selector) => page.tap(selector), focused: false },
  { name: 'a click', press: (page, selector) => page.click(selector), focused: true },
];
for (const pointer of pointers) {
  test(`at a prompt, ${pointer.name} on the rows ${pointer.focused ? 'gives the field the keyboard' : 'opens no keyboard'}`, { skip: mobileOnly }, async () => {
    const { page, problems, context } = await openOn(browser.browser, phone);
    await waitForTextView(page, 'the title', atTitle);
    await page.focus('#field');
    await pressEnter(page);
    const before = await waitForTextView(page, 'the first prompt', atCommand(kFirstPromptRow));
    const fieldFocused = () => page.evaluate(() => document.activeElement === document.getElementById('field'));
    await page.evaluate(() => document.activeElement.blur());
    await pointer.press(page, '#text-view-log');
    await frames(page);
    assert.equal(await fieldFocused(), pointer.focused);
    await pointer.press(page, '#field');
    assert.equal(await fieldFocused(), true);
    assert.deepEqual((await textViewState(page)).rows, before.rows, 'no key given');
    assert.deepEqual(problems, []);
    await context.close();
  });
}
// (A tap at a wait for any key is the key: text-view.test.mjs.)

// Zoomed as a desktop browser zooms, to a window of 640x360 or 320x180
// CSS px at 2 or 4 screen pixels each, where the terminal's cells would
// be under 8 px: the text view, with nothing sideways and the rows most of
// the height, the menu folded or not.
const zooms = [
  // A small phone zoomed: narrower than the reflow rule's 320 CSS px.
  { window: '360x740', zoom: 2 },
  { window: '1280x720', zoom: 2 },
  { window: '1280x720', zoom: 4 },
  { window: '1920x1080', zoom: 4 },
];
for (const { window: size, zoom } of zooms) {
  test(`zoomed to ${zoom * 100}% in ${size}, the text view, nothing sideways, the rows most of the height`, {
    skip: engine === 'webkit' && 'WebKit over WebDriver cannot set the pixel ratio',
  }, async () => {
    const [width, height] = size.split('x').map(Number);
    const view = { width: width / zoom, height: height / zoom, deviceScaleFactor: zoom };
    const { page, problems } = await openPage(browser.browser, pageIn('en'), { beforeLoad: (p) => p.setViewport(view) });
    await page.waitForFunction(() => window.hostage?.game !== undefined && document.querySelectorAll('.row').length > 0);
    await page.evaluate(() => window.hostage.bridge.press('\r'));
    await page.waitForFunction(() => document.getElementById('prompt').textContent === '?');
    await frames(page);
    assert.equal(await page.evaluate(() => document.body.dataset.layout), 'text-view');
    for (const menu of ['folded', 'unfolded']) {
      if (menu === 'unfolded') await unfoldMenu(page, 'click');
      const m = await controlsShown(page);
      assert.ok(m.scrollWidth <= m.view.width, `menu ${menu}: ${m.scrollWidth} px wide in ${m.view.width}`);
      assert.ok(await page.evaluate(() => [...document.getElementById('rows').children].every((row) => row.scrollWidth <= row.clientWidth)), `menu ${menu}: a row wider than the view`);
      assert.ok(m.log.height >= 0.7 * m.view.height, `menu ${menu}: the rows ${m.log.height} px of ${m.view.height}`);
      assert.deepEqual(crampedControls(m), [], `menu ${menu}`);
      if (engine === 'chromium') await page.screenshot({ path: join(buildDir, `zoomed-${zoom * 100}-${size}-${menu}.png`) });
    }
    assert.deepEqual(problems, []);
    await page.close();
  });
}

// The menu by keyboard: reached with Tab after the field and Esc, opened
// with Enter or Space, its controls next with Tab, and closed with Esc,
// the keyboard back on its button.
test('the menu opens, is gone through and closes by keyboard', async () => {
  const { page, problems } = await openPage(browser.browser, pageIn('en'), { beforeLoad: (p) => p.setViewport({ width: 480, height: 600 }) });
  await page.waitForFunction(() => window.hostage?.game !== undefined && document.body.dataset.layout === 'text-view');
  const state = () => page.evaluate(() => ({
    focused: document.activeElement.id,
    expanded: document.getElementById('menu').getAttribute('aria-expanded'),
    shown: document.getElementById('options').checkVisibility(),
  }));
  await page.evaluate(() => document.getElementById('field').focus());
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  assert.deepEqual(await state(), { focused: 'menu', expanded: 'false', shown: false });
  await page.keyboard.press('Enter');
  assert.deepEqual(await state(), { focused: 'menu', expanded: 'true', shown: true });
  await page.keyboard.press('Tab');
  assert.deepEqual(await state(), { focused: 'layout', expanded: 'true', shown: true });
  await page.keyboard.press('Escape');
  assert.deepEqual(await state(), { focused: 'menu', expanded: 'false', shown: false });
  assert.equal(await page.evaluate(() => document.getElementById('menu').getAttribute('aria-controls')), 'options');
  assert.deepEqual(problems, []);
  await page.close();
});

// In every engine, a narrow window (a desktop's, with no phone emulated,
// and as narrow as WebKit's window goes):
// the controls large enough and apart, the menu folded or not, and the
// rows most of the height, also in a window as short as a phone's with
// its keyboard up.
test('in a narrow window the controls are large enough and apart, and the rows most of the height', async () => {
  const { page, problems } = await openPage(browser.browser, pageIn('ru'), { beforeLoad: (p) => p.setViewport({ width: 480, height: 800 }) });
  await page.waitForFunction(() => window.hostage?.game !== undefined && document.body.dataset.layout === 'text-view');
  for (const size of [{ width: 480, height: 800 }, { width: 480, height: 400 }]) {
    await resizeTo(page, size);
    for (const menu of ['folded', 'unfolded']) {
      if (menu === 'unfolded') await unfoldMenu(page, 'click');
      const m = await controlsShown(page);
      const moment = `${size.width}x${size.height}, the menu ${menu}`;
      assert.deepEqual(crampedControls(m), [], moment);
      if (menu === 'unfolded') assert.deepEqual(m.hiddenInMenu, [], moment);
      assert.ok(m.scrollWidth <= m.view.width, `${moment}: ${m.scrollWidth} px wide`);
      assert.ok(m.log.height >= 0.7 * m.view.height, `${moment}: the rows ${m.log.height} px of ${m.view.height}`);
    }
    await page.keyboard.press('Escape');
  }
  assert.deepEqual(problems, []);
  await page.close();
});
