// The console: the one object through which the game touches the screen and
// the keyboard. It owns the cell screen, the command-line buffer and the
// one-key hold, and reaches the outside only through a Terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/glyphs.hpp"
#include "console/key.hpp"
#include "console/key_decoder.hpp"
#include "console/line_editor.hpp"
#include "console/screen_view.hpp"
#include "console/terminal.hpp"
#include "console/text_screen.hpp"

namespace hostage {

// Where the strings the console returns are stored. The program uses the
// heap; a test can make it run out to follow the failure report.
class StringStore {
 public:
  virtual ~StringStore() = default;
  virtual std::string store(std::string_view text) { return std::string(text); }
};

class Console {
 public:
  static constexpr std::uint16_t kOutOfStringSpace = 14;
  // The longest pause inside a string that the terminal sends (a reply, a
  // report) before what came is dropped and the bytes after it are keys.
  static constexpr std::chrono::milliseconds kStringPause{1000};
  // A paste unfinished at the end is read on for at most this long, each
  // read waiting at most kStringPause, and this many bytes.
  static constexpr std::chrono::milliseconds kPasteDrainTime{5000};
  static constexpr std::size_t kPasteDrainBytes = std::size_t{64} << 20;

  explicit Console(Terminal& terminal, StringStore& strings = defaultStrings());
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;
  ~Console();

  // Takes over the screen and the keyboard; shows nothing, waits for nothing.
  void initConsole();

  void clearScreen();
  void printText(std::string_view cp866);
  void newLine();
  // The text, how its row reads in a narrower view, then a line advance.
  void printLine(std::string_view cp866, RowLayout layout = RowLayout::AsShown);

  // "? ", one edited line until Enter, the row ended; returns its first field.
  std::string readCommandLine();
  // "" when no key is waiting, else one key as one character, or as code 0
  // and the scan code for a key without a character. Waits for no key to
  // come; but keys that come by the line (a pipe, a file, a terminal's line
  // mode) are taken to the end of the key's line, which may still be on its
  // way.
  std::string pollKey();
  // Blocks until a key is waiting, without taking it: lets a loop over
  // pollKey sleep instead of spinning.
  void awaitKey();

  [[noreturn]] void endProgram();
  [[noreturn]] void reportFailure(std::uint16_t error, std::uint32_t place);

  // The game's step that calls next: the place a failure report names.
  void markPlace(std::uint32_t place) { place_ = place; }

  std::optional<KeyPress> peekKey();
  KeyPress waitKey();

  const TextScreen& screen() const { return screen_; }

 private:
  static StringStore& defaultStrings();

  using Clock = Terminal::Clock;
  using Milliseconds = std::chrono::milliseconds;

  enum class Wait { None, ForKey };
  // Takes bytes from the terminal into the decoder; with Wait::ForKey it
  // blocks until at least one key is decoded.
  void fill(Wait wait);
  // How long a look that may wait can wait: until the rest of a sequence is
  // due, or a window change has settled; no value when nothing is due.
  std::optional<Milliseconds> waitLimit() const;
  // One read of the terminal, its event handled.
  InputEvent readOnce(std::optional<Milliseconds> timeout);
  // What was due by `now`: the sequence kept is given up, the window change
  // that came last is drawn.
  void expireDueSequence(Clock::time_point now);
  void applyDueResize(Clock::time_point now);
  void applyOwedResize();
  // Everything owed before a wait for a key, then writeOut(true).
  void flush();
  // The output so far; `waiting`: the program is about to wait for a key.
  void writeOut(bool waiting = false);
  void editLine();
  // waitKey for a key of a line: notes whether the line is still open.
  KeyPress takeLineKey();
  void setCursorVisible(bool visible);
  // The screen at its last size, the cursor where the shell may write next
  // (see ScreenView::handBack), written out.
  void handBackScreen(bool showRest);
  // Hands the screen and the keyboard back and ends the run.
  [[noreturn]] void finish(int status, bool showRest);
  // The rest of a paste the run ends inside, read and dropped.
  void drainPaste();
  void handle(const InputEvent& event, std::span<const char> bytes);
  // Continued after a stop: everything drawn again, at the size it has now.
  void resume(const InputEvent& resumed);

  Terminal& terminal_;
  StringStore& strings_;
  TextScreen screen_;
  LineBuffer line_;
  KeyQueue queue_;
  std::optional<KeyPress> hold_;
  Glyphs glyphs_ = Glyphs::utf8();
  KeyDecoder decoder_;
  Milliseconds sequenceWait_{};  // the terminal's, from initConsole
  std::optional<Clock::time_point> sequenceDeadline_;
  // The window's last size, drawn once changes stop coming for a moment.
  std::optional<TerminalSize> resizeOwed_;
  Clock::time_point resizeDeadline_;
  std::unique_ptr<ScreenView> view_;
  std::string out_;
  // The plain lines of the screen, for a terminal that shows them beside it.
  bool textView_ = false;
  std::string lines_;
  bool editing_ = false;
  std::uint32_t place_ = 0;
  bool inputEnded_ = false;
  // The terminal took no more output: nothing is written any more.
  bool outputGone_ = false;
  // Keys come a line at a time, each line ended by a line feed.
  bool keysByLine_ = false;
  // Keys of a line have been taken but not its Enter.
  bool lineUnfinished_ = false;
};

}  // namespace hostage
