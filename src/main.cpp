// hostage: a text adventure in Russian for the terminal.
#include <iostream>
#include <string>
#include <string_view>

#include "console/console.hpp"
#include "posix/posix_terminal.hpp"
#include "game/game.hpp"

namespace {

constexpr std::string_view kUsage =
    "Usage: hostage [--help | --version]\n"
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

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    const std::string_view first = argv[1];
    if (argc == 2 && first == "--help") {
      std::cout << kUsage;
      return 0;
    }
    if (argc == 2 && first == "--version") {
      std::cout << "hostage " << HOSTAGE_VERSION << '\n';
      return 0;
    }
    // Name the argument at fault: the first one not known, or the one too many.
    const bool firstKnown = first == "--help" || first == "--version";
    const std::string_view wrong = firstKnown ? argv[2] : first;
    std::cerr << "hostage: unexpected argument '" << printable(wrong) << "' (try --help)\n";
    return 2;
  }

  hostage::PosixTerminal terminal;
  hostage::Console console(terminal);
  try {
    console.initConsole();
    hostage::runGame(console);
  } catch (const hostage::ProgramEnd& end) {
    return end.status;
  }
}
