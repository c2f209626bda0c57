// The six rooms: what entering each one prints and which commands its
// prompt takes.
#pragma once

#include <span>
#include <string_view>

#include "game/actions.hpp"
#include "game/game.hpp"
#include "game/world_state.hpp"

namespace hostage::game {

struct Outcome {
  enum class Kind { EnterRoom, ShowHelp, ShowInventory, GameOver, Act, FixtureLook };
  Kind kind;
  RoomCode room{};          // EnterRoom
  Action action{};          // Act
  std::string_view line{};  // FixtureLook
};

struct CommandEntry {
  std::string_view command;
  Outcome outcome;
};

// Compared with the command in this order; the first entry equal to it
// decides, except that a fixture look prints its line and lets the
// comparison go on.
std::span<const CommandEntry> commandTable(RoomCode room);

// Prints the room's description as the flags now are.
void describeRoom(Session& session, RoomCode room);

}  // namespace hostage::game
