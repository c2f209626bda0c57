// The page's entry: one whole game each time the page calls it, on the
// page's terminal, in English when `english` is not 0 and in Russian
// otherwise. The call never returns: the run ends by WebTerminal::endRun,
// which hands the page the run's exit status.
#include <emscripten.h>

#include <optional>

#include "console/console.hpp"
#include "game/game.hpp"
#include "game/too_small_notice.hpp"
#include "web/web_terminal.hpp"

namespace {

struct PageGame {
  explicit PageGame(hostage::Language language)
      : terminal(hostage::tooSmallNotice(language)), console(terminal) {}
  hostage::WebTerminal terminal;
  hostage::Console console;
};

// Outside the frames that the end of a run drops, so that the terminal and
// the console of a game that is over are destroyed, and all they took
// freed, when the next game begins. What the game's own frames hold is
// lost: at most the last command, when it is too long to fit inside its
// string.
std::optional<PageGame> game;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void hostage_play(int english) {
  const hostage::Language language = english != 0 ? hostage::Language::English : hostage::Language::Russian;
  hostage::runGame(game.emplace(language).console, language);
}
