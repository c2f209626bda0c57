// The game's WebAssembly, compiled from the page's own bytes while the
// emulator's script and the rest of the page load; page.js instantiates
// it. build-page.mjs puts the bytes in, as base64.
'use strict';
const hostageWasm = (() => {
  const base64 = '/*WASM_BASE64*/';
  if (Uint8Array.fromBase64) return WebAssembly.compile(Uint8Array.fromBase64(base64));
  const text = atob(base64);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
  return WebAssembly.compile(bytes);
})();
