// Puts the page together as one file: the page's own HTML, CSS and scripts,
// the terminal emulator and the game (its WebAssembly already inside its glue).
// Usage: node build-page.mjs GAME_JS OUTPUT_HTML
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { emulator, pageJs, webDir } from './page-parts.mjs';

const [gameJs, output] = process.argv.slice(2);
if (!gameJs || !output) {
  console.error('usage: node build-page.mjs GAME_JS OUTPUT_HTML');
  process.exit(2);
}

const read = (path) => readFileSync(path, 'utf8');
const xterm = emulator();
const parts = {
  XTERM_CSS: xterm.css,
  PAGE_CSS: read(join(webDir, 'page.css')),
  XTERM_JS: xterm.js,
  GAME_JS: read(gameJs),
  PAGE_JS: pageJs(),
};

let html = read(join(webDir, 'page.html'));
for (const [name, text] of Object.entries(parts)) {
  if (/<\/(script|style)/i.test(text)) throw new Error(`${name} would close its element early`);
  const marker = `/*${name}*/`;
  if (!html.includes(marker)) throw new Error(`page.html has no ${marker}`);
  html = html.replace(marker, () => text);
}
writeFileSync(output, html);
