// Writes arbitrary bytes into the cell screen drawn by both views, checking
// the print position, the blank 25th row and that the terminal is sent no
// control byte but the few the full-screen view uses on purpose.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/full_screen_view.hpp"
#include "console/glyphs.hpp"
#include "console/plain_view.hpp"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// Fans one screen's changes out to two views.
struct Both final : hostage::ScreenObserver {
  hostage::ScreenObserver& a;
  hostage::ScreenObserver& b;
  Both(hostage::ScreenObserver& first, hostage::ScreenObserver& second) : a(first), b(second) {}
  void cellWritten(int row, int column) override {
    a.cellWritten(row, column);
    b.cellWritten(row, column);
  }
  void lineAdvancing(int row) override {
    a.lineAdvancing(row);
    b.lineAdvancing(row);
  }
  void scrolling() override {
    a.scrolling();
    b.scrolling();
  }
  void cleared() override {
    a.cleared();
    b.cleared();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const hostage::Glyphs glyphs = hostage::Glyphs::utf8();
  hostage::TextScreen screen;
  std::string terminalBytes;
  std::string plainBytes;
  hostage::FullScreenView full(screen, glyphs, terminalBytes, 25, 80);
  hostage::PlainView plain(screen, glyphs, plainBytes, true);
  Both both(full, plain);
  screen.setObserver(&both);
  screen.clear();
  for (std::size_t at = 0; at < size; ++at) {
    const std::uint8_t byte = data[at];
    if (byte == 0x0C) {  // form feed stands for a clear of the screen
      screen.clear();
      for (int column = 0; column < hostage::TextScreen::kWidth; ++column) check(screen.cell(24, column).character == ' ');
    } else if (byte == 0x0E) {
      screen.setCursorVisible(!screen.cursorVisible());
      full.cursorVisibilityChanged();
      full.beforeWait();
      plain.beforeWait();
    } else {
      screen.writeChar(byte);
    }
    check(screen.cursorRow() >= 0 && screen.cursorRow() < hostage::TextScreen::kWindowRows);
    check(screen.cursorColumn() >= 0 && screen.cursorColumn() < hostage::TextScreen::kWidth);
  }
  full.handBack(true);
  plain.handBack(true);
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
