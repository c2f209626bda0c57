// The program's command line, read without touching the outside world.
#pragma once

#include <string_view>

namespace hostage {

enum class Request { Play, Help, Version, Refuse };

struct Arguments {
  Request request = Request::Play;
  // The first argument not understood, for a refusal.
  std::string_view wrong;
};

// --help or --version (or -h, -V, also in a bundle like -hV) anywhere wins
// over everything else, the first of them over the other; the first "--"
// ends the options. The game takes no other argument.
Arguments parseArguments(int argc, const char* const* argv);

}  // namespace hostage
