// The one run of the game: its console, its texts and its world.
#pragma once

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
};

}  // namespace game

}  // namespace hostage
