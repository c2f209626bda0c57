// Keys as terminals send them: every kind of Enter, sequences that come
// slowly or at great length, the strings and reports a terminal sends that
// are no keys at all, and pastes.
#include <gtest/gtest.h>

#include <string>

#include "e2e/game_screen.hpp"
#include "e2e/pty_session.hpp"
#include "support/named_case.hpp"

namespace hostage::e2e {
namespace {

using cases::PrintTo;

struct EnterCase {
  const char* name;
  std::string enter;
};

class EveryEnter : public testing::TestWithParam<EnterCase> {};

TEST_P(EveryEnter, EndsTheLineOnce) {
  PtySession s(game());
  ASSERT_NO_FATAL_FAILURE(enterTheFlat(s));
  s.send("look" + GetParam().enter);
  ASSERT_TRUE(s.waitUntil([&] { return atPromptBelow(s, lookAnswer()); })) << s.dump();
  // A second Enter would have run an empty command and prompted again.
  s.watchFor(100ms);
  EXPECT_TRUE(atPromptBelow(s, lookAnswer())) << s.dump();
}

INSTANTIATE_TEST_SUITE_P(Keys, EveryEnter,
                         testing::Values(EnterCase{"CarriageReturn", "\r"}, EnterCase{"KeypadLineFeed", "\n"},
                                         EnterCase{"KeypadApplicationMode", "\x1bOM"},
                                         EnterCase{"NewLineMode", "\r\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Enter, then Ctrl-J (or the keypad's Enter sending a line feed) a moment
// later: two keys, where CR LF together are one.
TEST(EnterThenLineFeed, ApartAreTwoEnters) {
  PtySession s(game());
  ASSERT_NO_FATAL_FAILURE(enterTheFlat(s));
  s.send("look\r");
  ASSERT_TRUE(s.waitUntil([&] { return atPromptBelow(s, lookAnswer()); })) << s.dump();
  s.watchFor(300ms);
  s.send("\n");
  Rows emptyCommandAnswered = lookAnswer();
  emptyCommandAnswered.insert(emptyCommandAnswered.end(), {"?", ""});
  EXPECT_TRUE(s.waitUntil([&] { return atPromptBelow(s, emptyCommandAnswered); })) << s.dump();
}

struct SlowCase {
  const char* name;
  std::optional<std::string> escDelay;
  // "lookx", then Esc; after a pause, "[D": Left, which erases the x, when
  // the wait lasts; else Esc (which erases the line), then "[D" typed.
  std::string shown;
};

class SlowSequence : public testing::TestWithParam<SlowCase> {};

TEST_P(SlowSequence, WaitsAsLongAsEscDelaySays) {
  SessionOptions options = game();
  options.environmentChanges["ESCDELAY"] = GetParam().escDelay;
  PtySession s(options);
  ASSERT_NO_FATAL_FAILURE(enterTheFlat(s));
  s.send("lookx\x1b");
  ASSERT_TRUE(s.waitUntil([&] { return s.row(firstPromptRow()) == "? lookx"; })) << s.dump();
  s.watchFor(300ms);
  s.send("[D");
  EXPECT_TRUE(s.waitUntil([&] {
    return s.row(firstPromptRow()) == GetParam().shown &&
           s.cursor() == Position{firstPromptRow(), static_cast<int>(GetParam().shown.size())};
  })) << s.dump();
}

INSTANTIATE_TEST_SUITE_P(Waits, SlowSequence,
                         testing::Values(SlowCase{"Usual", std::nullopt, "? [D"},
                                         SlowCase{"TwoSeconds", "2000", "? look"},
                                         SlowCase{"NotANumber", "2000ms", "? [D"},
                                         SlowCase{"Empty", "", "? [D"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A terminal's reply paused inside, longer than a key's sequence may pause,
// and again between its terminator's two bytes: still no keys.
TEST(SlowString, IsSwallowedWhole) {
  PtySession s(game());
  ASSERT_NO_FATAL_FAILURE(enterTheFlat(s));
  s.send("lo\x1bP1$r");
  s.watchFor(100ms);
  s.send("0m\x1b");
  s.watchFor(100ms);
  s.send("\\ok");
  EXPECT_TRUE(s.waitUntil([&] {
    return s.row(firstPromptRow()) == "? look" && s.cursor() == Position{firstPromptRow(), 6};
  })) << s.dump();
}

// Alt with the key of a string's first byte (ESC P, ESC ] ...): the two
// bytes are no string's start unless more comes at once, so the command
// typed after them is kept.
class AltWithAStringsOpening : public testing::TestWithParam<const char*> {};

TEST_P(AltWithAStringsOpening, KeepsTheCommandTypedNext) {
  PtySession s(game());
  ASSERT_NO_FATAL_FAILURE(enterTheFlat(s));
  s.send(std::string("\x1b") + GetParam());
  s.watchFor(150ms);
  s.send("look\r");
  EXPECT_TRUE(s.waitUntil([&] { return atPromptBelow(s, lookAnswer()); })) << s.dump();
}

INSTANTIATE_TEST_SUITE_P(Keys, AltWithAStringsOpening, testing::Values("P", "]", "X", "_", "^"),
                         [](const auto& info) { return std::to_string(info.index); });

// "look", "exit" and 600 more lines at the prompt, more than one read of
// the game's takes. Pasted between the marks the game asks the terminal
// for, the rest of the paste is read to its end marker once the game has
// ended, and nothing is left for the shell; typed ahead, the rest is the
// shell's, as on any terminal.
struct PasteCase {
  const char* name;
  bool marked;
  bool leftForTheShell;
};

class PastTheEnd : public testing::TestWithParam<PasteCase> {};

TEST_P(PastTheEnd, LeavesTheShellOnlyWhatWasTypedAhead) {
  PtySession s(game());
  ASSERT_NO_FATAL_FAILURE(enterTheFlat(s));
  EXPECT_EQ(s.privateMode(2004), true) << "the terminal was not asked to mark pastes";
  std::string keys = "look\rexit\r";
  for (int i = 0; i < 600; ++i) keys += "help\r";
  keys += "touch FILE\r";
  s.send(GetParam().marked ? "\x1b[200~" + keys + "\x1b[201~" : keys);
  ASSERT_EQ(s.waitExit(), ProcessEnd::exitedWith(0)) << s.dump();
  EXPECT_EQ(s.unreadInput() > 0, GetParam().leftForTheShell) << s.unreadInput();
  expectHandedBack(s);
}

INSTANTIATE_TEST_SUITE_P(Keys, PastTheEnd,
                         testing::Values(PasteCase{"Pasted", true, false}, PasteCase{"TypedAhead", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LongSequence, OfAMegabyteIsDroppedWholeAndNeverTyped) {
  // A megabyte through the terminal may pause longer than the usual wait on
  // a busy machine, and a pause ends a sequence: give the rest time to come.
  SessionOptions options = game();
  options.environmentChanges["ESCDELAY"] = "2000";
  PtySession s(options);
  ASSERT_NO_FATAL_FAILURE(enterTheFlat(s));
  s.send("lo\x1b[" + std::string(1 << 20, '1') + "~ok");
  ASSERT_TRUE(s.waitUntil([&] {
    return s.row(firstPromptRow()) == "? look" && s.cursor() == Position{firstPromptRow(), 6};
  }, 20s)) << s.dump();
  s.send("\r");
  EXPECT_TRUE(s.waitUntil([&] { return atPromptBelow(s, lookAnswer()); })) << s.dump();
}

}  // namespace
}  // namespace hostage::e2e
