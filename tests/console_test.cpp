#include "console/console.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "posix/glyphs_iconv.hpp"
#include "support/failing_store.hpp"
#include "support/scripted_terminal.hpp"

namespace hostage {
namespace {

using testing::ScriptedTerminal;

struct PollCase {
  const char* name;
  std::string keys;
  std::vector<std::string> results;
  // The locale's character set, which the keys come in.
  const char* codeset = "UTF-8";
};

TEST(Console, PollKeyGivesOneOrTwoCharactersPerKey) {
  using namespace std::string_literals;
  const PollCase cases[] = {
      {"no key", "", {""}},
      {"a letter", "a", {"a", ""}},
      {"Enter, Backspace and Esc", "\r\x7f\x1b", {"\r", "\b", "\x1b", ""}},
      {"Alt-Backspace", "\x1b\x7f", {"\0\x0e"s, ""}},
      {"F1", "\x1bOP", {"\0\x3b"s, ""}},
      {"Left arrow", "\x1b[D", {"\0\x4b"s, ""}},
      {"F12", "\x1b[24~", {"\0\x86"s, ""}},
      {"a Cyrillic letter", "Ж", {"\x86", ""}},
      {"a Cyrillic letter in KOI8-U", "\xf6", {"\x86", ""}, "KOI8-U"},
      {"a Cyrillic letter in EUC-JP", "\xa7\xa8", {"\x86", ""}, "EUC-JP"},
      {"Alt with a Cyrillic letter in GB18030", "\x1b\xa7\xa8", {"\0\x27"s, ""}, "GB18030"},
      // Characters the game cannot take are dropped whole, ASCII bytes in them too.
      {"丂 in GB18030, whose second byte is @", "\x81\x40", {""}, "GB18030"},
      {"a character of four bytes in GB18030", "\x94\x39\xfc\x36", {""}, "GB18030"},
      {"表 in Shift_JIS, whose second byte is a backslash", "\x95\x5c", {""}, "SHIFT_JIS"},
      {"a Cyrillic letter in Shift_JIS", "\x84\x47", {"\x86", ""}, "SHIFT_JIS"},
      {"Ctrl-C", "\x03", {"\x03", ""}},
      {"two keys, one per call", "ab", {"a", "b", ""}},
  };
  for (const PollCase& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalSetup setup = ScriptedTerminal::fullScreenSetup();
    setup.codeset = c.codeset;
    setup.glyphs = glyphsForCodeset(c.codeset);
    ScriptedTerminal terminal(c.keys, setup);
    Console console(terminal);
    console.initConsole();
    for (const std::string& expected : c.results) EXPECT_EQ(console.pollKey(), expected);
  }
}

TEST(Console, PeekedKeyGoesToExactlyOneConsumer) {
  ScriptedTerminal terminal("xy", ScriptedTerminal::fullScreenSetup());
  Console console(terminal);
  console.initConsole();
  EXPECT_EQ(console.peekKey(), (KeyPress{'x', 0}));
  EXPECT_EQ(console.peekKey(), (KeyPress{'x', 0}));
  EXPECT_EQ(console.pollKey(), "x");
  EXPECT_EQ(console.waitKey().charCode, 'y');
}

TEST(Console, LoneEscTakesEffectWhenTheWaitPassesAndSwallowsNothing) {
  // "look", Esc, a pause, "north", Enter: Esc erases "look" and north is typed.
  ScriptedTerminal terminal(std::vector<std::string>{"look\x1b", "", "north\r"},
                            ScriptedTerminal::fullScreenSetup());
  Console console(terminal);
  console.initConsole();
  console.clearScreen();
  EXPECT_EQ(console.readCommandLine(), "north");
}

TEST(Console, EscapeSequenceSplitAcrossReadsIsOneKey) {
  ScriptedTerminal terminal(std::vector<std::string>{"ab\x1b", "[", "D\r"}, ScriptedTerminal::fullScreenSetup());
  Console console(terminal);
  console.initConsole();
  console.clearScreen();
  EXPECT_EQ(console.readCommandLine(), "a");
}

TEST(Console, PlainTranscriptShowsPromptAndTypedCommand) {
  ScriptedTerminal terminal("  look \nnorth\r\n\n");
  Console console(terminal);
  console.initConsole();
  console.clearScreen();
  console.printLine("");
  EXPECT_EQ(console.readCommandLine(), "look ");
  console.printLine("reply");
  EXPECT_EQ(console.readCommandLine(), "north");  // CR LF ends the line once
  EXPECT_EQ(console.readCommandLine(), "");
  EXPECT_THROW(console.endProgram(), ProgramEnd);
  EXPECT_EQ(terminal.output(), "\n?   look\nreply\n? north\n? \n");
}

struct EchoingCase {
  const char* name;
  std::vector<std::string> reads;
  std::string output;
};

// A terminal left in its own line mode echoes each line, line feed and
// all, as it is typed. A line typed at its prompt follows the prompt there;
// lines typed ahead were shown before their prompts went out, so each owed
// prompt ends its own line and the reply starts on the next.
TEST(Console, OnATerminalThatEchoesEveryReplyStartsOnANewLine) {
  const EchoingCase cases[] = {
      {"each line typed at its prompt", {"", "look\n", "", "north\n"}, "\n? reply\n? reply 2\n"},
      {"both lines typed ahead", {"look\nnorth\n"}, "\n? \nreply\n? \nreply 2\n"},
      {"the second line typed ahead", {"", "look\nnorth\n"}, "\n? reply\n? \nreply 2\n"},
  };
  for (const EchoingCase& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalSetup setup = ScriptedTerminal::pipeSetup();
    setup.keysFromTerminal = true;
    setup.terminalEchoes = true;
    ScriptedTerminal terminal(c.reads, setup);
    Console console(terminal);
    console.initConsole();
    console.clearScreen();
    console.printLine("");
    EXPECT_EQ(console.readCommandLine(), "look");
    console.printLine("reply");
    EXPECT_EQ(console.readCommandLine(), "north");
    console.printLine("reply 2");
    EXPECT_THROW(console.endProgram(), ProgramEnd);
    EXPECT_EQ(terminal.output(), c.output);
  }
}

// Keys from a pipe come a line at a time: the wait for a key takes its whole
// line, and a last line without its line end is entered as it stands; then
// the end of input ends the run cleanly, the open prompt's row ended.
struct LineInputCase {
  const char* name;
  std::string keys;
  // The game's wait for a key comes before the first prompt.
  bool waitFirst;
  // The commands read before the input ends.
  std::vector<std::string> commands;
  std::string output;
};

TEST(Console, KeysByLineAreTakenLineByLineUpToTheEndOfInput) {
  const LineInputCase cases[] = {
      {"nothing", "", false, {}, "? \n"},
      {"a line", "look\n", false, {"look"}, "? look\n? \n"},
      {"a last line without its end", "loo", false, {"loo"}, "? loo\n? \n"},
      {"an Esc last", "lo\x1b", false, {""}, "? \n? \n"},
      {"a control key alone last", "\x03", false, {""}, "? \n? \n"},
      {"the wait takes its whole line", "north\nlook\n", true, {"look"}, "? look\n? \n"},
      {"the same with CR LF", "north\r\nlook\r\n", true, {"look"}, "? look\n? \n"},
      {"the wait on an empty line", "\nlook", true, {"look"}, "? look\n? \n"},
      {"the wait's line without its end", "north", true, {}, "? \n"},
      {"the wait's line of sequences", "\x1b[A\x1bOP\nlook\n", true, {"look"}, "? look\n? \n"},
  };
  for (const LineInputCase& c : cases) {
    // Whole, byte by byte, and cut in two at every place.
    std::vector<std::vector<std::string>> deliveries = {{c.keys}};
    std::vector<std::string> bytes;
    for (const char byte : c.keys) bytes.emplace_back(1, byte);
    deliveries.push_back(bytes);
    for (std::size_t cut = 1; cut < c.keys.size(); ++cut) deliveries.push_back({c.keys.substr(0, cut), c.keys.substr(cut)});
    for (const std::vector<std::string>& reads : deliveries) {
      SCOPED_TRACE(std::string(c.name) + ", in " + std::to_string(reads.size()) + " reads");
      ScriptedTerminal terminal(reads);
      Console console(terminal);
      console.initConsole();
      console.clearScreen();
      if (c.waitFirst) {
        console.awaitKey();
        EXPECT_NE(console.pollKey(), "");
      }
      for (const std::string& command : c.commands) EXPECT_EQ(console.readCommandLine(), command);
      try {
        console.readCommandLine();
        ADD_FAILURE() << "the run went on after the end of input";
      } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, 0);
      }
      EXPECT_EQ(terminal.output(), c.output);
      EXPECT_TRUE(terminal.closed());
    }
  }
}

TEST(Console, StringThatCannotBeStoredEndsTheRunWithAFailureReport) {
  ScriptedTerminal terminal("look\n");
  testing::FailingStore strings(1);
  Console console(terminal, strings);
  console.initConsole();
  console.clearScreen();
  console.printLine("");
  console.markPlace(256);
  try {
    console.readCommandLine();
    FAIL() << "no failure report";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 1);
  }
  const std::vector<std::string> expected = {"", "? look", "", "Error 14  at pgm-ctr: 256"};
  EXPECT_EQ(terminal.lines(), expected);
  EXPECT_EQ(console.screen().cursorRow(), 3);
  EXPECT_EQ(console.screen().cursorColumn(), 26);
}

TEST(Console, PollKeyObtainsItsStorageBeforeLookingAtTheKeyboard) {
  ScriptedTerminal terminal("");
  testing::FailingStore strings(1);
  Console console(terminal, strings);
  console.initConsole();
  console.clearScreen();
  console.markPlace(7);
  try {
    console.pollKey();
    FAIL() << "no failure report";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 1);
  }
  EXPECT_EQ(terminal.lines(), std::vector<std::string>({"", "Error 14  at pgm-ctr: 7"}));
}

TEST(Console, OutputIsWrittenOnceBeforeEachWait) {
  ScriptedTerminal terminal("a\r", ScriptedTerminal::fullScreenSetup());
  terminal.setChunkSize(1);
  Console console(terminal);
  console.initConsole();
  const std::size_t setupWrites = terminal.writeCalls();
  console.clearScreen();
  for (int i = 0; i < 10; ++i) console.printLine("some text");
  EXPECT_EQ(terminal.writeCalls(), setupWrites);
  EXPECT_EQ(console.readCommandLine(), "a");
  EXPECT_LE(terminal.writeCalls(), setupWrites + 2);
}

// A closed pipe, say, with a hundred commands typed ahead: none is answered
// into the void once the output is seen to be gone; the run ends.
TEST(Console, OutputThatIsGoneEndsTheRunWithoutAnsweringTheKeysQueued) {
  std::string keys;
  for (int i = 0; i < 100; ++i) keys += "look\r";
  ScriptedTerminal terminal(keys);
  terminal.goneAfterWrites(0);
  Console console(terminal);
  console.initConsole();
  int answered = 0;
  try {
    for (;;) {
      console.readCommandLine();
      ++answered;
      // A long reply: the output goes out while the keys are answered.
      for (int i = 0; i < 100; ++i) console.printLine("a reply of a few words");
    }
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
  }
  EXPECT_LE(answered, 2);
  EXPECT_TRUE(terminal.closed());
}

// An edge without exceptions ends the run its own way: every end comes to
// the terminal's endRun, once the terminal is handed back.
class EndingTerminal : public ScriptedTerminal {
 public:
  using ScriptedTerminal::ScriptedTerminal;
  struct Ended {
    int status;
    bool closedBefore;
  };
  [[noreturn]] void endRun(int status) override { throw Ended{status, closed()}; }
};

struct EndCase {
  const char* name;
  std::string keys;
  void (*play)(Console&);
  int status;
};

TEST(Console, EveryEndOfTheRunComesToTheTerminalHandedBack) {
  const EndCase cases[] = {
      {"the program's end", "", [](Console& console) { console.endProgram(); }, 0},
      {"a failure report", "", [](Console& console) { console.reportFailure(Console::kOutOfStringSpace, 3); }, 1},
      {"the end of input at a prompt", "look\n", [](Console& console) {
         console.readCommandLine();
         console.readCommandLine();
       }, 0},
      {"the end of input in a wait for a key", "", [](Console& console) { console.awaitKey(); }, 0},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    EndingTerminal terminal(c.keys);
    Console console(terminal);
    console.initConsole();
    try {
      c.play(console);
      ADD_FAILURE() << "the run went on";
    } catch (const EndingTerminal::Ended& end) {
      EXPECT_EQ(end.status, c.status);
      EXPECT_TRUE(end.closedBefore);
    }
  }
}

}  // namespace
}  // namespace hostage
