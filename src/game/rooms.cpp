/*
 * Keeps the rooms as constant tables and answers two questions for the game loop: what a room
 * shows now, and what a typed command means there. room pairs a code with its description lines
 * and its commands. describeRoom filters the lines by the world's flags, while findCommand
 * searches the room's own commands and then the shared ones. Nothing here changes the world: a
 * match is only an Outcome, which the room prompt carries out.
 */
#include "game/rooms.hpp"

#include <array>
#include <span>

#include "game/texts.hpp"

namespace hostage::game {

namespace {

using namespace texts;

// One line or block of a description, printed when its flag holds the
// given value; one without a flag is always printed.
struct DescriptionLine {
  // Null for an unconditional line, whose value is then not looked at.
  bool WorldState::*flag;
  bool value;
  // At most one of line and block is set; with both null the entry is a blank line, which also
  // ends the paragraph before it.
  Line Texts::*line;
  Block Texts::*block;
};

constexpr DescriptionLine blankLine() { return {nullptr, false, nullptr, nullptr}; }
constexpr DescriptionLine always(Line Texts::*line) { return {nullptr, false, line, nullptr}; }
constexpr DescriptionLine always(Block Texts::*block) { return {nullptr, false, nullptr, block}; }
// An ifSet and an ifClear on the same flag make a pair of which exactly one line is shown.
constexpr DescriptionLine ifSet(bool WorldState::*flag, Line Texts::*line) { return {flag, true, line, nullptr}; }
constexpr DescriptionLine ifClear(bool WorldState::*flag, Line Texts::*line) { return {flag, false, line, nullptr}; }

// Each builder fills in only the field that roomPrompt reads for that kind.
constexpr Outcome enter(RoomCode room) { return {.kind = Outcome::Kind::EnterRoom, .room = room}; }
constexpr Outcome act(Action action) { return {.kind = Outcome::Kind::Act, .action = action}; }
constexpr Outcome fixtureLook(Line Texts::*line) { return {.kind = Outcome::Kind::FixtureLook, .line = line}; }
// Keeps the item's address, so the item must outlive the outcome; those in kItems last for the
// whole run.
constexpr Outcome itemLook(const Item& item) { return {.kind = Outcome::Kind::ItemLook, .item = &item}; }
constexpr Outcome kHelpScreen{.kind = Outcome::Kind::ShowHelp};
constexpr Outcome kInventoryScreen{.kind = Outcome::Kind::ShowInventory};
constexpr Outcome kGameOver{.kind = Outcome::Kind::GameOver};

// What every room's prompt takes besides its own commands: the screens, the
// end, and a look at each item.
consteval auto sharedCommands() {
  // Three fixed commands and one look for each item: with four items that makes 7 entries, the
  // looks at indexes 3 to 6. A new row in kItems gets its command without a change here.
  std::array<CommandEntry, 3 + kItems.size()> commands = {
      CommandEntry{"inventory", kInventoryScreen},
      CommandEntry{"help", kHelpScreen},
      CommandEntry{"exit", kGameOver},
  };
  for (std::size_t i = 0; i < kItems.size(); ++i) commands[3 + i] = {kItems[i].lookCommand, itemLook(kItems[i])};
  return commands;
}
constexpr auto kSharedCommands = sharedCommands();

// The Entrance is the one room whose description starts with a blank line.
constexpr std::array kEntranceLines = {
    blankLine(),
    always(&Texts::entranceDoor),
    ifClear(&WorldState::cupboardOpen, &Texts::entranceCupboardClosed),
    ifSet(&WorldState::cupboardOpen, &Texts::entranceCupboardOpen),
    ifSet(&WorldState::documentsInCupboard, &Texts::entranceDocuments),
};
// Commands are listed whether or not they can succeed yet; the action itself checks the flags and
// refuses. "look" enters the same room again, which prints its description as the flags now stand.
constexpr std::array kEntranceCommands = {
    CommandEntry{"take document", act(Action::TakeDocuments)},
    CommandEntry{"use key for cupboard", act(Action::UnlockCupboard)},
    CommandEntry{"north", enter(RoomCode::Hall)},
    CommandEntry{"look", enter(RoomCode::Entrance)},
    CommandEntry{"look door", fixtureLook(&Texts::doorLook)},
    CommandEntry{"look cupboard", fixtureLook(&Texts::cupboardLook)},
};

constexpr std::array kHallLines = {
    always(&Texts::hallDescription),
};
// Exits go one way, so the way back is an entry in the neighbour's table: "east" here is matched
// by "west" in kHallEndCommands.
constexpr std::array kHallCommands = {
    CommandEntry{"south", enter(RoomCode::Entrance)},
    CommandEntry{"look", enter(RoomCode::Hall)},
    CommandEntry{"north", enter(RoomCode::Bedroom)},
    CommandEntry{"east", enter(RoomCode::HallEnd)},
};

constexpr std::array kBedroomLines = {
    always(&Texts::bedroomDescription),
};
constexpr std::array kBedroomCommands = {
    CommandEntry{"south", enter(RoomCode::Hall)},
    CommandEntry{"look", enter(RoomCode::Bedroom)},
    CommandEntry{"north", enter(RoomCode::BedroomNorth)},
    CommandEntry{"look window", fixtureLook(&Texts::bedroomWindowLook)},
};

// Smashing the lamp sets both flags, so the broken lamp, the wire and the exit are shown; taking
// the wire then drops the middle line, and the lamp stays broken.
constexpr std::array kBedroomNorthLines = {
    ifClear(&WorldState::lampBroken, &Texts::lampWhole),
    ifSet(&WorldState::lampBroken, &Texts::lampBroken),
    ifSet(&WorldState::wireByLamp, &Texts::wireByLamp),
    always(&Texts::bedroomNorthExit),
};
constexpr std::array kBedroomNorthCommands = {
    CommandEntry{"use hammer for lamp", act(Action::SmashLamp)},
    CommandEntry{"take wire", act(Action::TakeWire)},
    CommandEntry{"south", enter(RoomCode::Bedroom)},
    CommandEntry{"look", enter(RoomCode::BedroomNorth)},
    CommandEntry{"look lamp", fixtureLook(&Texts::lampLook)},
};

constexpr std::array kHallEndLines = {
    ifClear(&WorldState::vaseBroken, &Texts::vaseWhole),
    ifSet(&WorldState::vaseBroken, &Texts::vaseBroken),
    ifSet(&WorldState::keyByVase, &Texts::keyByVase),
    always(&Texts::hallEndWindow),
};
// The only table that offers the escape. "look window" is also a Bedroom command, with an answer
// of its own, since only the current room's table is searched.
constexpr std::array kHallEndCommands = {
    CommandEntry{"use hammer for vase", act(Action::SmashVase)},
    CommandEntry{"west", enter(RoomCode::Hall)},
    CommandEntry{"look", enter(RoomCode::HallEnd)},
    CommandEntry{"take key", act(Action::TakeKey)},
    CommandEntry{"use wire for window", act(Action::Escape)},
    CommandEntry{"east", enter(RoomCode::Kitchen)},
    CommandEntry{"look vase", fixtureLook(&Texts::vaseLook)},
    CommandEntry{"look window", fixtureLook(&Texts::hallEndWindowLook)},
};

constexpr std::array kKitchenLines = {
    always(&Texts::kitchen),
    ifClear(&WorldState::hasHammer, &Texts::hammerOnFloor),
};
// The hammer has no flag for lying here: hasHammer being clear means it is still on the floor, and
// no action clears that flag again.
constexpr std::array kKitchenCommands = {
    CommandEntry{"west", enter(RoomCode::HallEnd)},
    CommandEntry{"look", enter(RoomCode::Kitchen)},
    CommandEntry{"take hammer", act(Action::TakeHammer)},
};

struct Room {
  std::span<const DescriptionLine> description;
  std::span<const CommandEntry> commands;
};

// The spans view the constant tables above, so the returned Room stays valid after the call. The
// Kitchen is served by the final return, which gives every path a value.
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

// The whole command must match, so "look" does not catch "look door". The room's table comes first
// and would win over a shared command of the same text. The pointer leads into a constant table
// and stays valid; null means no match.
const CommandEntry* findCommand(RoomCode code, std::string_view command) {
  for (const std::span<const CommandEntry> table : {room(code).commands, std::span<const CommandEntry>(kSharedCommands)}) {
    for (const CommandEntry& entry : table) {
      if (entry.command == command) return &entry;
    }
  }
  return nullptr;
}

// A room's description is one paragraph, whichever of its lines are shown:
// sentences that follow on, broken into rows only where a line of it ends.
void describeRoom(Session& session, RoomCode code) {
  Paragraph paragraph(session.console);
  for (const DescriptionLine& part : room(code).description) {
    if (part.flag != nullptr && session.world.*part.flag != part.value) continue;
    if (part.block != nullptr) {
      for (const std::string_view line : session.texts.*part.block) paragraph.add(line);
    } else if (part.line != nullptr) {
      paragraph.add(session.texts.*part.line);
    } else {
      // The held row has to come out before the blank line, or it would be printed below it.
      paragraph.end();
      session.console.printLine(kBlank);
    }
  }
  // Prints the last row, which the paragraph is still holding.
  paragraph.end();
}

}  // namespace hostage::game
