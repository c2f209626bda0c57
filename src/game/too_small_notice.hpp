// What stands in for the screen on a terminal too small for it, in each
// language: the pattern of TerminalSetup::tooSmallNotice, in CP866. The
// terminal shows it in the language of the program's words, the page in
// the game's.
#pragma once

#include <string_view>

#include "console/cp866.hpp"
#include "console/terminal.hpp"
#include "game/language.hpp"

namespace hostage {

inline constexpr std::string_view tooSmallNotice(Language language) {
  using namespace cp866::literals;
  return language == Language::English ? kTooSmallNotice : "Игре нужен терминал не меньше {}x{}; у этого {}x{}."_cp866;
}

}  // namespace hostage
