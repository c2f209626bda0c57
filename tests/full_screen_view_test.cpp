// The full-screen view drawing the cell screen into a terminal in memory:
// what each case leaves on the terminal, every row and the cursor, exactly.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "console/cp866.hpp"
#include "console/full_screen_view.hpp"
#include "console/glyphs.hpp"
#include "console/key.hpp"
#include "console/line_editor.hpp"
#include "console/terminal_sequences.hpp"
#include "support/memory_terminal.hpp"

namespace hostage {
namespace {

// The screen, the view and the terminal it draws on, set up as the console
// sets up a terminal.
class Rig {
 public:
  Rig(int rows, int columns, std::string_view notice)
      : terminal_(rows, columns), view_(screen_, glyphs_, out_, rows, columns, notice) {
    terminal_.feed(sequences::kHideCursor);
    terminal_.feed(sequences::kAutowrapOff);
    terminal_.feed(FullScreenView::scrollRegionFor(rows));
    screen_.setObserver(&view_);
    screen_.clear();
    settle();
  }
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;
  ~Rig() { screen_.setObserver(nullptr); }

  // What the console does before it waits for a key.
  void settle() {
    view_.beforeWait();
    terminal_.feed(out_);
    out_.clear();
  }
  // A command line typed after its prompt, the cursor shown, a wait before
  // each key as the console has.
  void type(const std::string& keys) {
    showCursor(true);
    for (const char c : keys) {
      settle();
      const KeyPress key = c == '\b' ? KeyPress{keys::kBackspace, 0} : KeyPress{static_cast<std::uint8_t>(c), 0};
      applyEditKey(line_, screen_, key);
    }
    settle();
  }
  void showCursor(bool shown) {
    screen_.setCursorVisible(shown);
    view_.cursorVisibilityChanged();
  }
  void resize(int rows, int columns) {
    terminal_.resize(rows, columns);
    view_.resize(rows, columns);
    settle();
  }
  void handBack(bool showRest) {
    view_.handBack(showRest);
    terminal_.feed(out_);
    out_.clear();
  }

  TextScreen& screen() { return screen_; }
  const testing::MemoryTerminal& terminal() const { return terminal_; }

 private:
  const Glyphs glyphs_ = Glyphs::utf8();
  TextScreen screen_;
  std::string out_;
  testing::MemoryTerminal terminal_;
  FullScreenView view_;
  LineBuffer line_;
};

struct Shown {
  // The rows that are not blank, by number.
  std::map<int, std::string> rows;
  // The cursor's place, or -1 where it does not matter (the notice, whose
  // cursor is hidden).
  int cursorRow;
  int cursorColumn;
};

struct ViewCase {
  const char* name;
  int rows;
  int columns;
  std::function<void(Rig&)> act;
  Shown shown;
  // The too-small notice's pattern, in CP866.
  std::string_view notice = kTooSmallNotice;
};

using namespace cp866::literals;

const std::string kFullPromptRow = "? " + std::string(78, 'x');

// One character more than the prompt's row holds, then two erased.
void eraseBackAcrossTheWrap(Rig& rig) {
  rig.screen().writeText("? ");
  rig.type(std::string(79, 'x') + "\b\b");
}

// A line on the bottom row, the print position still on it.
void byeOnTheBottomRow(Rig& rig) {
  rig.screen().writeText(std::string(TextScreen::kBottomRow, '\r') + "bye");
  rig.settle();
}

const ViewCase kCases[] = {
    // The line runs on to the next row; erasing its first character there
    // and then the last of the row above leaves the cursor in the last
    // column, where autowrap being off kept the terminal's.
    {"erasing back across a wrapped row", 24, 80,
     eraseBackAcrossTheWrap,
     {{{0, "? " + std::string(77, 'x')}}, 0, 79}},
    // The model's last column is not the terminal's there.
    {"erasing back across a wrapped row on a wider terminal", 24, 100,
     eraseBackAcrossTheWrap,
     {{{0, "? " + std::string(77, 'x')}}, 0, 79}},
    // Writing the last column leaves the cursor in it; the next key goes
    // to the next row.
    {"a key after the last column goes to the next row's start", 24, 80,
     [](Rig& rig) {
       rig.screen().writeText("? ");
       rig.type(std::string(78, 'x') + "y");
     },
     {{{0, kFullPromptRow}, {1, "y"}}, 1, 1}},
    {"the hand-back on the bottom row scrolls it up", 24, 80,
     [](Rig& rig) {
       byeOnTheBottomRow(rig);
       rig.handBack(false);
     },
     {{{22, "bye"}}, 23, 0}},
    {"the hand-back on the bottom row goes to the 25th", 25, 80,
     [](Rig& rig) {
       byeOnTheBottomRow(rig);
       rig.handBack(false);
     },
     {{{23, "bye"}}, 24, 0}},
    {"the hand-back keeps the rest of the row when asked to", 24, 80,
     [](Rig& rig) {
       byeOnTheBottomRow(rig);
       rig.handBack(true);
     },
     {{{23, "bye"}}, 23, 3}},
    {"the too-small notice filling a row exactly", 10, 44, [](Rig&) {},
     {{{0, "The game needs a terminal of at least 80x24;"}, {1, "this one is 44x10."}}, -1, -1}},
    // A character is a column, however many bytes it takes on the terminal.
    {"the too-small notice in Russian filling a row exactly", 10, 36, [](Rig&) {},
     {{{0, "Игре нужен терминал не меньше 80x24;"}, {1, "у этого 36x10."}}, -1, -1},
     "Игре нужен терминал не меньше {}x{}; у этого {}x{}."_cp866},
    {"the too-small notice cutting a word longer than a row", 12, 7, [](Rig&) {},
     {{{0, "The"},
       {1, "game"},
       {2, "needs a"},
       {3, "termina"},
       {4, "of at"},
       {5, "least"},
       {6, "80x24;"},
       {7, "this"},
       {8, "one is"},
       {9, "7x12."}},
      -1,
      -1}},
    {"the hand-back below the too-small notice", 10, 44, [](Rig& rig) { rig.handBack(false); },
     {{{0, "The game needs a terminal of at least 80x24;"}, {1, "this one is 44x10."}}, 2, 0}},
    // Painted over the notice in place, every row's rest erased.
    {"a repaint once the terminal is large enough again", 24, 80,
     [](Rig& rig) {
       rig.screen().writeText("first line\rsecond");
       rig.showCursor(true);
       rig.settle();
       rig.resize(10, 44);
       rig.screen().writeText(" and more");
       rig.resize(24, 80);
     },
     {{{0, "first line"}, {1, "second and more"}}, 1, 15}},
};

TEST(FullScreenView, DrawsEachCaseExactly) {
  for (const ViewCase& test : kCases) {
    SCOPED_TRACE(test.name);
    Rig rig(test.rows, test.columns, test.notice);
    test.act(rig);
    const testing::MemoryTerminal& terminal = rig.terminal();
    for (int row = 0; row < terminal.rows(); ++row) {
      const auto expected = test.shown.rows.find(row);
      EXPECT_EQ(terminal.rowText(row), expected == test.shown.rows.end() ? "" : expected->second) << "row " << row;
    }
    EXPECT_EQ(terminal.cursorVisible(), rig.screen().cursorVisible());
    if (test.shown.cursorRow >= 0) {
      EXPECT_EQ(terminal.cursor().row, test.shown.cursorRow);
      EXPECT_EQ(terminal.cursor().col, test.shown.cursorColumn);
    }
  }
}

}  // namespace
}  // namespace hostage
