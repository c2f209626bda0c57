// The text view's rows on a narrow screen: a paragraph's rows joined, for
// the browser to break once; a spaced title broken only between its words;
// help's columns and the signature's indent kept; and the rows as the
// screen's where the view is 80 columns wide. Chromium as phones show the
// page (mobile emulation), Firefox and WebKit in a narrow window.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { buildDir, engine, launch, openPage, pageIn } from './browser.mjs';
import { languages, scenarios } from './game-page.mjs';
import { atTitle, openOn, viewport, waitForTextView } from './text-view-page.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

const phones = [
  { width: 360, height: 740 },
  { width: 390, height: 844 },
  { width: 412, height: 915 },
];
// Chromium emulates the phones, and zoom as a narrower page drawn larger.
const sizes = engine === 'chromium'
  ? phones.flatMap((phone) => [1, 2].map((zoom) => ({ ...phone, zoom })))
  : [{ width: 360, height: 740, zoom: 1 }, { width: 390, height: 844, zoom: 1 }];
const sizeName = ({ width, height, zoom }) => `${width}x${height}${zoom > 1 ? ` at ${zoom * 100}%` : ''}`;

const setSize = async (page, { width, height, zoom }) => {
  const css = { width: Math.round(width / zoom), height: Math.round(height / zoom) };
  await page.setViewport(engine === 'chromium' ? { ...viewport(css), deviceScaleFactor: 2 * zoom } : css);
  // Laid out again at the new size.
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
};

// How the rows are laid out: of the rows the player reads (a paragraph is
// one), how many wrap and how many of those end in a line under 35% of the
// width; within paragraphs, how many of the screen's row breaks are kept
// (the next row starts a new line though its first word had room on the
// last one) and how many rows start on a line of their own.
const layoutOfRows = () => {
  const box = document.getElementById('rows');
  const { left } = box.getBoundingClientRect();
  const width = box.clientWidth;
  const rects = (node) => {
    const range = document.createRange();
    range.selectNodeContents(node);
    return [...range.getClientRects()].filter((rect) => rect.width > 0);
  };
  const lines = (node) => {
    const byTop = new Map();
    for (const rect of rects(node)) {
      const top = Math.round(rect.top);
      const line = byTop.get(top) ?? { top: rect.top, bottom: rect.bottom, right: rect.right };
      line.right = Math.max(line.right, rect.right);
      byTop.set(top, line);
    }
    return [...byTop.values()].sort((a, b) => a.top - b.top);
  };
  let read = 0;
  let wrapped = 0;
  let stubs = 0;
  for (const block of box.children) {
    const shown = lines(block);
    if (shown.length === 0) continue;
    ++read;
    if (shown.length === 1) continue;
    ++wrapped;
    if (shown.at(-1).right - left < 0.35 * width) ++stubs;
  }
  let breaks = 0;
  let kept = 0;
  let ownLines = 0;
  for (const paragraph of box.querySelectorAll('.paragraph')) {
    const rows = [...paragraph.querySelectorAll('.row')];
    for (let i = 1; i < rows.length; ++i) {
      ++breaks;
      const end = lines(rows[i - 1]).at(-1);
      const start = lines(rows[i])[0];
      if (start.top < end.bottom - 1) continue;
      ++ownLines;
      const text = rows[i].firstChild;
      const word = document.createRange();
      const blank = text.data.indexOf(' ');
      word.setStart(text, 0);
      word.setEnd(text, blank === -1 ? text.data.length : blank);
      const room = left + width - end.right;
      const needed = word.getBoundingClientRect().width * (1 + 1 / word.toString().length);
      if (needed <= room) ++kept;
    }
  }
  return { read, wrapped, stubs, breaks, kept, ownLines, paragraphs: box.querySelectorAll('.paragraph').length };
};

// Each word of the spaced title: on how many lines, and whether it stays
// inside its row.
const titleWords = () => {
  const row = document.querySelector('#rows .row');
  const { left, right } = row.getBoundingClientRect();
  return [...row.querySelectorAll('.word')].map((word) => {
    const rects = [...word.getClientRects()];
    return {
      word: word.textContent,
      lines: new Set(rects.map((rect) => Math.round(rect.top))).size,
      inside: rects.every((rect) => rect.left >= left - 0.5 && rect.right <= right + 0.5),
    };
  });
};

// Where a row's text stands in it: its blanks before and after, as shares
// of the row's width, and on how many lines.
const placeOf = (text) => {
  const row = [...document.querySelectorAll('#rows .row')].find((element) => element.textContent === text);
  if (!row) return null;
  const range = document.createRange();
  range.selectNodeContents(row);
  const lead = row.querySelector('.lead');
  if (lead) range.setStartAfter(lead);
  const shown = range.getBoundingClientRect();
  const box = row.getBoundingClientRect();
  return {
    left: shown.left - box.left,
    right: box.right - shown.right,
    lines: new Set([...range.getClientRects()].map((rect) => Math.round(rect.top))).size,
    inParagraph: row.closest('.paragraph') !== null,
  };
};

const standalone = (text) => {
  const row = [...document.querySelectorAll('#rows > .row')].find((element) => element.textContent === text);
  return row !== undefined;
};

for (const language of languages) {
  const walkthrough = scenarios().find((t) => t.name === 'walkthrough' && t.language === language);
  const withHelp = scenarios().find((t) => t.name === 'help_and_inventory' && t.language === language);
  const helpRows = withHelp.rows.filter((row) => / {2}- {2}/.test(row));
  const [signature, address] = walkthrough.rows.slice(-2);
  const introduction = walkthrough.rows.slice(2, walkthrough.rows.indexOf('', 2));

  test(`a won game in ${language} with help asked for, at ${sizes.map(sizeName).join(', ')}: paragraphs flow, the title breaks between words, help and the signature keep their blanks`, async () => {
    const first = { ...sizes.find((size) => size.width === 390), zoom: 1 };
    const { page, problems, context } = engine === 'chromium'
      ? await openOn(browser.browser, first, pageIn(language))
      : await openPage(browser.browser, pageIn(language));
    if (engine !== 'chromium') await setSize(page, first);
    await waitForTextView(page, 'the title', atTitle);
    // The walkthrough with help asked for at the first prompt, as keys.
    const [introductionKey, ...commands] = walkthrough.keys;
    const keys = [introductionKey, 'help', ...commands].map((line) => `${line}\r`).join('');
    await page.evaluate((all) => window.hostage.bridge.press(all), keys);
    await waitForTextView(page, 'the end of the game', (s) => s.state === 'ended', 30000);

    for (const size of sizes) {
      await setSize(page, size);
      const name = sizeName(size);
      const shot = `paragraphs-${engine}-${language}-${size.width}x${size.height}${size.zoom > 1 ? '-zoomed' : ''}`;
      await page.screenshot({ path: join(buildDir, `${shot}-end.png`) });
      const flow = await page.evaluate(layoutOfRows);
      console.log(`${engine} ${language} ${name}: ${JSON.stringify(flow)}`);
      assert.ok(flow.paragraphs > 0 && flow.breaks > 0, `${name}: no paragraphs`);
      assert.equal(flow.kept, 0, `${name}: paragraph row breaks kept ${JSON.stringify(flow)}`);
      assert.equal(await page.evaluate(placeOf, introduction[0]).then((p) => p?.inParagraph), true, `${name}: the introduction`);
      for (const row of helpRows) assert.ok(await page.evaluate(standalone, row), `${name}: help's row [${row}] as it stands`);
      // The indent narrows with the view, and gives way to the text where
      // the text alone is wider (zoomed in on a small phone).
      for (const row of [signature, address]) {
        const place = await page.evaluate(placeOf, row);
        const lead = row.length - row.trimStart().length;
        const share = lead / (80 - row.trimStart().length);
        const indented = place?.lines === 1 && place.left > 0 && Math.abs(place.left / (place.left + place.right) - share) < 0.1;
        assert.ok(indented || (size.zoom > 1 && place?.left === 0), `${name}: [${row.trim()}] at ${JSON.stringify(place)}`);
      }
      await page.evaluate(() => document.querySelector('#rows .row').scrollIntoView({ block: 'start' }));
      const words = await page.evaluate(titleWords);
      await page.screenshot({ path: join(buildDir, `${shot}-top.png`) });
      assert.ok(words.length > 1, `${name}: the title's words ${JSON.stringify(words)}`);
      for (const word of words) assert.ok(word.lines === 1 && word.inside, `${name}: the title's word ${JSON.stringify(word)}`);
    }

    // As wide as the screen, a paragraph's rows are the screen's rows.
    if (engine === 'chromium') {
      await setSize(page, { width: 844, height: 390, zoom: 1 });
      const wide = await page.evaluate(layoutOfRows);
      await page.screenshot({ path: join(buildDir, `paragraphs-${engine}-${language}-844x390-end.png`) });
      assert.ok(wide.breaks > 0 && wide.ownLines === wide.breaks, `844x390: ${JSON.stringify(wide)}`);
    }
    assert.deepEqual(problems, []);
    await (context ?? page).close();
  });
}
