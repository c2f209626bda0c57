// What the page carries packed (the game's wasm, the emulator's script)
// comes back whole, through every chunk the stream gives; a damaged pack
// fails rather than giving part of it.
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { test } from 'node:test';
import { packed } from '../page-parts.mjs';
import { unpack } from '../unpack.js';

test('packed bytes unpack to the same bytes', async () => {
  const cases = [
    ['nothing', Buffer.alloc(0)],
    ['one byte', Buffer.from([0])],
    ['a line of text', Buffer.from('З А Л О Ж Н И К\r\n')],
    // Far more out than in: many chunks from a short pack.
    ['a MiB of one letter', Buffer.alloc(1 << 20, 'a')],
    // As much out as in, read in many chunks.
    ['a MiB that does not compress', randomBytes(1 << 20)],
  ];
  for (const [name, bytes] of cases) {
    const out = await unpack(await packed(bytes));
    assert.ok(out instanceof Uint8Array, name);
    assert.ok(Buffer.from(out).equals(bytes), `${name}: ${out.length} bytes back of ${bytes.length}`);
  }
});

test('a damaged pack fails', async () => {
  const whole = await packed(Buffer.from('x'.repeat(5000) + 'the end'));
  const cases = [
    ['cut short', whole.slice(0, whole.length / 2 - (whole.length / 2) % 4)],
    ['not gzip', Buffer.from('plain text, not packed').toString('base64')],
  ];
  for (const [name, pack] of cases) {
    await assert.rejects(unpack(pack), undefined, name);
  }
});
