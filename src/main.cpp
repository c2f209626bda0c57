// hostage: a text adventure in Russian for the terminal.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

#include "console/console.hpp"
#include "game/game.hpp"
#include "posix/arguments.hpp"
#include "posix/posix_terminal.hpp"

namespace {

constexpr std::string_view kUsage =
    "Usage: hostage [-h | --help | -V | --version]\n"
    "\n"
    "A text adventure in Russian. You are a journalist locked in a drug lord's\n"
    "flat: find a way out through its six rooms, and take the evidence along.\n"
    "\n"
    "Type short English commands in lower case and press Enter: north, south,\n"
    "east, west, look, look <item>, take <item>, use <item> for <item>,\n"
    "inventory, help, exit.\n"
    "\n"
    "On a terminal of at least 80 columns by 24 rows the game draws its own\n"
    "screen. When its output is not a terminal, or TERM is unset or \"dumb\", it\n"
    "writes plain lines instead, and its input may be a pipe or a file with one\n"
    "command per line:\n"
    "\n"
    "    printf '\\nnorth\\nlook\\nexit\\n' | hostage\n";

constexpr std::string_view kVersion =
    "hostage " HOSTAGE_VERSION "\n"
    "Copyright (c) 2026 the hostage authors\n"
    "Released under the MIT License.\n";

// The argument as the player typed it, but with nothing that could act on
// the terminal: each control character shows as '?', the C1 ones too,
// whether a byte of their own or in UTF-8 (a terminal may act on either).
// A byte from 0x80 to 0x9F that only continues a UTF-8 character stays.
std::string printable(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    std::size_t length = byte >= 0xC2 && byte <= 0xDF ? 2 : byte >= 0xE0 && byte <= 0xEF ? 3
                         : byte >= 0xF0 && byte <= 0xF4 ? 4 : 1;
    for (std::size_t i = 1; i < length; ++i) {
      if (at + i >= text.size() || (static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) length = 1;
    }
    const bool c1InUtf8 = length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;
    if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte <= 0x9F) || c1InUtf8) {
      out += '?';
    } else {
      out.append(text.substr(at, length));
    }
    at += length - 1;
  }
  return out;
}

// A text that did not reach standard output is a failure, never a success.
int writeStandardOutput(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(STDOUT_FILENO, text.data(), text.size());
    if (written > 0) {
      text.remove_prefix(static_cast<std::size_t>(written));
    } else if (errno != EINTR) {
      std::cerr << "hostage: cannot write standard output: " << std::strerror(errno) << '\n';
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const hostage::Arguments arguments = hostage::parseArguments(argc, argv);
  switch (arguments.request) {
    case hostage::Request::Help:
      return writeStandardOutput(kUsage);
    case hostage::Request::Version:
      return writeStandardOutput(kVersion);
    case hostage::Request::Refuse:
      std::cerr << "hostage: unexpected argument '" << printable(arguments.wrong) << "' (try --help)\n";
      return 2;
    case hostage::Request::Play:
      break;
  }

  hostage::PosixTerminal terminal;
  hostage::Console console(terminal);
  return terminal.exitStatus(hostage::runGame(console));
}
