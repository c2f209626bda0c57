/*
 * Plays one whole game on a scripted terminal and gathers its exit status and the rows shown.
 */
#include "support/played_game.hpp"

#include "game/game.hpp"
#include "support/scripted_terminal.hpp"

namespace hostage::testing {

PlayedGame playGame(const std::string& keys, StringStore& strings, Language language) {
  ScriptedTerminal terminal(keys);
  Console console(terminal, strings);
  PlayedGame run;
  run.status = runGame(console, language);
  run.rows = terminal.lines();
  return run;
}

// The store lives in this frame, so it outlasts the console using it.
PlayedGame playGame(const std::string& keys, Language language) {
  StringStore heap;
  return playGame(keys, heap, language);
}

}  // namespace hostage::testing
