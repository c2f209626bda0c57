#include "game/rooms.hpp"

#include <array>

#include "game/texts.hpp"

namespace hostage::game {

namespace {

using namespace texts;

// One line of a description, printed when its flag holds the given value;
// a line without a flag is always printed.
struct DescriptionLine {
  bool WorldState::*flag;
  bool value;
  std::string_view text;
};

constexpr DescriptionLine always(std::string_view text) { return {nullptr, false, text}; }
constexpr DescriptionLine ifSet(bool WorldState::*flag, std::string_view text) { return {flag, true, text}; }
constexpr DescriptionLine ifClear(bool WorldState::*flag, std::string_view text) { return {flag, false, text}; }

constexpr Outcome enter(RoomCode room) { return {.kind = Outcome::Kind::EnterRoom, .room = room}; }
constexpr Outcome act(Action action) { return {.kind = Outcome::Kind::Act, .action = action}; }
constexpr Outcome fixtureLook(std::string_view line) { return {.kind = Outcome::Kind::FixtureLook, .line = line}; }
constexpr Outcome kHelpScreen{.kind = Outcome::Kind::ShowHelp};
constexpr Outcome kInventoryScreen{.kind = Outcome::Kind::ShowInventory};
constexpr Outcome kGameOver{.kind = Outcome::Kind::GameOver};

// The Entrance is the one room whose description starts with a blank line.
constexpr std::array kEntranceLines = {
    always(kBlank),
    always(kEntranceDoor),
    ifClear(&WorldState::cupboardOpen, kEntranceCupboardClosed),
    ifSet(&WorldState::cupboardOpen, kEntranceCupboardOpen),
    ifSet(&WorldState::documentsInCupboard, kEntranceDocuments),
};
constexpr std::array kEntranceCommands = {
    CommandEntry{"inventory", kInventoryScreen},
    CommandEntry{"take document", act(Action::TakeDocuments)},
    CommandEntry{"use key for cupboard", act(Action::UnlockCupboard)},
    CommandEntry{"north", enter(RoomCode::Hall)},
    CommandEntry{"look", enter(RoomCode::Entrance)},
    CommandEntry{"help", kHelpScreen},
    CommandEntry{"exit", kGameOver},
    CommandEntry{"look door", fixtureLook(kDoorLook)},
    CommandEntry{"look cupboard", fixtureLook(kCupboardLook)},
    CommandEntry{"look key", act(Action::LookKey)},
    CommandEntry{"look wire", act(Action::LookWire)},
    CommandEntry{"look document", act(Action::LookDocuments)},
    CommandEntry{"look hammer", act(Action::LookHammer)},
};

constexpr std::array kHallLines = {
    always(kHallDescription[0]),
    always(kHallDescription[1]),
    always(kHallDescription[2]),
    always(kHallDescription[3]),
};
constexpr std::array kHallCommands = {
    CommandEntry{"inventory", kInventoryScreen},
    CommandEntry{"south", enter(RoomCode::Entrance)},
    CommandEntry{"look", enter(RoomCode::Hall)},
    CommandEntry{"help", kHelpScreen},
    CommandEntry{"exit", kGameOver},
    CommandEntry{"north", enter(RoomCode::Bedroom)},
    CommandEntry{"east", enter(RoomCode::HallEnd)},
    CommandEntry{"look key", act(Action::LookKey)},
    CommandEntry{"look wire", act(Action::LookWire)},
    CommandEntry{"look document", act(Action::LookDocuments)},
    CommandEntry{"look hammer", act(Action::LookHammer)},
};

constexpr std::array kBedroomLines = {
    always(kBedroomDescription[0]),
    always(kBedroomDescription[1]),
    always(kBedroomDescription[2]),
};
constexpr std::array kBedroomCommands = {
    CommandEntry{"inventory", kInventoryScreen},
    CommandEntry{"south", enter(RoomCode::Hall)},
    CommandEntry{"look", enter(RoomCode::Bedroom)},
    CommandEntry{"help", kHelpScreen},
    CommandEntry{"exit", kGameOver},
    CommandEntry{"north", enter(RoomCode::BedroomNorth)},
    CommandEntry{"look window", fixtureLook(kBedroomWindowLook)},
    CommandEntry{"look key", act(Action::LookKey)},
    CommandEntry{"look wire", act(Action::LookWire)},
    CommandEntry{"look document", act(Action::LookDocuments)},
    CommandEntry{"look hammer", act(Action::LookHammer)},
};

constexpr std::array kBedroomNorthLines = {
    ifClear(&WorldState::lampBroken, kLampWhole),
    ifSet(&WorldState::lampBroken, kLampBroken),
    ifSet(&WorldState::wireByLamp, kWireByLamp),
    always(kBedroomNorthExit),
};
constexpr std::array kBedroomNorthCommands = {
    CommandEntry{"inventory", kInventoryScreen},
    CommandEntry{"use hammer for lamp", act(Action::SmashLamp)},
    CommandEntry{"take wire", act(Action::TakeWire)},
    CommandEntry{"south", enter(RoomCode::Bedroom)},
    CommandEntry{"look", enter(RoomCode::BedroomNorth)},
    CommandEntry{"help", kHelpScreen},
    CommandEntry{"exit", kGameOver},
    CommandEntry{"look lamp", fixtureLook(kLampLook)},
    CommandEntry{"look key", act(Action::LookKey)},
    CommandEntry{"look wire", act(Action::LookWire)},
    CommandEntry{"look document", act(Action::LookDocuments)},
    CommandEntry{"look hammer", act(Action::LookHammer)},
};

constexpr std::array kHallEndLines = {
    ifClear(&WorldState::vaseBroken, kVaseWhole),
    ifSet(&WorldState::vaseBroken, kVaseBroken),
    ifSet(&WorldState::keyByVase, kKeyByVase),
    always(kHallEndWindow),
};
constexpr std::array kHallEndCommands = {
    CommandEntry{"inventory", kInventoryScreen},
    CommandEntry{"use hammer for vase", act(Action::SmashVase)},
    CommandEntry{"west", enter(RoomCode::Hall)},
    CommandEntry{"look", enter(RoomCode::HallEnd)},
    CommandEntry{"take key", act(Action::TakeKey)},
    CommandEntry{"use wire for window", act(Action::Escape)},
    CommandEntry{"help", kHelpScreen},
    CommandEntry{"exit", kGameOver},
    CommandEntry{"east", enter(RoomCode::Kitchen)},
    CommandEntry{"look vase", fixtureLook(kVaseLook)},
    CommandEntry{"look window", fixtureLook(kHallEndWindowLook)},
    CommandEntry{"look key", act(Action::LookKey)},
    CommandEntry{"look wire", act(Action::LookWire)},
    CommandEntry{"look document", act(Action::LookDocuments)},
    CommandEntry{"look hammer", act(Action::LookHammer)},
};

constexpr std::array kKitchenLines = {
    always(kKitchen),
    ifClear(&WorldState::hasHammer, kHammerOnFloor),
};
constexpr std::array kKitchenCommands = {
    CommandEntry{"inventory", kInventoryScreen},
    CommandEntry{"west", enter(RoomCode::HallEnd)},
    CommandEntry{"look", enter(RoomCode::Kitchen)},
    CommandEntry{"help", kHelpScreen},
    CommandEntry{"exit", kGameOver},
    CommandEntry{"take hammer", act(Action::TakeHammer)},
    CommandEntry{"look key", act(Action::LookKey)},
    CommandEntry{"look wire", act(Action::LookWire)},
    CommandEntry{"look document", act(Action::LookDocuments)},
    CommandEntry{"look hammer", act(Action::LookHammer)},
};

struct Room {
  std::span<const DescriptionLine> description;
  std::span<const CommandEntry> commands;
};

Room room(RoomCode code) {
  switch (code) {
    case RoomCode::Entrance:
      return {kEntranceLines, kEntranceCommands};
    case RoomCode::Hall:
      return {kHallLines, kHallCommands};
    case RoomCode::Bedroom:
      return {kBedroomLines, kBedroomCommands};
    case RoomCode::BedroomNorth:
      return {kBedroomNorthLines, kBedroomNorthCommands};
    case RoomCode::HallEnd:
      return {kHallEndLines, kHallEndCommands};
    case RoomCode::Kitchen:
      break;
  }
  return {kKitchenLines, kKitchenCommands};
}

}  // namespace

std::span<const CommandEntry> commandTable(RoomCode code) { return room(code).commands; }

void describeRoom(Session& session, RoomCode code) {
  for (const DescriptionLine& line : room(code).description) {
    if (line.flag == nullptr || session.world.*line.flag == line.value) session.console.printLine(line.text);
  }
}

}  // namespace hostage::game
