// Fans one screen's changes out to two observers, so both views of the
// screen draw the same changes.
#pragma once

#include "console/text_screen.hpp"

namespace hostage::fuzz {

struct FanOut final : ScreenObserver {
  ScreenObserver& a;
  ScreenObserver& b;
  FanOut(ScreenObserver& first, ScreenObserver& second) : a(first), b(second) {}
  void cellsWritten(int row, int column, int count) override {
    a.cellsWritten(row, column, count);
    b.cellsWritten(row, column, count);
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

}  // namespace hostage::fuzz
