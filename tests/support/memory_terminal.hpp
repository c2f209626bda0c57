// A terminal in memory, for the tests of what the full-screen view draws:
// libvterm takes the bytes, and its cells and cursor are read back.
// Header-only, so the fuzz build, which has no test support library,
// shares it too.
#pragma once

#include <vterm.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "console/cp866.hpp"
#include "support/vterm_feed.hpp"

namespace hostage::testing {

class MemoryTerminal {
 public:
  MemoryTerminal(int rows, int columns) : rows_(rows), columns_(columns), vterm_(vterm_new(rows, columns)) {
    vterm_set_utf8(vterm_, 1);
    screen_ = vterm_obtain_screen(vterm_);
    callbacks_.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
      if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<MemoryTerminal*>(user)->cursorVisible_ = value->boolean != 0;
      return 1;
    };
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
  }
  MemoryTerminal(const MemoryTerminal&) = delete;
  MemoryTerminal& operator=(const MemoryTerminal&) = delete;
  ~MemoryTerminal() { vterm_free(vterm_); }

  void feed(std::string_view bytes) { feed_.write(bytes); }
  void resize(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    vterm_set_size(vterm_, rows, columns);
  }
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  // What the cell shows; a blank for a cell never written.
  std::uint32_t cell(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
    return cell.chars[0] == 0 ? ' ' : cell.chars[0];
  }
  // The row as UTF-8, without the blanks at its end.
  std::string rowText(int row) const {
    std::string text;
    for (int column = 0; column < columns_; ++column) {
      char bytes[4];
      text.append(bytes, cp866::encodeUtf8(cell(row, column), bytes));
    }
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  bool cursorVisible() const { return cursorVisible_; }
  VTermPos cursor() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
    return position;
  }

 private:
  int rows_;
  int columns_;
  VTerm* vterm_;
  pty::VTermFeed feed_{vterm_};
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  bool cursorVisible_ = true;
};

}  // namespace hostage::testing
