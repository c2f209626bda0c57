/*
 * Applies a player's action to the world's flags and prints the answer. perform takes the hammer
 * itself, sends the table's deeds through carryOut and leaves the way out to escape. The flags
 * chain the actions: the hammer leads to the key and the wire, the key to the documents, and wire
 * and documents together to the escape. Only a successful escape leads to the game-over; the rest
 * return to the prompt.
 */
#include "game/actions.hpp"

#include <algorithm>
#include <array>

#include "game/texts.hpp"

namespace hostage::game {

namespace {

using namespace texts;

constexpr Next kBackToPrompt{Step::ReturnToRoomPrompt};

struct FlagChange {
  bool WorldState::*flag;
  bool value;
};

// Taking an item from its fixture, or using one on a fixture: refused, with
// nothing changed, unless the flag it needs holds.
struct Deed {
  Action action;
  bool WorldState::*needs;
  Line Texts::*refusal;
  Line Texts::*reply;
  // A take clears the very flag it needs, so a second take is refused until the item is put back.
  std::array<FlagChange, 2> changes;
};

// The use deeds never look at their fixture: smashing or unlocking again
// puts the item back by it, to be taken once more.
constexpr std::array kDeeds = {
    Deed{Action::SmashVase, &WorldState::hasHammer, &Texts::noHammerForVase, &Texts::vaseSmashed,
         {{{&WorldState::vaseBroken, true}, {&WorldState::keyByVase, true}}}},
    Deed{Action::TakeKey, &WorldState::keyByVase, &Texts::nothingToTake, &Texts::tookKey,
         {{{&WorldState::keyByVase, false}, {&WorldState::hasKey, true}}}},
    Deed{Action::UnlockCupboard, &WorldState::hasKey, &Texts::noKey, &Texts::cupboardUnlocked,
         {{{&WorldState::cupboardOpen, true}, {&WorldState::documentsInCupboard, true}}}},
    Deed{Action::TakeDocuments, &WorldState::documentsInCupboard, &Texts::nothingToTake, &Texts::tookDocuments,
         {{{&WorldState::documentsInCupboard, false}, {&WorldState::hasDocuments, true}}}},
    Deed{Action::SmashLamp, &WorldState::hasHammer, &Texts::noHammerForLamp, &Texts::lampSmashed,
         {{{&WorldState::lampBroken, true}, {&WorldState::wireByLamp, true}}}},
    Deed{Action::TakeWire, &WorldState::wireByLamp, &Texts::nothingToTake, &Texts::tookWire,
         {{{&WorldState::wireByLamp, false}, {&WorldState::hasWire, true}}}},
};

void carryOut(Session& session, const Deed& deed) {
  WorldState& world = session.world;
  if (!(world.*deed.needs)) {
    session.console.printLine(session.texts.*deed.refusal);
    return;
  }
  session.console.printLine(session.texts.*deed.reply);
  for (const FlagChange& change : deed.changes) world.*change.flag = change.value;
}

// The search result is dereferenced without a test, so an action that perform sends here must have
// its row in kDeeds.
const Deed& deedFor(Action action) {
  return *std::find_if(kDeeds.begin(), kDeeds.end(), [action](const Deed& deed) { return deed.action == action; });
}

// The wire is tested first: with neither item the player hears only about the wire. Neither
// refusal changes a flag.
Next escape(Session& session) {
  Console& console = session.console;
  const Texts& text = session.texts;
  if (!session.world.hasWire) {
    console.printLine(text.noWire);
    return kBackToPrompt;
  }
  if (!session.world.hasDocuments) {
    console.printLine(text.noDocuments);
    return kBackToPrompt;
  }
  print(session, &Texts::lockGivesWay);
  // Holds the ending back until a key is pressed.
  pauseForKey(session, place::kLockWait);
  console.printLine(kBlank);
  print(session, &Texts::ending);
  console.printLine(kBlank);
  console.printLine(kBlank);
  return {Step::GameOver};
}

}  // namespace

Next perform(Session& session, Action action) {
  Console& console = session.console;
  WorldState& world = session.world;
  const Texts& text = session.texts;
  switch (action) {
    case Action::TakeHammer:
      // The reply is chosen before the flag is set; the other way round, the first taking would
      // already answer that the hammer is held.
      console.printLine(world.hasHammer ? text.alreadyHaveHammer : text.tookHammer);
      world.hasHammer = true;
      break;
    case Action::SmashVase:
    case Action::TakeKey:
    case Action::UnlockCupboard:
    case Action::TakeDocuments:
    case Action::SmashLamp:
    case Action::TakeWire:
      carryOut(session, deedFor(action));
      break;
    case Action::Escape:
      return escape(session);
  }
  return kBackToPrompt;
}

}  // namespace hostage::game
