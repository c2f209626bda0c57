// The page's entry: one whole game each time the page calls it, on the
// page's terminal; it returns the run's exit status once the game is over.
#include <emscripten.h>

#include "console/console.hpp"
#include "game/game.hpp"
#include "web/web_terminal.hpp"

extern "C" EMSCRIPTEN_KEEPALIVE int hostage_play() {
  hostage::WebTerminal terminal;
  hostage::Console console(terminal);
  return hostage::runGame(console);
}
