// Edits a command line with arbitrary keys and takes its fields, checking the
// limits of the line, the field and the print position.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "console/line_editor.hpp"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

void checkScreen(const hostage::TextScreen& screen) {
  check(screen.cursorRow() >= 0 && screen.cursorRow() < hostage::TextScreen::kWindowRows);
  check(screen.cursorColumn() >= 0 && screen.cursorColumn() < hostage::TextScreen::kWidth);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hostage::TextScreen screen;
  hostage::LineBuffer line;
  screen.clear();
  // The first byte puts the prompt on some row, so wraps and scrolls happen.
  std::size_t at = 0;
  if (size > 0) {
    for (int row = 0; row < data[0] % hostage::TextScreen::kWindowRows; ++row) screen.writeChar(13);
    at = 1;
  }
  screen.writeText("? ");
  line.clear();
  for (; at + 1 < size; at += 2) {
    const hostage::KeyPress key{data[at], data[at + 1]};
    const auto outcome = hostage::applyEditKey(line, screen, key);
    checkScreen(screen);
    check(line.length() <= hostage::LineBuffer::kCapacity);
    for (const char c : line.text()) check(c >= 32 && c <= 126);
    if (outcome == hostage::EditOutcome::Finished) {
      const std::size_t length = line.length();
      for (int field = 0; field < 4; ++field) {
        const std::size_t before = line.readPosition();
        const std::string_view value = hostage::takeField(line);
        check(value.size() <= length);
        check(line.readPosition() >= before && line.readPosition() <= length);
        check(value.empty() || line.text().find(value) != std::string_view::npos);
      }
      screen.writeChar(13);
      screen.writeText("? ");
      line.clear();
    }
  }
  for (int column = 0; column < hostage::TextScreen::kWidth; ++column) check(screen.cell(24, column).character == ' ');
  return 0;
}
