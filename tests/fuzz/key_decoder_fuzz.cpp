// Feeds arbitrary bytes to the key decoder, in reads of arbitrary sizes with
// the sequence wait passing in between, and checks what must always hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_decoder.hpp"
#include "console/line_editor.hpp"

namespace {

using hostage::KeyDecoder;
using hostage::KeyPress;

struct Collect final : hostage::KeySink {
  std::vector<KeyPress> keys;
  void push(KeyPress key) override { keys.push_back(key); }
};

void check(bool condition) {
  if (!condition) std::abort();
}

std::vector<KeyPress> decodeWhole(std::string_view bytes) {
  KeyDecoder decoder;
  Collect out;
  decoder.feed(bytes, out);
  decoder.expire(out);
  return out.keys;
}

bool isPrintable(KeyPress key) { return key.charCode >= 32 && key.charCode <= 126; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses how the rest is cut into reads.
  const std::uint8_t cut = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::vector<KeyPress> whole = decodeWhole(bytes);
  check(whole.size() <= 2 * bytes.size() + 1);

  // The same bytes split into reads, with no wait passing in between, decode
  // to the same keys: a sequence split across reads is still one key.
  KeyDecoder split;
  Collect splitOut;
  const std::size_t step = (cut & 0x0F) + 1;
  for (std::size_t at = 0; at < bytes.size(); at += step) {
    const std::size_t before = splitOut.keys.size();
    const std::string_view read = bytes.substr(at, step);
    split.feed(read, splitOut);
    check(splitOut.keys.size() - before <= 2 * read.size());
  }
  split.expire(splitOut);
  check(splitOut.keys == whole);
  // Once the wait has passed, nothing is kept and nothing more is awaited.
  check(!split.pending());
  check(split.awaiting() == KeyDecoder::Awaiting::Nothing);

  // Waits passing at arbitrary points: never more keys than bytes allow, and
  // the line the keys edit holds only printable ASCII, at most 255 of it.
  KeyDecoder timed;
  Collect timedOut;
  for (std::size_t at = 0; at < bytes.size(); at += step) {
    timed.feed(bytes.substr(at, step), timedOut);
    if ((cut & 0x80) != 0 && ((at / step) % 3 == 0)) timed.expire(timedOut);
  }
  timed.expire(timedOut);
  check(timedOut.keys.size() <= 2 * bytes.size() + 1);
  hostage::TextScreen screen;
  hostage::LineBuffer line;
  screen.clear();
  for (const KeyPress key : timedOut.keys) hostage::applyEditKey(line, screen, key);
  for (const char c : line.text()) check(c >= 32 && c <= 126);
  check(line.length() <= hostage::LineBuffer::kCapacity);

  // A complete control sequence built from the input never yields a
  // character: ESC [ parameters intermediates final, or ESC O final.
  std::string sequence = "\x1b[";
  for (const char c : bytes.substr(0, 24)) sequence += static_cast<char>(0x30 + (static_cast<unsigned char>(c) % 0x10));
  sequence += static_cast<char>(0x40 + (cut % 0x3F));
  for (const KeyPress key : decodeWhole(sequence)) check(!isPrintable(key) && key.charCode != 27);
  const std::string shift = std::string("\x1bO") + static_cast<char>(0x40 + (cut % 0x3F));
  for (const KeyPress key : decodeWhole(shift)) check(!isPrintable(key));
  return 0;
}
