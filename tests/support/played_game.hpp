// One whole run of the game on keys from memory, as a pipe would give them:
// how it ended and the rows it showed.
#pragma once

#include <string>
#include <vector>

#include "console/console.hpp"

namespace hostage::testing {

struct PlayedGame {
  int status = -1;
  std::vector<std::string> rows;
};

PlayedGame playGame(const std::string& keys, StringStore& strings);
PlayedGame playGame(const std::string& keys);

}  // namespace hostage::testing
