// The program's command line, read without touching the outside world.
#pragma once

#include <optional>
#include <string_view>

#include "game/language.hpp"

namespace hostage {

enum class Request { Play, Help, Version, Refuse };

// Why a command line is refused.
enum class Refusal { UnexpectedArgument, UnknownOption, UnknownLanguage, MissingLanguage };

struct Arguments {
  Request request = Request::Play;
  // From --lang (-l): over the locale's choice.
  std::optional<Language> language;
  // For a refusal: why, and the first argument (or language) not understood.
  Refusal refusal = Refusal::UnexpectedArgument;
  std::string_view wrong;
  // For an unknown language: the option it was given to, as typed.
  std::string_view option;
};

// --help or --version (or -h, -V, also in a bundle like -hV) anywhere wins
// over everything else, the first of them over the other. --lang=NAME,
// --lang NAME, -l NAME and -lNAME choose the language (NAME in any case),
// the last one counting; the first "--" ends the options. The game takes
// no other option and no other argument; "-" alone is an argument.
Arguments parseArguments(int argc, const char* const* argv);

}  // namespace hostage
