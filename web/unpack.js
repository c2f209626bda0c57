// Bytes the page holds gzipped, as base64 (build-page.mjs), unpacked.
// Written into the stream and read out of it directly: through a Blob and
// a Response it takes several times as long.
export const unpack = async (gzipBase64) => {
  let packed;
  if (Uint8Array.fromBase64) {
    packed = Uint8Array.fromBase64(gzipBase64);
  } else {
    const text = atob(gzipBase64);
    packed = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) packed[i] = text.charCodeAt(i);
  }
  const stream = new DecompressionStream('gzip');
  const writer = stream.writable.getWriter();
  // A fault shows in the reading.
  writer.write(packed).catch(() => {});
  writer.close().catch(() => {});
  const reader = stream.readable.getReader();
  const chunks = [];
  let length = 0;
  for (let read = await reader.read(); !read.done; read = await reader.read()) {
    chunks.push(read.value);
    length += read.value.length;
  }
  const bytes = new Uint8Array(length);
  let at = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, at);
    at += chunk.length;
  }
  return bytes;
};
