// The whole state of one play: where the player is, what is carried, and
// what has been done to the flat's fixtures.
#pragma once

#include <cstdint>
#include <string>

namespace hostage {

enum class RoomCode : std::uint8_t {
  Entrance = 12,
  Hall = 14,
  Bedroom = 16,
  BedroomNorth = 18,
  HallEnd = 20,
  Kitchen = 22,
};

// The game only ever assigns constants to these fields and tests them.
struct WorldState {
  bool hasWire = false;
  bool hasDocuments = false;
  bool hasKey = false;
  bool hasHammer = false;
  // An item lies at its fixture, ready to be taken; set again each time the
  // fixture is smashed or unlocked, even when the item is already carried.
  bool keyByVase = false;
  bool vaseBroken = false;
  bool wireByLamp = false;
  bool lampBroken = false;
  bool documentsInCupboard = false;
  bool cupboardOpen = false;
  // Zero, no room at all, until the first room is entered.
  RoomCode currentRoom{};
};

class Console;

namespace game {

// What one run plays with, made once by runGame: the world all zero, no
// command read yet.
struct Session {
  Console& console;
  WorldState world;
  // The command most recently read at a room's prompt.
  std::string lastCommand;
};

}  // namespace game

}  // namespace hostage
