#include "game/actions.hpp"

#include "game/texts.hpp"

namespace hostage::game {

namespace {

using namespace texts;

constexpr Next kBackToPrompt{Step::ReturnToRoomPrompt};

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

// The use actions never look at their fixture: smashing or unlocking again
// puts the item back by it, to be taken once more.
Next perform(Session& session, Action action) {
  Console& console = session.console;
  WorldState& world = session.world;
  switch (action) {
    case Action::TakeHammer:
      console.printLine(world.hasHammer ? kAlreadyHaveHammer : kTookHammer);
      world.hasHammer = true;
      break;
    case Action::SmashVase:
      if (!world.hasHammer) {
        console.printLine(kNoHammerForVase);
        break;
      }
      console.printLine(kVaseSmashed);
      world.vaseBroken = true;
      world.keyByVase = true;
      break;
    case Action::TakeKey:
      if (!world.keyByVase) {
        console.printLine(kNothingToTake);
        break;
      }
      console.printLine(kTookKey);
      world.keyByVase = false;
      world.hasKey = true;
      break;
    case Action::UnlockCupboard:
      if (!world.hasKey) {
        console.printLine(kNoKey);
        break;
      }
      console.printLine(kCupboardUnlocked);
      world.cupboardOpen = true;
      world.documentsInCupboard = true;
      break;
    case Action::TakeDocuments:
      if (!world.documentsInCupboard) {
        console.printLine(kNothingToTake);
        break;
      }
      console.printLine(kTookDocuments);
      world.documentsInCupboard = false;
      world.hasDocuments = true;
      break;
    case Action::SmashLamp:
      if (!world.hasHammer) {
        console.printLine(kNoHammerForLamp);
        break;
      }
      console.printLine(kLampSmashed);
      world.lampBroken = true;
      world.wireByLamp = true;
      break;
    case Action::TakeWire:
      if (!world.wireByLamp) {
        console.printLine(kNothingToTake);
        break;
      }
      console.printLine(kTookWire);
      world.wireByLamp = false;
      world.hasWire = true;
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
