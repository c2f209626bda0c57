// The game's WebAssembly, from the page's own bytes (build-page.mjs puts
// them in, gzipped, as base64). They are unpacked and compiled at once,
// where the engine can off the page's thread, while the rest of the page
// starts; wasmModule() settles with the module: the compiled one if the
// engine has handed it over by then, or one compiled there and then
// (WebKit hands it over only after the page's scripts have run and a frame
// has been drawn, later than compiling it again takes). Null where the
// browser has no WebAssembly.
import wasmGzipBase64 from 'hostage-wasm';

const unpack = () => {
  let packed;
  if (Uint8Array.fromBase64) {
    packed = Uint8Array.fromBase64(wasmGzipBase64);
  } else {
    const text = atob(wasmGzipBase64);
    packed = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) packed[i] = text.charCodeAt(i);
  }
  const stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip'));
  return new Response(stream).arrayBuffer();
};

export const wasmModule = (() => {
  if (typeof WebAssembly !== 'object') return null;
  const bytes = unpack();
  let compiled = null;
  // A fault shows when the module is asked for, compiled again.
  bytes.then((b) => WebAssembly.compile(b)).then((module) => { compiled = module; }, () => {});
  return () => bytes.then((b) => compiled ?? new WebAssembly.Module(b));
})();
