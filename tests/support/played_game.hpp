// One whole run of the game on keys from memory, as a pipe would give them:
// how it ended and the rows it showed.
#pragma once

#include <string>
#include <vector>

#include "console/console.hpp"
#include "game/language.hpp"

namespace hostage::testing {

struct PlayedGame {
  int status = -1;
  std::vector<std::string> rows;
};

PlayedGame playGame(const std::string& keys, StringStore& strings, Language language = Language::Russian);
PlayedGame playGame(const std::string& keys, Language language = Language::Russian);

}  // namespace hostage::testing
