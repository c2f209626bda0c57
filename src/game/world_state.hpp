// The whole state of one play: where the player is, what is carried, and
// what has been done to the flat's fixtures.
#pragma once

#include <cstdint>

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

}  // namespace hostage
