// The game's WebAssembly, from the page's own bytes (build-page.mjs puts
// them in, gzipped, as base64). They are unpacked and compiled at once,
// where the engine can off the page's thread, while the rest of the page
// starts; wasmModule() settles with the module: the compiled one if the
// engine has handed it over by then, or one compiled there and then
// (WebKit hands it over only after the page's scripts have run and a frame
// has been drawn, later than compiling it again takes). Null where the
// browser has no WebAssembly.
import wasmGzipBase64 from 'hostage-wasm';
import { unpack } from './unpack.js';

export const wasmModule = (() => {
  if (typeof WebAssembly !== 'object') return null;
  const bytes = unpack(wasmGzipBase64);
  let compiled = null;
  // A fault shows when the module is asked for, compiled again.
  bytes.then((b) => WebAssembly.compile(b)).then((module) => { compiled = module; }, () => {});
  return () => bytes.then((b) => compiled ?? new WebAssembly.Module(b));
})();
