// The rooms' command tables entry by entry, the commands no room takes and
// the places a failure report names.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <new>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "console/console.hpp"
#include "console/cp866.hpp"
#include "game/build_settings.hpp"
#include "game/game.hpp"
#include "game/rooms.hpp"
#include "game/texts_russian.hpp"
#include "support/failing_store.hpp"
#include "support/named_case.hpp"
#include "support/played_game.hpp"
#include "support/scenario.hpp"
#include "support/scripted_terminal.hpp"

namespace hostage {
namespace {

using cases::PrintTo;

using Rows = std::vector<std::string>;

// A text as a transcript row shows it: UTF-8, trailing blanks dropped.
std::string row(std::string_view cp866Text) {
  std::string out = testing::utf8(cp866Text);
  // A text of nothing but blanks gives npos here, and npos + 1 wraps to 0, so the erase empties
  // the string instead of failing.
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

// Takes single texts and lists of texts together, in the order given: a part that converts to a
// string_view becomes one row, and another kind of part is walked as a range with one row per
// element.
template <typename... Parts>
Rows rows(const Parts&... parts) {
  Rows out;
  const auto add = [&out](const auto& part) {
    if constexpr (std::is_convertible_v<decltype(part), std::string_view>) {
      out.push_back(row(part));
    } else {
      for (std::string_view text : part) out.push_back(row(text));
    }
  };
  (add(parts), ...);
  return out;
}

std::string keysFor(const std::vector<std::string>& commands) {
  std::string keys = "\n";  // ends the wait after the introduction
  for (const std::string& command : commands) keys += command + "\n";
  return keys;
}

using testing::PlayedGame;

PlayedGame play(const std::vector<std::string>& commands) { return testing::playGame(keysFor(commands)); }

// A reply row that itself began with a question mark would be taken for a prompt and cut the reply
// short in replyTo().
bool isPrompt(const std::string& shown) { return shown.starts_with("?"); }

// What the n-th command typed (from 0) brought: the rows after its own row,
// up to the next prompt's row.
Rows replyTo(const Rows& shown, std::size_t n) {
  auto at = shown.begin();
  for (std::size_t seen = 0; at != shown.end(); ++at) {
    // The count moves only on prompt rows, since && skips the right side for the others. For n = 1
    // the first prompt compares 0 and raises the count to 1, and the second one stops the loop.
    if (isPrompt(*at) && seen++ == n) break;
  }
  // A row no game prints makes the comparison fail with a readable message, and keeps at + 1 below
  // from stepping past the end.
  if (at == shown.end()) return {"<command row not found>"};
  // With no later prompt this finds the end, so the reply to the last command runs to the end of
  // the transcript; that is how the closing screen after "exit" is collected whole.
  const auto end = std::find_if(at + 1, shown.end(), isPrompt);
  return Rows(at + 1, end);
}

using namespace texts;

// These rows are built at start-up in the order they are written. The tables below copy them, so
// they must stay above those tables or empty rows would be copied.
const Rows kEntranceRows = rows(kBlank, kRussian.entranceDoor, kRussian.entranceCupboardClosed);
const Rows kHallRows = rows(kRussian.hallDescription);
const Rows kBedroomRows = rows(kRussian.bedroomDescription);
const Rows kBedroomNorthRows = rows(kRussian.lampWhole, kRussian.bedroomNorthExit);
const Rows kHallEndRows = rows(kRussian.vaseWhole, kRussian.hallEndWindow);
const Rows kKitchenRows = rows(kRussian.kitchen, kRussian.hammerOnFloor);
const Rows kHelpScreen = rows(kRussian.help, kBlank);
const Rows kEmptyInventory = rows(kRussian.inventoryHeading);
const Rows kNotCarriedReply = rows(kRussian.notCarried);
const Rows kClosing = {row(kRussian.gameOverBanner), row(kRussian.thanks), row(kRussian.signature),
                       std::string(kClosingIndent) + kContactEmail};

// The reply leaves out the blank row that comes before the next prompt; the test adds it for
// commands that do not end the game.
struct Entry {
  std::string command;
  Rows reply;  // in a fresh game; "exit" is followed by the closing screen
};

// The length of the way is also the index of the first command typed in the room, which is how
// both room tests find their replies.
struct RoomCase {
  std::string name;
  RoomCode room;
  std::vector<std::string> way;  // from the Entrance, taking nothing
  std::vector<Entry> entries;    // every command the room takes
};

// No way picks anything up, so looking at an item gets the same refusal in whichever room it is
// tried.
const std::vector<Entry> kItemLooks = {
    {"look key", kNotCarriedReply},
    {"look wire", kNotCarriedReply},
    {"look document", kNotCarriedReply},
    {"look hammer", kNotCarriedReply},
};

std::vector<Entry> withItemLooks(std::vector<Entry> entries) {
  entries.insert(entries.end(), kItemLooks.begin(), kItemLooks.end());
  return entries;
}

// Both room tests read this table. A new entry has its reply checked, is left out of the commands
// its own room must ignore, and adds its words to those tried in the other rooms.
const std::vector<RoomCase> kRooms = {
    {"Entrance", RoomCode::Entrance, {},
     withItemLooks({
         {"inventory", kEmptyInventory},
         {"take document", rows(kRussian.nothingToTake)},
         {"use key for cupboard", rows(kRussian.noKey)},
         {"north", kHallRows},
         {"look", kEntranceRows},
         {"help", kHelpScreen},
         {"exit", kClosing},
         {"look door", rows(kRussian.doorLook)},
         {"look cupboard", rows(kRussian.cupboardLook)},
     })},
    {"Hall", RoomCode::Hall, {"north"},
     withItemLooks({
         {"inventory", kEmptyInventory},
         {"south", kEntranceRows},
         {"look", kHallRows},
         {"help", kHelpScreen},
         {"exit", kClosing},
         {"north", kBedroomRows},
         {"east", kHallEndRows},
     })},
    {"Bedroom", RoomCode::Bedroom, {"north", "north"},
     withItemLooks({
         {"inventory", kEmptyInventory},
         {"south", kHallRows},
         {"look", kBedroomRows},
         {"help", kHelpScreen},
         {"exit", kClosing},
         {"north", kBedroomNorthRows},
         {"look window", rows(kRussian.bedroomWindowLook)},
     })},
    {"BedroomNorth", RoomCode::BedroomNorth, {"north", "north", "north"},
     withItemLooks({
         {"inventory", kEmptyInventory},
         {"use hammer for lamp", rows(kRussian.noHammerForLamp)},
         {"take wire", rows(kRussian.nothingToTake)},
         {"south", kBedroomRows},
         {"look", kBedroomNorthRows},
         {"help", kHelpScreen},
         {"exit", kClosing},
         {"look lamp", rows(kRussian.lampLook)},
     })},
    {"HallEnd", RoomCode::HallEnd, {"north", "east"},
     withItemLooks({
         {"inventory", kEmptyInventory},
         {"use hammer for vase", rows(kRussian.noHammerForVase)},
         {"west", kHallRows},
         {"look", kHallEndRows},
         {"take key", rows(kRussian.nothingToTake)},
         {"use wire for window", rows(kRussian.noWire)},
         {"help", kHelpScreen},
         {"exit", kClosing},
         {"east", kKitchenRows},
         {"look vase", rows(kRussian.vaseLook)},
         {"look window", rows(kRussian.hallEndWindowLook)},
     })},
    {"Kitchen", RoomCode::Kitchen, {"north", "east", "east"},
     withItemLooks({
         {"inventory", kEmptyInventory},
         {"west", kHallEndRows},
         {"look", kKitchenRows},
         {"help", kHelpScreen},
         {"exit", kClosing},
         {"take hammer", rows(kRussian.tookHammer)},
     })},
};

class RoomTable : public ::testing::TestWithParam<RoomCase> {};

TEST_P(RoomTable, EveryEntryIsReachedAndLeadsWhereItShould) {
  const RoomCase& room = GetParam();
  for (const Entry& entry : room.entries) {
    // A new game for each entry keeps a move or a taken item from changing the reply to the next
    // one.
    std::vector<std::string> commands = room.way;
    commands.push_back(entry.command);
    const bool ends = entry.command == "exit";
    // Other commands leave the game waiting at a prompt, so "exit" is typed after them to bring it
    // to its normal end and status 0.
    if (!ends) commands.push_back("exit");
    const PlayedGame run = play(commands);

    Rows expected = entry.reply;
    // The blank line of the prompt that follows.
    if (!ends) expected.push_back("");
    // Commands count from 0: the Kitchen's way takes 0 to 2, so the entry under test is number 3.
    EXPECT_EQ(replyTo(run.rows, room.way.size()), expected) << room.name << ": " << entry.command;
    EXPECT_EQ(run.status, 0);
  }
}

// Every command the game's words can make, as a player might try them.
std::vector<std::string> everyCommandOfTheGamesWords() {
  std::set<std::string> single;
  std::set<std::string> things;
  for (const RoomCase& room : kRooms) {
    for (const Entry& entry : room.entries) {
      const std::string& command = entry.command;
      const auto blank = command.find(' ');
      if (blank == std::string::npos) {
        single.insert(command);
        continue;
      }
      const auto last = command.rfind(' ');
      // The second word: in "use key for cupboard" the blanks at 3 and 7 give substr(4, 3), "key",
      // and the last word is added below. In "look door" there is no second blank, so the huge
      // length is clamped to the end and both inserts give "door", which the set keeps once.
      things.insert(command.substr(blank + 1, command.find(' ', blank + 1) - blank - 1));
      things.insert(command.substr(last + 1));
    }
  }
  // The 8 single words and 9 things of the table make 8 + 2 * 9 + 9 * 9 = 107 commands, among them
  // a thing used for itself.
  std::vector<std::string> commands(single.begin(), single.end());
  for (const std::string& thing : things) {
    for (const char* verb : {"take ", "look "}) commands.push_back(verb + thing);
    for (const std::string& other : things) commands.push_back("use " + thing + " for " + other);
  }
  return commands;
}

// Any other command the game's words make, commands of other rooms, wrong
// case, a full stop, extra blanks and the empty line: nothing but the blank
// line and the prompt again. (Leading blanks never reach the game, and a
// comma ends the command.)
TEST_P(RoomTable, IgnoresWhatItDoesNotList) {
  const RoomCase& room = GetParam();
  std::set<std::string> own;
  for (const Entry& entry : room.entries) own.insert(entry.command);

  std::vector<std::string> unknown = {""};
  for (const std::string& command : everyCommandOfTheGamesWords()) {
    // "exit" is in every room's own list, so it is never among the unknown commands and cannot end
    // the game halfway.
    if (!own.contains(command)) unknown.push_back(command);
  }
  for (const std::string& command : own) {
    std::string capital = command;
    // toupper is defined only for values an unsigned char can hold (and EOF), hence the cast
    // before the call.
    capital[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(capital[0])));
    std::string upper = command;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    unknown.insert(unknown.end(), {capital, upper, command + ".", command + " "});
    if (const auto blank = command.find(' '); blank != std::string::npos) {
      // Works on a copy and doubles only the first blank, as in "look  door" with two.
      unknown.push_back(std::string(command).insert(blank, " "));
    }
  }
  // unique drops only neighbouring repeats, so the sort has to come first. It also puts the empty
  // line at the front.
  std::sort(unknown.begin(), unknown.end());
  unknown.erase(std::unique(unknown.begin(), unknown.end()), unknown.end());

  // One game takes the whole list, which works because an ignored command leaves the player in the
  // same room. If one were obeyed and moved the player, later ones could fail too, so the first
  // failure tells the most.
  std::vector<std::string> commands = room.way;
  commands.insert(commands.end(), unknown.begin(), unknown.end());
  commands.push_back("exit");
  const PlayedGame run = play(commands);
  for (std::size_t i = 0; i < unknown.size(); ++i) {
    EXPECT_EQ(replyTo(run.rows, room.way.size() + i), Rows{""}) << room.name << ": [" << unknown[i] << "]";
  }
  // The closing screen here shows that the game was still reading commands after the whole list
  // and had not ended early.
  EXPECT_EQ(replyTo(run.rows, commands.size() - 1), kClosing) << room.name;
}

// The room's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rooms, RoomTable, ::testing::ValuesIn(kRooms),
                         [](const ::testing::TestParamInfo<RoomCase>& info) { return info.param.name; });

// Runs out of storage at its n-th string, as the heap might.
struct PlaceCase {
  std::string step;
  std::vector<std::string> commands;
  int failingString;  // the wait after the introduction takes the first, each command line one more
  std::uint32_t place;
};

TEST(FailureReport, NamesTheStepThatWasReadingTheKeyboard) {
  const std::vector<std::string> walk = fixtures::walkthroughCommands();
  // With k commands typed, the prompt that fails is at string k + 2: one for the first wait, k for
  // the commands, one for the line being read. Two moves north give 4. The place follows the step
  // and not the count: the Entrance's prompt is 112 at string 2 and, after "help", at string 3.
  const std::vector<PlaceCase> cases = {
      {"the wait after the introduction", {}, 1, 10},
      {"the Entrance's prompt", {}, 2, 112},
      {"the Hall's prompt", {"north"}, 3, 114},
      {"the Bedroom's prompt", {"north", "north"}, 4, 116},
      {"BedroomNorth's prompt", {"north", "north", "north"}, 5, 118},
      {"HallEnd's prompt", {"north", "east"}, 4, 120},
      {"the Kitchen's prompt", {"north", "east", "east"}, 5, 122},
      {"the Entrance's prompt after help", {"help"}, 3, 112},
      {"the wait after the lock", walk, 22, 20},
  };
  for (const PlaceCase& test : cases) {
    testing::FailingStore store(test.failingString);
    // The line after the commands is there to be read when storage runs out.
    const PlayedGame run = testing::playGame(keysFor(test.commands) + "exit\n", store);
    // back() on an empty list is undefined, so the test has to stop here instead of going on.
    ASSERT_FALSE(run.rows.empty()) << test.step;
    // The blank before the number makes the match exact: without it, an expected 20 would also
    // accept 120, the place of HallEnd's prompt.
    EXPECT_THAT(run.rows.back(), ::testing::EndsWith(" " + std::to_string(test.place))) << test.step;
  }
}

}  // namespace
}  // namespace hostage
