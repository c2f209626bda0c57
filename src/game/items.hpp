// What the player can carry, one row an item: the flag that says it is
// carried, the command that looks at it, its line in the inventory and what
// its look says. The inventory lists them in this order, whatever order
// they were taken in.
#pragma once

#include <array>
#include <string_view>

#include "game/texts.hpp"
#include "game/world_state.hpp"

namespace hostage::game {

struct Item {
  bool WorldState::*carried;
  std::string_view lookCommand;
  texts::Line texts::Texts::*inventoryLine;
  texts::Line texts::Texts::*look;
};

inline constexpr std::array kItems = {
    Item{&WorldState::hasHammer, "look hammer", &texts::Texts::inventoryHammer, &texts::Texts::hammerLook},
    Item{&WorldState::hasDocuments, "look document", &texts::Texts::inventoryDocuments, &texts::Texts::documentsLook},
    Item{&WorldState::hasKey, "look key", &texts::Texts::inventoryKey, &texts::Texts::keyLook},
    Item{&WorldState::hasWire, "look wire", &texts::Texts::inventoryWire, &texts::Texts::wireLook},
};

}  // namespace hostage::game
