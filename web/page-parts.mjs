// The parts the page is made of, read from their files: the terminal
// emulator from npm, and the page's own scripts in the order they run.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

export const webDir = dirname(fileURLToPath(import.meta.url));
const read = (path) => readFileSync(path, 'utf8');
const xtermDir = join(webDir, 'node_modules', '@xterm', 'xterm');

// The emulator's script and style sheet; its source map would be one more
// file to fetch.
export const emulator = () => ({
  js: read(join(xtermDir, 'lib', 'xterm.js')).replace(/\n?\/\/# sourceMappingURL=\S+\s*$/, '\n'),
  css: read(join(xtermDir, 'css', 'xterm.css')),
});

export const terminalOptionsJs = () => read(join(webDir, 'terminal-options.js'));

// The page's scripts, each a classic script run in this order.
export const pageScripts = ['terminal-options.js', 'bridge.js', 'language.js', 'transcript.js', 'layout.js', 'keyboard.js', 'page.js'];
export const pageJs = () => pageScripts.map((name) => read(join(webDir, name))).join('\n');
