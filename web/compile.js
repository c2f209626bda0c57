// The game's WebAssembly, from the page's own bytes (build-page.mjs puts
// them in, as base64). Its compile starts at once, where the engine can
// off the page's thread, while the emulator's script and the rest of the
// page load; hostageWasm() gives the module to page.js: the compiled one
// if the engine has handed it over by then, or one compiled there and
// then (WebKit hands it over only after the page's scripts have run and a
// frame has been drawn, later than compiling it again takes). Null where
// the browser has no WebAssembly.
'use strict';
const hostageWasm = (() => {
  if (typeof WebAssembly !== 'object') return null;
  const base64 = '/*WASM_BASE64*/';
  let bytes;
  if (Uint8Array.fromBase64) {
    bytes = Uint8Array.fromBase64(base64);
  } else {
    const text = atob(base64);
    bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
  }
  let compiled = null;
  // A fault shows when the module is asked for, compiled again.
  WebAssembly.compile(bytes).then((module) => { compiled = module; }, () => {});
  return () => compiled ?? new WebAssembly.Module(bytes);
})();
