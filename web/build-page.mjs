// Puts the page together as one file: the page's own HTML, CSS and scripts,
// the terminal emulator and the game. The game's WebAssembly, which its glue
// holds as a data: URI, moves to a script of its own at the top of the page,
// so that it compiles while everything else loads instead of being fetched
// from that URI once the glue runs.
// Usage: node build-page.mjs GAME_JS OUTPUT_HTML
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { runInNewContext } from 'node:vm';
import { emulator, pageJs, webDir } from './page-parts.mjs';

const [gameJs, output] = process.argv.slice(2);
if (!gameJs || !output) {
  console.error('usage: node build-page.mjs GAME_JS OUTPUT_HTML');
  process.exit(2);
}

const read = (path) => readFileSync(path, 'utf8');
const xterm = emulator();
const glue = read(gameJs);
const wasmUris = [...glue.matchAll(/"data:application\/octet-stream;base64,([A-Za-z0-9+/]+={0,2})"/g)];
if (wasmUris.length !== 1) throw new Error(`${gameJs} holds ${wasmUris.length} WebAssembly data: URIs, not one`);
const [[wasmUri, wasmBase64]] = wasmUris;
const compileMarker = "'/*WASM_BASE64*/'";
const compileJs = read(join(webDir, 'compile.js'));
if (!compileJs.includes(compileMarker)) throw new Error(`compile.js has no ${compileMarker}`);
// The page's words, from the script that holds them; with scripts off the
// page cannot tell which language to speak, and says it in both.
const { words } = runInNewContext(`${read(join(webDir, 'language.js'))}\nhostageLanguage`);
const escapeHtml = (text) => text.replace(/[&<>"]/g, (c) => `&#${c.charCodeAt(0)};`);
const noScript = Object.entries(words).map(([language, { noScript: text }]) => `<p class="notice" lang="${language}">${escapeHtml(text)}</p>`).join('');
const parts = {
  COMPILE_JS: compileJs.replace(compileMarker, () => `'${wasmBase64}'`),
  XTERM_CSS: xterm.css,
  PAGE_CSS: read(join(webDir, 'page.css')),
  XTERM_JS: xterm.js,
  // The glue is given the compiled module (page.js), so it never looks here.
  GAME_JS: glue.replace(wasmUri, '""'),
  PAGE_JS: pageJs(),
  NOSCRIPT: noScript,
};

let html = read(join(webDir, 'page.html'));
for (const [name, text] of Object.entries(parts)) {
  if (/<\/(script|style)/i.test(text)) throw new Error(`${name} would close its element early`);
  const marker = `/*${name}*/`;
  if (!html.includes(marker)) throw new Error(`page.html has no ${marker}`);
  html = html.replace(marker, () => text);
}
// The policy lets run the page's own scripts and no other: each by the hash
// of its text as the browser reads it (the HTML parser makes every CR LF or
// lone CR a LF).
const hashesMarker = '/*SCRIPT_HASHES*/';
if (!html.includes(hashesMarker)) throw new Error(`page.html has no ${hashesMarker}`);
const hashes = [...html.matchAll(/<script>([\s\S]*?)<\/script>/g)].map(([, text]) =>
  `'sha256-${createHash('sha256').update(text.replace(/\r\n?/g, '\n')).digest('base64')}'`);
html = html.replace(hashesMarker, () => hashes.join(' '));
writeFileSync(output, html);
