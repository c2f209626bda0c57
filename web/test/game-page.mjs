// The game's page as a player sees it: the terminal's rows, scrollback
// first, its cursor and modes, and keys typed through its keyboard.
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildDir } from './browser.mjs';

export const dataDir = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'tests', 'data');

// The contact address is chosen when the page's build is configured.
const contactEmail = (() => {
  const cache = readFileSync(join(buildDir, 'CMakeCache.txt'), 'utf8');
  return /^HOSTAGE_CONTACT_EMAIL:STRING=(.*)$/m.exec(cache)[1];
})();

// A file of tests/data, one row a line.
export function readFixture(name) {
  const lines = readFileSync(join(dataDir, name), 'utf8').split('\n');
  if (lines.at(-1) === '') lines.pop();
  return lines.map((line) => line.replace('@CONTACT_EMAIL@', contactEmail));
}

// Every scenario in tests/data, in each language: NAME.keys, a line "# what
// it shows", then one command a line (an empty line is a key that ends a
// wait without a prompt), and NAME.expected (Russian) or NAME.en.expected
// (English), every row the player reads.
export const languages = ['ru', 'en'];
export function scenarios() {
  return readdirSync(dataDir)
    .filter((file) => file.endsWith('.keys'))
    .sort()
    .map((file) => {
      const name = file.slice(0, -'.keys'.length);
      const [description, ...keys] = readFixture(file);
      if (!description.startsWith('# ')) throw new Error(`${file} does not start with a line "# what it shows"`);
      return languages.map((language) => ({
        name,
        language,
        description: description.slice(2),
        keys,
        rows: readFixture(language === 'ru' ? `${name}.expected` : `${name}.${language}.expected`),
      }));
    })
    .flat();
}

const walkthrough = () => scenarios().find((t) => t.name === 'walkthrough' && t.language === 'ru');
// The walkthrough's commands, without the keys that end the two waits.
export const walkthroughCommands = () => walkthrough().keys.filter((line) => line !== '');
// The row of the first prompt, the Entrance's, as every scenario has it.
export const firstPromptRow = walkthrough().rows.findIndex((row) => row.startsWith('? '));

// The terminal's state: `history` is every row up to the cursor's, the
// scrollback's first; `screen` the 25 rows shown.
export function terminalState(page) {
  return page.evaluate(() => {
    // Before the page's script has run, and before the terminal is first
    // shown, there is no emulator: a blank screen.
    const term = window.hostage?.term;
    if (!term) {
      return {
        history: [], screen: Array(25).fill(''), cursor: { row: 0, column: 0 }, cursorVisible: false,
        autowrap: true, scrollRegion: [0, 24], state: document.body.dataset.state, status: window.hostage?.status,
      };
    }
    const buffer = term.buffer.active;
    // Blanks at the end dropped, as a terminal's row is read.
    const text = (index) => (buffer.getLine(index)?.translateToString(true) ?? '').replace(/ +$/, '');
    const history = [];
    for (let i = 0; i <= buffer.baseY + buffer.cursorY; ++i) history.push(text(i));
    const screen = [];
    for (let i = 0; i < term.rows; ++i) screen.push(text(buffer.baseY + i));
    // The emulator's private state, read here and nowhere else: its public
    // interface tells neither whether the cursor is hidden nor the scroll
    // region.
    const core = term._core;
    const cursorVisible = !core.coreService.isCursorHidden;
    const scrollRegion = [core.buffer.scrollTop, core.buffer.scrollBottom];
    return {
      history,
      screen,
      cursor: { row: buffer.cursorY, column: buffer.cursorX },
      cursorVisible,
      autowrap: term.modes.wraparoundMode,
      scrollRegion,
      state: document.body.dataset.state,
      status: window.hostage.status,
    };
  });
}

// Polls `check` on the terminal's state until it holds, or fails with what
// was last seen.
export async function waitFor(page, what, check, timeoutMs = 10000) {
  const until = Date.now() + timeoutMs;
  let seen;
  for (;;) {
    seen = await terminalState(page);
    if (check(seen)) return seen;
    if (Date.now() > until) {
      throw new Error(`timed out waiting for ${what}; the screen:\n${seen.screen.join('\n')}\n${JSON.stringify({ ...seen, history: undefined, screen: undefined })}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 5));
  }
}

// Waiting for a command on the scenario's row `index`: "? " and the
// cursor shown after it.
export const atPrompt = (index) => (s) =>
  s.cursorVisible && s.cursor.column === 2 && s.history.length - 1 === index && s.history[index] === '?';

// The rows of a fresh game's first screen, once the page has loaded, in
// either language.
export const titles = { ru: 'З А Л О Ж Н И К', en: 'H O S T A G E' };
export const atOpening = (s) =>
  Object.values(titles).some((title) => s.screen[0].includes(title)) && s.state === 'playing' && s.cursor.row > 0;

// The game at its opening, waiting for any key, in either view: the text
// view's form says so whichever is shown, and the terminal's emulator is
// not there until the terminal is first shown.
export const waitForOpening = (page) => page.waitForFunction(() => {
  const form = document.getElementById('command');
  return document.body.dataset.state === 'playing' && form.dataset.wait === 'key' && form.dataset.idle === 'true';
}, { polling: 10 });

// From the opening, past the wait for any key, to the Entrance's first
// prompt.
export async function enterTheFlat(page) {
  await waitFor(page, 'the opening', atOpening);
  await page.keyboard.press('Enter');
  await waitFor(page, 'the first prompt', atPrompt(firstPromptRow));
}

export const settle = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The first row that differs, rather than two long lists.
export function firstDifference(expected, shown) {
  const length = Math.max(expected.length, shown.length);
  for (let i = 0; i < length; ++i) {
    if (expected[i] !== shown[i]) return `row ${i}: expected ${JSON.stringify(expected[i])}, shown ${JSON.stringify(shown[i])}`;
  }
  return null;
}

// Key by key, each one's echo awaited, then Enter.
export async function typeCommand(page, command) {
  const start = await terminalState(page);
  const row = start.cursor.row;
  for (let typed = 1; typed <= command.length; ++typed) {
    await page.keyboard.type(command[typed - 1]);
    const echo = `? ${command.slice(0, typed)}`.trimEnd();
    await waitFor(page, `the echo of '${command.slice(0, typed)}'`, (s) => s.screen[row] === echo && s.cursor.column === 2 + typed);
  }
  await page.keyboard.press('Enter');
}
