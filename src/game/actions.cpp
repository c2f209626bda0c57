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
  std::string_view refusal;
  std::string_view reply;
  std::array<FlagChange, 2> changes;
};

// The use deeds never look at their fixture: smashing or unlocking again
// puts the item back by it, to be taken once more.
constexpr std::array kDeeds = {
    Deed{Action::SmashVase, &WorldState::hasHammer, kNoHammerForVase, kVaseSmashed,
         {{{&WorldState::vaseBroken, true}, {&WorldState::keyByVase, true}}}},
    Deed{Action::TakeKey, &WorldState::keyByVase, kNothingToTake, kTookKey,
         {{{&WorldState::keyByVase, false}, {&WorldState::hasKey, true}}}},
    Deed{Action::UnlockCupboard, &WorldState::hasKey, kNoKey, kCupboardUnlocked,
         {{{&WorldState::cupboardOpen, true}, {&WorldState::documentsInCupboard, true}}}},
    Deed{Action::TakeDocuments, &WorldState::documentsInCupboard, kNothingToTake, kTookDocuments,
         {{{&WorldState::documentsInCupboard, false}, {&WorldState::hasDocuments, true}}}},
    Deed{Action::SmashLamp, &WorldState::hasHammer, kNoHammerForLamp, kLampSmashed,
         {{{&WorldState::lampBroken, true}, {&WorldState::wireByLamp, true}}}},
    Deed{Action::TakeWire, &WorldState::wireByLamp, kNothingToTake, kTookWire,
         {{{&WorldState::wireByLamp, false}, {&WorldState::hasWire, true}}}},
};

void carryOut(Session& session, const Deed& deed) {
  WorldState& world = session.world;
  if (!(world.*deed.needs)) {
    session.console.printLine(deed.refusal);
    return;
  }
  session.console.printLine(deed.reply);
  for (const FlagChange& change : deed.changes) world.*change.flag = change.value;
}

const Deed& deedFor(Action action) {
  return *std::find_if(kDeeds.begin(), kDeeds.end(), [action](const Deed& deed) { return deed.action == action; });
}

Next escape(Session& session) {
  Console& console = session.console;
  if (!session.world.hasWire) {
    console.printLine(kNoWire);
    return kBackToPrompt;
  }
  if (!session.world.hasDocuments) {
    console.printLine(kNoDocuments);
    return kBackToPrompt;
  }
  for (std::string_view line : kLockGivesWay) console.printLine(line);
  pauseForKey(session, place::kLockWait);
  console.printLine(kBlank);
  for (std::string_view line : kEnding) console.printLine(line);
  console.printLine(kBlank);
  console.printLine(kBlank);
  return {Step::GameOver};
}

}  // namespace

Next perform(Session& session, Action action) {
  Console& console = session.console;
  WorldState& world = session.world;
  switch (action) {
    case Action::TakeHammer:
      console.printLine(world.hasHammer ? kAlreadyHaveHammer : kTookHammer);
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
    // An item look tells only of what is carried.
    case Action::LookKey:
      console.printLine(world.hasKey ? kKeyLook : kNotCarried);
      break;
    case Action::LookWire:
      console.printLine(world.hasWire ? kWireLook : kNotCarried);
      break;
    case Action::LookDocuments:
      console.printLine(world.hasDocuments ? kDocumentsLook : kNotCarried);
      break;
    case Action::LookHammer:
      console.printLine(world.hasHammer ? kHammerLook : kNotCarried);
      break;
  }
  return kBackToPrompt;
}

}  // namespace hostage::game
