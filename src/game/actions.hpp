// What the game does with the items and the fixtures.
#pragma once

#include "game/game.hpp"

namespace hostage::game {

enum class Action {
  TakeHammer,
  SmashVase,
  TakeKey,
  UnlockCupboard,
  TakeDocuments,
  SmashLamp,
  TakeWire,
  Escape,
};

// Prints the reply, then changes the flags; back to the prompt of the room
// the command was typed in, or on to the game-over after the escape.
Next perform(Session& session, Action action);

}  // namespace hostage::game
