/*
 * Runs one game as a loop of steps, from the title to the closing screen. play prints the opening,
 * then feeds the Next that one step returns into take to get the following one. The steps share
 * the Session: enterRoom records the current room, and returnToRoomPrompt reads it back. The loop
 * has no exit of its own; the run ends in console.endProgram, and a ProgramEnd exception brings
 * its status back to runGame.
 */
#include "game/game.hpp"

#include <string>
#include <string_view>

#include "game/actions.hpp"
#include "game/build_settings.hpp"
#include "game/rooms.hpp"
#include "game/texts_english.hpp"
#include "game/texts_russian.hpp"

namespace hostage {

namespace game {

namespace {

using namespace texts;

// The room is stored because help, the inventory and the actions return without naming one. A
// plain "look" comes here too, with the room the player is already in.
Next enterRoom(Session& session, RoomCode room) {
  session.world.currentRoom = room;
  describeRoom(session, room);
  return {Step::RoomPrompt, room};
}

Next roomPrompt(Session& session, RoomCode room) {
  Console& console = session.console;
  console.printLine(kBlank);
  console.markPlace(place::roomPrompt(room));
  session.lastCommand = console.readCommandLine();
  // A command found in no table gets no reply: control falls through to the last return, and the
  // same room prompts again.
  if (const CommandEntry* entry = findCommand(room, session.lastCommand)) {
    const Outcome& outcome = entry->outcome;
    switch (outcome.kind) {
      case Outcome::Kind::EnterRoom:
        return {Step::EnterRoom, outcome.room};
      case Outcome::Kind::ShowHelp:
        return {Step::ShowHelp};
      case Outcome::Kind::ShowInventory:
        return {Step::ShowInventory};
      case Outcome::Kind::GameOver:
        return {Step::GameOver};
      case Outcome::Kind::Act:
        return perform(session, outcome.action);
      case Outcome::Kind::FixtureLook:
        console.printLine(session.texts.*outcome.line);
        break;
      // An item look tells only of what is carried.
      case Outcome::Kind::ItemLook:
        // The item looks work in every room, so the carried flag decides the answer: "look key"
        // beside a key not yet taken still says it is not carried.
        console.printLine(session.world.*outcome.item->carried ? session.texts.*outcome.item->look
                                                               : session.texts.notCarried);
        break;
    }
  }
  return {Step::RoomPrompt, room};
}

// Back to where the command was typed, without describing the room again.
Next returnToRoomPrompt(const Session& session) { return {Step::RoomPrompt, session.world.currentRoom}; }

Next showHelp(Session& session) {
  print(session, &Texts::help);
  session.console.printLine(kBlank);
  return {Step::ReturnToRoomPrompt};
}

// With nothing carried, the heading stands alone.
Next showInventory(Session& session) {
  session.console.printLine(session.texts.inventoryHeading);
  for (const Item& item : kItems) {
    if (session.world.*item.carried) session.console.printLine(session.texts.*item.inventoryLine);
  }
  return {Step::ReturnToRoomPrompt};
}

[[noreturn]] void gameOver(Session& session) {
  Console& console = session.console;
  print(session, &Texts::gameOverBanner);
  console.printLine(session.texts.thanks);
  console.printLine(session.texts.signature);
  // The address is plain ASCII, which CP866 shares.
  console.printLine(std::string(kClosingIndent) + kContactEmail);
  console.endProgram();
}

Next take(Session& session, Next next) {
  switch (next.step) {
    case Step::EnterRoom:
      return enterRoom(session, next.room);
    case Step::RoomPrompt:
      return roomPrompt(session, next.room);
    case Step::ReturnToRoomPrompt:
      return returnToRoomPrompt(session);
    case Step::ShowHelp:
      return showHelp(session);
    case Step::ShowInventory:
      return showInventory(session);
    case Step::GameOver:
      break;
  }
  // Only GameOver breaks out of the switch, and gameOver does not return, so no value is needed
  // here.
  gameOver(session);
}

}  // namespace

// A row is printed one call late, since only the arrival of another shows that it continues.
// Adding A, B and C and then calling end prints A and B as Continues, and C without that mark.
void Paragraph::add(texts::Line row) {
  if (held_) console_.printLine(*held_, RowLayout::Continues);
  held_ = row;
}

// Must follow the last add, or the held row is never printed. The reset keeps a later add from
// printing it again; with nothing held, this does nothing.
void Paragraph::end() {
  if (held_) console_.printLine(*held_);
  held_.reset();
}

void print(Session& session, texts::Line texts::Texts::*line) {
  session.console.printLine(session.texts.*line, texts::layoutOf(line));
}

void print(Session& session, texts::Block texts::Texts::*block) {
  if (texts::flowOf(block) == texts::Flow::Rows) {
    for (const std::string_view row : session.texts.*block) session.console.printLine(row);
    return;
  }
  Paragraph paragraph(session.console);
  for (const std::string_view row : session.texts.*block) paragraph.add(row);
  paragraph.end();
}

void pauseForKey(Session& session, std::uint32_t place) {
  session.console.markPlace(place);
  // awaitKey blocks until a key is there without taking it: nothing spins.
  while (session.console.pollKey().empty()) session.console.awaitKey();
}

}  // namespace game

namespace {

// The run ends inside console.endProgram(), in the terminal's endRun.
[[noreturn]] void play(Console& console, const texts::Texts& text) {
  game::Session session{console, text, {}, {}};
  console.clearScreen();
  game::print(session, &texts::Texts::title);
  console.printLine(texts::kBlank);
  game::print(session, &texts::Texts::introduction);
  console.printLine(texts::kBlank);
  game::pauseForKey(session, game::place::kIntroductionWait);
  game::print(session, &texts::Texts::note);
  console.printLine(texts::kBlank);

  game::Next next{game::Step::EnterRoom, RoomCode::Entrance};
  for (;;) next = game::take(session, next);
}

}  // namespace

int runGame(Console& console, Language language) {
  // The console is opened inside the try, so a ProgramEnd thrown while opening also becomes an
  // exit status. Other exceptions pass on to the caller.
  try {
    console.initConsole();
    play(console, language == Language::English ? texts::kEnglish : texts::kRussian);
  } catch (const ProgramEnd& end) {
    return end.status;
  }
}

}  // namespace hostage
