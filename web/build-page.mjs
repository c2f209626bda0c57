// Puts the page together as one file: the page's own HTML, CSS and script,
// the terminal emulator and the game (its WebAssembly already inside its glue).
// Usage: node build-page.mjs GAME_JS OUTPUT_HTML
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const [gameJs, output] = process.argv.slice(2);
if (!gameJs || !output) {
  console.error('usage: node build-page.mjs GAME_JS OUTPUT_HTML');
  process.exit(2);
}

const read = (path) => readFileSync(path, 'utf8');
const xterm = join(here, 'node_modules', '@xterm', 'xterm');
// A source map would be one more file to fetch.
const withoutSourceMap = (js) => js.replace(/\n?\/\/# sourceMappingURL=\S+\s*$/, '\n');
const parts = {
  XTERM_CSS: read(join(xterm, 'css', 'xterm.css')),
  PAGE_CSS: read(join(here, 'page.css')),
  XTERM_JS: withoutSourceMap(read(join(xterm, 'lib', 'xterm.js'))),
  GAME_JS: read(gameJs),
  PAGE_JS: read(join(here, 'page.js')),
};

let html = read(join(here, 'page.html'));
for (const [name, text] of Object.entries(parts)) {
  if (/<\/(script|style)/i.test(text)) throw new Error(`${name} would close its element early`);
  const marker = `/*${name}*/`;
  if (!html.includes(marker)) throw new Error(`page.html has no ${marker}`);
  html = html.replace(marker, () => text);
}
writeFileSync(output, html);
