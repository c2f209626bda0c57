// hostage: a text adventure in Russian for the terminal.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.hpp"
#include "game/game.hpp"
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

enum class Request { Play, Help, Version, Refuse };

struct Arguments {
  Request request = Request::Play;
  // The first argument not understood, for a refusal.
  std::string_view wrong;
};

// --help or --version (or -h, -V, also in a bundle like -hV) anywhere wins
// over everything else, the first of them over the other; "--" ends the
// options. The game takes no other argument.
Arguments parseArguments(int argc, char** argv) {
  std::optional<Request> asked;
  std::optional<std::string_view> wrong;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    bool understood = false;
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
      understood = true;
    } else if (!optionsEnded && (argument == "--help" || argument == "--version")) {
      if (!asked) asked = argument == "--help" ? Request::Help : Request::Version;
      understood = true;
    } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-' && argument[1] != '-') {
      understood = true;
      for (const char option : argument.substr(1)) {
        if (option != 'h' && option != 'V') {
          understood = false;
        } else if (!asked) {
          asked = option == 'h' ? Request::Help : Request::Version;
        }
      }
    }
    if (!understood && !wrong) wrong = argument;
  }
  if (asked) return {*asked, {}};
  if (wrong) return {Request::Refuse, *wrong};
  return {};
}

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
  const Arguments arguments = parseArguments(argc, argv);
  switch (arguments.request) {
    case Request::Help:
      return writeStandardOutput(kUsage);
    case Request::Version:
      return writeStandardOutput(kVersion);
    case Request::Refuse:
      std::cerr << "hostage: unexpected argument '" << printable(arguments.wrong) << "' (try --help)\n";
      return 2;
    case Request::Play:
      break;
  }

  hostage::PosixTerminal terminal;
  hostage::Console console(terminal);
  return terminal.exitStatus(hostage::runGame(console));
}
