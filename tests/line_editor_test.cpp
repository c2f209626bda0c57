/*
 * Drives the line editor key by key and checks the two things a key changes together, the stored
 * line and its echo on the text screen. Cases start from a fresh Editor, feed keys through
 * applyEditKey, then read back the text, the rows and the cursor. Once Enter has finished a line,
 * takeField splits it into fields, and its read position advances from call to call.
 */
#include "console/line_editor.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hostage {
namespace {

// The cast keeps a byte above 127 from turning negative where char is signed. The scan code is 0,
// so the editor has just the character to go by.
KeyPress ch(char c) { return {static_cast<std::uint8_t>(c), 0}; }
constexpr KeyPress kBackspace{8, 14};
// Left has character code 0 and is told from other such keys by its scan code, 75.
constexpr KeyPress kLeft{0, 75};
constexpr KeyPress kEsc{27, 1};
constexpr KeyPress kEnter{13, 28};

// Types the keys on a fresh line whose prompt "? " stands at the top left.
struct Editor {
  TextScreen screen;
  LineBuffer line;

  // The prompt goes to the screen and not into the line, so the line is empty while the cursor
  // already stands at column 2.
  Editor() {
    screen.clear();
    screen.writeText("? ");
  }
  // Returns the outcome of the last character alone, or Continue for empty text.
  EditOutcome type(std::string_view text) {
    EditOutcome outcome = EditOutcome::Continue;
    for (const char c : text) outcome = applyEditKey(line, screen, ch(c));
    return outcome;
  }
  EditOutcome press(KeyPress key) { return applyEditKey(line, screen, key); }
  // Blanks at the end are cut, so a row holding just the prompt "? " reads as "?"; tests that care
  // where the typing stands check the cursor too.
  std::string row(int r) const {
    std::string text;
    for (int c = 0; c < TextScreen::kWidth; ++c) text += static_cast<char>(screen.cell(r, c).character);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
};

struct FieldCase {
  std::string typed;
  std::string field;
};

// Spaces before a field are dropped but those after it are kept, unless quotes bound it. A quote
// counts just at the start of a field, hides commas, and may be left unclosed.
TEST(TakeField, FirstFieldOfTheLine) {
  const FieldCase cases[] = {
      {"", ""},
      {"     ", ""},
      {"look", "look"},
      {"   look", "look"},
      {"look ", "look "},
      {"take  key", "take  key"},
      {"look,door", "look"},
      {"look, door", "look"},
      {"  ,look", ""},
      {"\"look\"", "look"},
      {"\"look, door\" rest", "look, door"},
      {"\"look", "look"},
      {"\"\"", ""},
      {"lo\"ok\"", "lo\"ok\""},
      {"LOOK", "LOOK"},
      {"look.", "look."},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE("typed [" + c.typed + "]");
    Editor editor;
    editor.type(c.typed);
    ASSERT_EQ(editor.press(kEnter), EditOutcome::Finished);
    EXPECT_EQ(takeField(editor.line), c.field);
  }
}

// The first call stops after the comma behind look. The second skips a space, takes the quoted
// text and passes the space and comma after it. The third meets a comma at once and gives an empty
// field, the fourth gives last. The fifth is empty because the line is used up, so an empty result
// alone doesn't tell the two apart.
TEST(TakeField, ReadPositionMovesPastTheFieldAndOneComma) {
  Editor editor;
  editor.type("look, \"door, cupboard\" , ,last");
  editor.press(kEnter);
  EXPECT_EQ(takeField(editor.line), "look");
  EXPECT_EQ(takeField(editor.line), "door, cupboard");
  EXPECT_EQ(takeField(editor.line), "");
  EXPECT_EQ(takeField(editor.line), "last");
  EXPECT_EQ(takeField(editor.line), "");
}

TEST(LineEditor, TypingEchoesAndEnterFinishesWithoutEcho) {
  Editor editor;
  EXPECT_EQ(editor.type("take key"), EditOutcome::Continue);
  EXPECT_EQ(editor.row(0), "? take key");
  EXPECT_EQ(editor.press(kEnter), EditOutcome::Finished);
  EXPECT_EQ(editor.row(0), "? take key");
  EXPECT_EQ(editor.screen.cursorColumn(), 10);
  EXPECT_EQ(editor.line.text(), "take key");
}

// Character 10 does not finish the line as 13 does, and codes from 127 up are not stored. {0, 75}
// is absent because it erases.
TEST(LineEditor, IgnoredKeysChangeNothing) {
  const std::vector<KeyPress> ignored = {
      {9, 15}, {3, 46}, {10, 0}, {1, 0}, {31, 0}, {127, 0}, {0x80, 0}, {0xE0, 0}, {0xFF, 0},
      {0, 72}, {0, 77}, {0, 80}, {0, 71}, {0, 79}, {0, 83}, {0, 59}, {0, 134}, {0, 115}, {0, 30},
  };
  for (const KeyPress key : ignored) {
    SCOPED_TRACE(std::to_string(key.charCode) + "/" + std::to_string(key.scanCode));
    Editor editor;
    editor.type("ab");
    EXPECT_EQ(editor.press(key), EditOutcome::Continue);
    EXPECT_EQ(editor.line.text(), "ab");
    EXPECT_EQ(editor.row(0), "? ab");
    EXPECT_EQ(editor.screen.cursorColumn(), 4);
  }
}

TEST(LineEditor, BackspaceAndLeftEraseTheLastCharacter) {
  for (const KeyPress key : {kBackspace, kLeft}) {
    Editor editor;
    editor.type("lookx");
    editor.press(key);
    EXPECT_EQ(editor.line.text(), "look");
    EXPECT_EQ(editor.row(0), "? look");
    EXPECT_EQ(editor.screen.cursorColumn(), 6);
  }
}

// The cursor must stay at column 2: one step further back would wipe the prompt, which the line
// knows nothing of.
TEST(LineEditor, ErasingAnEmptyLineNeverMovesBackOverThePrompt) {
  for (const KeyPress key : {kBackspace, kLeft, kEsc}) {
    Editor editor;
    editor.press(key);
    EXPECT_EQ(editor.row(0), "?");
    EXPECT_EQ(editor.screen.cell(0, 0).character, '?');
    EXPECT_EQ(editor.screen.cursorColumn(), 2);
  }
}

TEST(LineEditor, EscErasesEverythingAndTypingGoesOn) {
  Editor editor;
  editor.type("use hammer");
  editor.press(kEsc);
  EXPECT_EQ(editor.row(0), "?");
  EXPECT_EQ(editor.screen.cursorColumn(), 2);
  editor.type("look");
  editor.press(kEnter);
  EXPECT_EQ(editor.row(0), "? look");
  EXPECT_EQ(takeField(editor.line), "look");
}

// Of 300 characters the last 45 are dropped. Backspace leaves 254, "b" fills the one free place
// and "c" is dropped.
TEST(LineEditor, HoldsAtMost255Characters) {
  Editor editor;
  editor.type(std::string(300, 'a'));
  EXPECT_EQ(editor.line.length(), 255);
  editor.press(kBackspace);
  editor.type("bc");
  editor.press(kEnter);
  EXPECT_EQ(editor.line.text(), std::string(254, 'a') + "b");
  EXPECT_EQ(takeField(editor.line).size(), 255u);
}

// The prompt's 2 columns and 78 letters fill all 80, so the cursor has already wrapped to row 1
// before the erase. Backspace has to step back to column 79 of the row above and blank it there.
TEST(LineEditor, BackspaceAtColumn0ErasesAcrossTheRunOnRow) {
  Editor editor;
  editor.type(std::string(78, 'a'));  // fills columns 2 to 79
  EXPECT_EQ(editor.screen.cursorRow(), 1);
  EXPECT_EQ(editor.screen.cursorColumn(), 0);
  editor.press(kBackspace);
  EXPECT_EQ(editor.screen.cursorRow(), 0);
  EXPECT_EQ(editor.screen.cursorColumn(), 79);
  EXPECT_EQ(editor.screen.cell(0, 79).character, ' ');
  editor.type("bc");
  EXPECT_EQ(editor.row(0), "? " + std::string(77, 'a') + "b");
  EXPECT_EQ(editor.row(1), "c");
}

TEST(LineEditor, EchoIntoTheLastCellOfRow23ScrollsAndErasingDoesNot) {
  Editor editor;
  // Clearing also removes the prompt the constructor wrote, so it is written again on row 23,
  // reached by 23 carriage returns from row 0.
  editor.screen.clear();
  for (int r = 0; r < 23; ++r) editor.screen.writeChar(TextScreen::kCarriageReturn);
  editor.screen.writeText("? ");
  editor.type(std::string(77, 'a'));
  EXPECT_EQ(editor.row(23), "? " + std::string(77, 'a'));
  // The 77 letters end at column 78. This one lands in column 79, and the wrap scrolls the text up
  // to row 22, leaving the cursor on an empty row 23.
  editor.type("b");
  EXPECT_EQ(editor.row(22), "? " + std::string(77, 'a') + "b");
  EXPECT_EQ(editor.row(23), "");
  EXPECT_EQ(editor.screen.cursorRow(), 23);
  // Erasing follows the text to row 22 and stays there; the screen does not scroll back.
  editor.press(kEsc);
  EXPECT_EQ(editor.row(22), "?");
  EXPECT_EQ(editor.screen.cursorRow(), 22);
  EXPECT_EQ(editor.screen.cursorColumn(), 2);
}

}  // namespace
}  // namespace hostage
