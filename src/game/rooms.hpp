// The six rooms: what entering each one prints and which commands its
// prompt takes.
#pragma once

#include <string_view>

#include "game/actions.hpp"
#include "game/game.hpp"
#include "game/items.hpp"
#include "game/texts.hpp"
#include "game/world_state.hpp"

namespace hostage::game {

struct Outcome {
  enum class Kind { EnterRoom, ShowHelp, ShowInventory, GameOver, Act, FixtureLook, ItemLook };
  Kind kind;
  RoomCode room{};                         // EnterRoom
  Action action{};                         // Act
  texts::Line texts::Texts::*line{};       // FixtureLook
  const Item* item{};                      // ItemLook
};

struct CommandEntry {
  std::string_view command;
  Outcome outcome;
};

// The entry of the room's table, or of the tail every room shares, that is
// the command exactly; none when no room entry is. No command is in a table
// twice, so the order they are compared in decides nothing.
const CommandEntry* findCommand(RoomCode room, std::string_view command);

// Prints the room's description as the flags now are.
void describeRoom(Session& session, RoomCode room);

}  // namespace hostage::game
