// Bytes the page holds gzipped, as base64 (build-page.mjs), unpacked: a
// Response to read them from, as bytes or as text.
export const unpack = (gzipBase64) => {
  let packed;
  if (Uint8Array.fromBase64) {
    packed = Uint8Array.fromBase64(gzipBase64);
  } else {
    const text = atob(gzipBase64);
    packed = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) packed[i] = text.charCodeAt(i);
  }
  return new Response(new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip')));
};
