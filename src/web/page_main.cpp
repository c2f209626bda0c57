// The page's entry: one whole game each time the page calls it, on the
// page's terminal, in English when `english` is not 0 and in Russian
// otherwise; it returns the run's exit status once the game is over.
#include <emscripten.h>

#include "console/console.hpp"
#include "game/game.hpp"
#include "game/program_words.hpp"
#include "web/web_terminal.hpp"

extern "C" EMSCRIPTEN_KEEPALIVE int hostage_play(int english) {
  const hostage::Language language = english != 0 ? hostage::Language::English : hostage::Language::Russian;
  hostage::WebTerminal terminal(hostage::words::wordsIn(language).tooSmallNotice);
  hostage::Console console(terminal);
  return hostage::runGame(console, language);
}
