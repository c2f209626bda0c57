// The command line: a fixed buffer of at most 255 printable ASCII characters,
// the keys that edit it (with their echo on the cell screen), and the taking
// of the line's first field. Plain logic, no I/O, no allocation.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/key.hpp"
#include "console/text_screen.hpp"

namespace hostage {

class LineBuffer {
 public:
  static constexpr std::uint16_t kCapacity = 255;

  void clear();
  bool full() const { return length_ == kCapacity; }
  bool empty() const { return length_ == 0; }
  void append(char c);
  void removeLast();

  std::string_view text() const { return {chars_.data(), length_}; }
  std::uint16_t length() const { return length_; }
  std::uint16_t readPosition() const { return readPosition_; }
  void setReadPosition(std::uint16_t position) { readPosition_ = position; }

 private:
  std::array<char, kCapacity> chars_{};
  std::uint16_t length_ = 0;
  std::uint16_t readPosition_ = 0;
};

enum class EditOutcome { Continue, Finished };

// Applies one key to the line and shows its effect on the screen: a printable
// character is appended and echoed, Backspace and Left erase the last one, Esc
// erases all, Enter finishes the line; every other key is ignored.
EditOutcome applyEditKey(LineBuffer& line, TextScreen& screen, KeyPress key);

// The next field from the read position: leading blanks skipped; either the
// text between double quotes (the closing one may be missing) or everything
// up to the first comma. The read position moves past the field and one comma.
// The view points into the buffer; the caller copies it.
std::string_view takeField(LineBuffer& line);

}  // namespace hostage
