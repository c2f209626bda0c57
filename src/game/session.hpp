// The one run of the game: its console, its world and its last command.
#pragma once

#include <string>

#include "game/texts.hpp"
#include "game/world_state.hpp"

namespace hostage {

class Console;

namespace game {

// Made once by runGame: the world all zero, no
// command read yet.
struct Session {
  Console& console;
  // The table of the run's language, picked once.
  const texts::Texts& texts;
  WorldState world;
  // The command most recently read at a room's prompt.
  std::string lastCommand;
};

}  // namespace game

}  // namespace hostage
