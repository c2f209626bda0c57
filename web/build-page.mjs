// Puts the page together as one file: the page's own HTML and CSS, and
// its scripts bundled with the game. The game's WebAssembly, which its
// glue holds as a data: URI, goes in gzipped as a module of its own
// (compile.js unpacks it), and so does the terminal emulator's script with
// its style sheet (emulator.js). The game's opening rows, in both
// languages, are in the page as the text view shows them (the game run
// here, up to its first wait), so that they stand before the game has
// loaded. With DEPFILE, writes there every file the page was made from.
// Usage: node build-page.mjs GAME_JS OUTPUT_HTML [DEPFILE]
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gunzipSync } from 'node:zlib';
import { words } from './language.js';
import { openingRows } from './opening.mjs';
import { bundle, emulatorCssFile, emulatorScript, gameParts, minifiedCss, packed, webDir } from './page-parts.mjs';
import { rowHtml } from './row-html.js';
import { describeRows } from './rows.js';
import { terminalOptions } from './terminal-options.js';

const [gameJs, output, depfile] = process.argv.slice(2);
if (!gameJs || !output) {
  console.error('usage: node build-page.mjs GAME_JS OUTPUT_HTML [DEPFILE]');
  process.exit(2);
}

const read = (path) => readFileSync(path, 'utf8');
const game = await gameParts(read(gameJs));
// The emulator's script, packed as the game's wasm is.
const emulator = await emulatorScript();
const { js, inputs } = await bundle({
  entry: 'page.js',
  // Run by start.js, from the page's text of it.
  format: 'iife',
  modules: {
    // The glue is given the compiled module (page.js), so it never looks here.
    'hostage-game': game.glue,
    'hostage-wasm': `export default '${game.wasmGzipBase64}';`,
    'hostage-emulator': `export default '${await packed(Buffer.from(emulator.js))}';`,
    // The game's build, which a kept game is played again in only if it is
    // the same: another build may take the same keys elsewhere.
    'hostage-build': `export default '${createHash('sha256').update(game.glue).update(game.wasmGzipBase64).digest('base64').slice(0, 16)}';`,
  },
});
const firstFit = await bundle({ entry: 'first-fit.js', format: 'iife' });
const start = await bundle({ entry: 'start.js', format: 'iife' });
const wasm = gunzipSync(Buffer.from(game.wasmGzipBase64, 'base64'));
let opening = '';
for (const language of Object.keys(words)) {
  const rows = await openingRows({ glue: game.glue, wasm, language });
  const { rows: described, held } = describeRows(rows);
  if (held.length > 0) throw new Error(`the game's opening in ${language} waits with a paragraph unfinished`);
  opening += `<div class="opening" lang="${language}">${described.map(rowHtml).join('')}</div>`;
}

// The page's words, Russian as the page starts; with scripts off the page
// cannot tell which language to speak, and says it in both.
const escapeHtml = (text) => text.replace(/[&<>"]/g, (c) => `&#${c.charCodeAt(0)};`);
const noScript = Object.entries(words).map(([language, { noScript: text }]) => `<p class="notice" lang="${language}">${escapeHtml(text)}</p>`).join('');
const parts = {
  PAGE_CSS: minifiedCss(read(join(webDir, 'page.css')).replace('/*FONT_FAMILY*/', () => terminalOptions.fontFamily)),
  PAGE_JS: js,
  FIRST_FIT_JS: firstFit.js,
  START_JS: start.js,
  NOSCRIPT: noScript,
  // ASCII, and nothing that could end its element.
  PAGE_WORDS: JSON.stringify(words).replace(/[^\x20-\x7e]|</g, (c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`),
};

let html = read(join(webDir, 'page.html'));
for (const [name, text] of Object.entries(parts)) {
  if (/<\/(script|style)/i.test(text)) throw new Error(`${name} would close its element early`);
  const marker = `/*${name}*/`;
  if (!html.includes(marker)) throw new Error(`page.html has no ${marker}`);
  html = html.replace(marker, () => text);
}
// The words of the Russian page as it starts; how-to holds markup.
html = html.replace(/\{\{(\w+)\}\}/g, (_, name) => {
  const text = words.ru[name];
  if (text === undefined) throw new Error(`page.html asks for {{${name}}}, which language.js lacks`);
  return name === 'how' ? text : escapeHtml(text);
});
// After the words, as the game's texts are not the page's.
if (!html.includes('/*OPENING_ROWS*/')) throw new Error('page.html has no /*OPENING_ROWS*/');
html = html.replace('/*OPENING_ROWS*/', () => opening);
if (html.includes('/*FONT_FAMILY*/')) throw new Error('page.css has its font family twice');
// The policy lets run the page's own script and no other: by the hash of
// its text as the browser reads it (the HTML parser makes every CR LF or
// lone CR a LF).
const hashesMarker = '/*SCRIPT_HASHES*/';
if (!html.includes(hashesMarker)) throw new Error(`page.html has no ${hashesMarker}`);
// The page's script, kept as text (text/plain) until start.js runs it from
// that text, has its hash there too, and so has the emulator's script, run
// from its text when unpacked.
const scripts = [...html.matchAll(/<script[^>]*>([\s\S]*?)<\/script>/g)].map(([, text]) => text.replace(/\r\n?/g, '\n'));
const hashes = [...scripts, emulator.js].map((text) => `'sha256-${createHash('sha256').update(text).digest('base64')}'`);
html = html.replace(hashesMarker, () => hashes.join(' '));
// Every letter beyond ASCII as a character reference (the scripts and
// style sheets escape their own): a browser decodes a file of ASCII and
// scans it many times faster, which a phone's start waits for.
html = html.replace(/<(script|style)[^>]*>[\s\S]*?<\/\1>|[^\0-\x7f]/gu, (found) => {
  if (!found.startsWith('<')) return `&#${found.codePointAt(0)};`;
  if (/[^\0-\x7f]/.test(found)) throw new Error(`a script or style sheet of the page has letters beyond ASCII: ${found.slice(0, 60)}`);
  return found;
});
writeFileSync(output, html);

if (depfile) {
  const sources = [...new Set([
    ...inputs,
    ...firstFit.inputs,
    ...start.inputs,
    ...emulator.inputs,
    gameJs,
    emulatorCssFile,
    ...['page.html', 'page.css', 'page-parts.mjs', 'opening.mjs', 'rows.js', 'row-html.js', 'language.js', 'terminal-options.js'].map((name) => join(webDir, name)),
    fileURLToPath(import.meta.url),
  ])];
  const escape = (path) => path.replace(/[ #\\]/g, '\\$&').replace(/\$/g, '$$$$');
  writeFileSync(depfile, `${escape(output)}: ${sources.map(escape).join(' \\\n  ')}\n`);
}
