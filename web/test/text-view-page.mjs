// The game's page on a phone or a tablet, as Chromium's mobile emulation
// makes one: its text view, the command field, and keys given to the field
// as a soft keyboard gives them.
import { openPage, pageScriptRan } from './browser.mjs';
import { titles } from './game-page.mjs';

export const devices = [
  { name: 'a small phone', width: 360, height: 740 },
  { name: 'a phone', width: 390, height: 844 },
  { name: 'a large phone', width: 412, height: 915 },
  { name: 'a phone on its side', width: 844, height: 390 },
  { name: 'a tablet', width: 768, height: 1024 },
];
export const phone = devices[1];

// Through puppeteer, which then takes its screenshots at this size too.
export const viewport = (device, height = device.height) => ({
  width: device.width, height, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
});

// A tab of its own (nothing remembered from another test) as `device`
// shows it: a touch screen with the browser's mobile viewport; the Russian
// page unless `url` asks for another.
export async function openOn(browser, device, url = undefined) {
  const context = await browser.createBrowserContext();
  const opened = await openPage(context, url);
  const { page } = opened;
  const cdp = await page.createCDPSession();
  await page.setViewport(viewport(device));
  await page.reload();
  await pageScriptRan(page);
  return { ...opened, cdp, context };
}

// What the page's text view shows: its rows, the prompt beside the field,
// which kind of wait the game is in and whether it waits now.
export function textViewState(page) {
  return page.evaluate(() => {
    const form = document.getElementById('command');
    return {
      rows: [...document.querySelectorAll('#text-view-log .row')].map((row) => row.textContent),
      prompt: document.getElementById('prompt').textContent,
      field: document.getElementById('field').value,
      wait: form.dataset.wait,
      idle: form.dataset.idle === 'true',
      layout: document.body.dataset.layout,
      state: document.body.dataset.state,
      status: window.hostage?.status,
    };
  });
}

// The words the text view's rows show, as the page lays them out (a
// paragraph's rows joined or not), and the words of the screen's `rows`.
export const shownWords = (page) => page.evaluate(() => document.getElementById('rows').innerText.split(/\s+/).filter(Boolean));
export const wordsOf = (rows) => rows.join(' ').split(/\s+/).filter(Boolean);

export async function waitForTextView(page, what, check, timeoutMs = 10000) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const seen = await textViewState(page);
    if (check(seen)) return seen;
    if (Date.now() > until) {
      throw new Error(`timed out waiting for ${what}; the last rows:\n${seen.rows.slice(-8).join('\n')}\n${JSON.stringify({ ...seen, rows: seen.rows.length })}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 5));
  }
}

// The game waits for any key, or for a command after `rows` rows.
export const atKeyWait = (s) => s.idle && s.wait === 'key' && s.state === 'playing';
export const atCommand = (rows) => (s) => s.idle && s.wait === 'line' && s.rows.length === rows;
export const atTitle = (s) => s.rows.some((row) => Object.values(titles).some((title) => row.includes(title)));

// Text into the field as a desktop or an on-screen keyboard commits it.
export const insertText = (cdp, text) => cdp.send('Input.insertText', { text });

// Text into the field as an Android keyboard sends it: each word composed
// letter by letter (a keydown with keyCode 229 before each change, the
// composition growing, then committed), the spaces between committed alone.
export async function composeText(cdp, text) {
  const unidentified = async (type) => cdp.send('Input.dispatchKeyEvent', {
    type, key: 'Unidentified', code: '', windowsVirtualKeyCode: 229, nativeVirtualKeyCode: 229,
  });
  for (const piece of text.split(/( )/)) {
    if (piece === '') continue;
    if (piece !== ' ') {
      for (let length = 1; length <= piece.length; ++length) {
        await unidentified('rawKeyDown');
        await cdp.send('Input.imeSetComposition', { text: piece.slice(0, length), selectionStart: length, selectionEnd: length });
        await unidentified('keyUp');
      }
    }
    await unidentified('rawKeyDown');
    await insertText(cdp, piece);
    await unidentified('keyUp');
  }
}

// Enter on the field as a soft keyboard's Enter key gives it.
export const pressEnter = (page) => page.keyboard.press('Enter');

// A press on one of the page's seldom used controls (`selector`: the
// layout switch, the language, the screen-reader option), the text view's
// menu unfolded first where it folds them; `how`: 'click' or 'tap'.
export async function pressInMenu(page, selector, how = 'click') {
  const folded = await page.evaluate(() => {
    const menu = document.getElementById('menu');
    return menu.checkVisibility() && menu.getAttribute('aria-expanded') === 'false';
  });
  if (folded) await page[how]('#menu');
  await page[how](selector);
}
