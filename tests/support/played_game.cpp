#include "support/played_game.hpp"

#include "game/game.hpp"
#include "support/scripted_terminal.hpp"

namespace hostage::testing {

PlayedGame playGame(const std::string& keys, StringStore& strings) {
  ScriptedTerminal terminal(keys);
  Console console(terminal, strings);
  console.initConsole();
  PlayedGame run;
  try {
    runGame(console);
  } catch (const ProgramEnd& end) {
    run.status = end.status;
  }
  run.rows = terminal.lines();
  return run;
}

PlayedGame playGame(const std::string& keys) {
  StringStore heap;
  return playGame(keys, heap);
}

}  // namespace hostage::testing
