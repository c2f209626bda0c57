// Bytes for libvterm as a terminal reads them, which may end inside a
// character: libvterm misreads a UTF-8 character whose bytes come in two
// writes, so it is handed whole characters only, the start of one kept
// until the rest comes.
#pragma once

#include <vterm.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/utf8.hpp"

namespace hostage::pty {

class VTermFeed {
 public:
  explicit VTermFeed(VTerm* vterm) : vterm_(vterm) {}

  void write(std::string_view bytes) {
    pending_.append(bytes);
    const std::size_t whole = wholeCharacters(pending_);
    if (whole > 0) vterm_input_write(vterm_, pending_.data(), whole);
    pending_.erase(0, whole);
  }

  // How many of the bytes come before a character begun at their end and
  // not yet complete.
  static std::size_t wholeCharacters(std::string_view bytes) {
    for (std::size_t back = 1; back <= std::min<std::size_t>(4, bytes.size()); ++back) {
      const auto byte = static_cast<std::uint8_t>(bytes[bytes.size() - back]);
      if ((byte & 0xC0) == 0x80) continue;
      return utf8::length(byte) > back ? bytes.size() - back : bytes.size();
    }
    return bytes.size();
  }

 private:
  VTerm* vterm_;
  std::string pending_;
};

}  // namespace hostage::pty
