// The page's entry: one whole game each time the page calls it, on the
// page's terminal, in English when `english` is not 0 and in Russian
// otherwise. The call never returns: the run ends by WebTerminal::endRun,
// which hands the page the run's exit status.
#include <emscripten.h>

#include <optional>

#include "console/console.hpp"
#include "game/game.hpp"
#include "game/program_words.hpp"
#include "web/web_terminal.hpp"

namespace {

struct PageGame {
  explicit PageGame(hostage::Language language)
      : terminal(hostage::words::wordsIn(language).tooSmallNotice), console(terminal) {}
  hostage::WebTerminal terminal;
  hostage::Console console;
};

// Outside the frames that the end of a run drops, so that the game over is
// destroyed, and all it took freed, when the next one begins.
std::optional<PageGame> game;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void hostage_play(int english) {
  const hostage::Language language = english != 0 ? hostage::Language::English : hostage::Language::Russian;
  hostage::runGame(game.emplace(language).console, language);
}
