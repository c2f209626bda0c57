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
// the terminal: control bytes show as '?'.
std::string printable(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '?';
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
