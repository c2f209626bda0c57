// Writes arbitrary bytes into the cell screen drawn by both views, checking
// the print position, the blank 25th row and that the terminal is sent no
// control byte but the few the full-screen view uses on purpose.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "console/full_screen_view.hpp"
#include "console/glyphs.hpp"
#include "console/plain_view.hpp"
#include "console/view_pair.hpp"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const hostage::Glyphs glyphs = hostage::Glyphs::utf8();
  hostage::TextScreen screen;
  std::string terminalBytes;
  std::string plainBytes;
  auto fullView = std::make_unique<hostage::FullScreenView>(screen, glyphs, terminalBytes, 25, 80);
  auto plainView = std::make_unique<hostage::PlainView>(screen, glyphs, plainBytes, true);
  hostage::FullScreenView& full = *fullView;
  hostage::ViewPair both(std::move(fullView), std::move(plainView));
  screen.setObserver(&both);
  screen.clear();
  // The same bytes one at a time, to hold writeText's runs against.
  hostage::TextScreen byteByByte;
  byteByByte.clear();
  for (std::size_t at = 0; at < size; ++at) {
    const std::uint8_t byte = data[at];
    if (byte != 0x0C && byte != 0x0E) {
      std::size_t end = at;
      while (end < size && data[end] != 0x0C && data[end] != 0x0E) ++end;
      const std::string_view run(reinterpret_cast<const char*>(data + at), end - at);
      screen.writeText(run);
      for (const char c : run) byteByByte.writeChar(static_cast<std::uint8_t>(c));
      at = end - 1;
      check(screen.cursorRow() == byteByByte.cursorRow() && screen.cursorColumn() == byteByByte.cursorColumn());
    } else if (byte == 0x0C) {  // form feed stands for a clear of the screen
      byteByByte.clear();
      screen.clear();
      for (int column = 0; column < hostage::TextScreen::kWidth; ++column) check(screen.cell(24, column).character == ' ');
    } else if (byte == 0x0E) {
      screen.setCursorVisible(!screen.cursorVisible());
      full.cursorVisibilityChanged();
      both.beforeWait();
    }
    check(screen.cursorRow() >= 0 && screen.cursorRow() < hostage::TextScreen::kWindowRows);
    check(screen.cursorColumn() >= 0 && screen.cursorColumn() < hostage::TextScreen::kWidth);
  }
  for (int row = 0; row < hostage::TextScreen::kHeight; ++row) {
    for (int column = 0; column < hostage::TextScreen::kWidth; ++column) {
      check(screen.cell(row, column) == byteByByte.cell(row, column));
    }
  }
  both.handBack(true);
  for (int column = 0; column < hostage::TextScreen::kWidth; ++column) check(screen.cell(24, column).character == ' ');
  for (const char c : terminalBytes) {
    const auto b = static_cast<unsigned char>(c);
    check(b >= 0x20 || b == 0x1b || b == '\r' || b == '\n' || b == '\b');
  }
  for (const char c : plainBytes) {
    const auto b = static_cast<unsigned char>(c);
    check(b >= 0x20 || b == '\n');
  }
  screen.setObserver(nullptr);
  return 0;
}
