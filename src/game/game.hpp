// The game: the opening screens, the room loop and the screens every room
// shares. runGame is the entry; the rest is shared by the rooms and the
// actions.
#pragma once

#include <cstdint>
#include <optional>

#include "console/console.hpp"
#include "game/language.hpp"
#include "game/session.hpp"

namespace hostage {

// Opens the console on its terminal and plays one game in `language`, from
// the title to the closing screen; returns the run's exit status, unless the
// terminal ends the run its own way (Terminal::endRun). Every edge plays a
// game through this one call.
int runGame(Console& console, Language language = Language::Russian);

namespace game {

enum class Step { EnterRoom, RoomPrompt, ReturnToRoomPrompt, ShowHelp, ShowInventory, GameOver };

// A step hands over by returning the step to take next; runGame's loop takes
// it, so the stack stays flat however many commands a run has.
struct Next {
  Step step;
  RoomCode room{};  // the room of EnterRoom and RoomPrompt
};

// The place a failure report names: the step that was reading the keyboard.
namespace place {
inline constexpr std::uint32_t kIntroductionWait = 10;
inline constexpr std::uint32_t kLockWait = 20;
// 112 for the Entrance up to 122 for the Kitchen.
constexpr std::uint32_t roomPrompt(RoomCode room) { return 100 + static_cast<std::uint32_t>(room); }
}  // namespace place

// Waits for any key and drops it, showing nothing.
void pauseForKey(Session& session, std::uint32_t place);

// Prints the rows of one paragraph, each once the next has come, so that
// every row but the last is marked as going on into the next.
class Paragraph {
 public:
  explicit Paragraph(Console& console) : console_(console) {}
  void add(texts::Line row);
  // Prints the last row; the next add starts a paragraph of its own.
  void end();

 private:
  Console& console_;
  std::optional<texts::Line> held_;
};

// A line of the table, or a block's rows, laid out as the table marks them.
void print(Session& session, texts::Line texts::Texts::*line);
void print(Session& session, texts::Block texts::Texts::*block);

}  // namespace game
}  // namespace hostage
