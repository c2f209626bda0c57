// The one run of the game: its console, its texts, its world and its last
// command.
#pragma once

#include <string>

#include "game/texts.hpp"
#include "game/world_state.hpp"

namespace hostage {

class Console;

namespace game {

// Made once per run by runGame, the world all zero.
struct Session {
  Console& console;
  // The table of the run's language, picked once.
  const texts::Texts& texts;
  WorldState world;
  // The command most recently read at a room's prompt; empty until the
  // first one, and kept for the whole run with the world.
  std::string lastCommand;
};

}  // namespace game

}  // namespace hostage
