// What the page and the bench's reference pages are made of: scripts
// bundled with what they import (the terminal emulator's ES module among
// them) by esbuild, and the emulator's style sheet.
import { readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipAsync } from '@gfx/zopfli';
import { build, transformSync } from 'esbuild';

export const webDir = dirname(fileURLToPath(import.meta.url));
export const emulatorCssFile = join(webDir, 'node_modules', '@xterm', 'xterm', 'css', 'xterm.css');
// A style sheet minified, as the scripts are, and in ASCII (see bundle).
export const minifiedCss = (css) => transformSync(css, { loader: 'css', minify: true, charset: 'ascii', logLevel: 'warning' }).code;
export const emulatorCss = () => minifiedCss(readFileSync(emulatorCssFile, 'utf8'));

// Bytes as the page carries those it unpacks (unpack.js): gzipped, as
// base64. Zopfli's gzip, a twentieth smaller than zlib's best, keeps the
// page's own gzip within its weight, as base64 gzips no further.
export const packed = async (bytes) => Buffer.from(await gzipAsync(bytes, { numiterations: 15 })).toString('base64');

// The game's glue without the WebAssembly it holds as a data: URI, and that
// WebAssembly packed: the two the page carries.
export async function gameParts(glue) {
  const uris = [...glue.matchAll(/"data:application\/octet-stream;base64,([A-Za-z0-9+/]+={0,2})"/g)];
  if (uris.length !== 1) throw new Error(`the game's glue holds ${uris.length} WebAssembly data: URIs, not one`);
  const [[uri, base64]] = uris;
  return {
    glue: glue.replace(uri, '""'),
    wasmGzipBase64: await packed(Buffer.from(base64, 'base64')),
  };
}

// The emulator's script with its style sheet, as the page runs it when the
// terminal is first wanted (emulator.js): its text and the files it was
// made from.
export const emulatorScript = () => bundle({
  entry: 'emulator-script.js',
  format: 'iife',
  modules: { 'hostage-emulator-css': `export default ${JSON.stringify(emulatorCss())};` },
});

// One minified ES module of `entry` (a file of web/) or of `source` (a
// script's text, its imports read from web/), with what they import;
// `modules` names modules made at build time, each by its text; `format`
// 'iife' makes a classic script (where import.meta.url is undefined). Gives the script and every file it was
// made from.
export async function bundle({ entry, source, modules = {}, format = 'esm' }) {
  const made = {
    name: 'made',
    setup(build) {
      build.onResolve({ filter: /.*/ }, ({ path }) => (Object.hasOwn(modules, path) ? { path, namespace: 'made' } : undefined));
      build.onLoad({ filter: /.*/, namespace: 'made' }, ({ path }) => ({ contents: modules[path], loader: 'js' }));
    },
  };
  const result = await build({
    ...(entry ? { entryPoints: [join(webDir, entry)] } : { stdin: { contents: source, resolveDir: webDir } }),
    absWorkingDir: webDir,
    bundle: true,
    format,
    ...(format === 'iife' ? { define: { 'import.meta.url': 'undefined' } } : {}),
    minify: true,
    // Letters beyond ASCII escaped: a page all of ASCII is read faster
    // (build-page.mjs).
    charset: 'ascii',
    write: false,
    metafile: true,
    logLevel: 'warning',
    plugins: [made],
  });
  const inputs = Object.keys(result.metafile.inputs)
    .filter((input) => !/^[a-z]+:/.test(input))
    .map((input) => resolve(webDir, input));
  return { js: result.outputFiles[0].text, inputs };
}
