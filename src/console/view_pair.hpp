// Two renderings of the one cell screen at once: every change and every
// moment of the run goes to both, each writing to its own output.
#pragma once

#include <memory>
#include <utility>

#include "console/screen_view.hpp"

namespace hostage {

// Owns both views and passes each call on with the same arguments, the first view always before
// the second. Neither pointer is tested, so both must be given. A view that throws keeps the call
// from reaching the other.
class ViewPair final : public ScreenView {
 public:
  ViewPair(std::unique_ptr<ScreenView> first, std::unique_ptr<ScreenView> second)
      : first_(std::move(first)), second_(std::move(second)) {}

  void cellsWritten(int row, int column, int count) override {
    first_->cellsWritten(row, column, count);
    second_->cellsWritten(row, column, count);
  }
  // Both views are told before the screen moves its print position, so the second reads the same
  // cells and cursor as the first.
  void lineAdvancing(int row) override {
    first_->lineAdvancing(row);
    second_->lineAdvancing(row);
  }
  void scrolling() override {
    first_->scrolling();
    second_->scrolling();
  }
  void cleared() override {
    first_->cleared();
    second_->cleared();
  }
  void beforeWait() override {
    first_->beforeWait();
    second_->beforeWait();
  }
  void editing(bool active) override {
    first_->editing(active);
    second_->editing(active);
  }
  void cursorVisibilityChanged() override {
    first_->cursorVisibilityChanged();
    second_->cursorVisibilityChanged();
  }
  // The second view's handBack() runs even when the first had nothing left to show, as each keeps
  // its own account of what has gone out.
  void handBack(bool showRest) override {
    first_->handBack(showRest);
    second_->handBack(showRest);
  }
  void handedBack(bool showRest) override {
    first_->handedBack(showRest);
    second_->handedBack(showRest);
  }
  void resize(int rows, int columns) override {
    first_->resize(rows, columns);
    second_->resize(rows, columns);
  }
  void redraw() override {
    first_->redraw();
    second_->redraw();
  }

 private:
  // Destroyed in reverse order, the second view before the first.
  std::unique_ptr<ScreenView> first_;
  std::unique_ptr<ScreenView> second_;
};

}  // namespace hostage
