#include "support/played_game.hpp"

#include "game/game.hpp"
#include "support/scripted_terminal.hpp"

namespace hostage::testing {

PlayedGame playGame(const std::string& keys, StringStore& strings) {
  ScriptedTerminal terminal(keys);
  Console console(terminal, strings);
  PlayedGame run;
  run.status = runGame(console);
  run.rows = terminal.lines();
  return run;
}

PlayedGame playGame(const std::string& keys) {
  StringStore heap;
  return playGame(keys, heap);
}

}  // namespace hostage::testing
