// The console's one edge to the outside: the keyboard bytes in, the screen
// bytes out, and the terminal modes. The program uses the POSIX terminal
// (posix/posix_terminal.hpp), the web page its own (web/web_terminal.hpp);
// tests put keys from memory behind the same face.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/glyphs.hpp"

namespace hostage {

// Thrown by Terminal::endRun once the terminal is handed back, when the run
// is over; runGame catches it and returns `status`.
struct ProgramEnd {
  int status;
};

// How long the rest of an escape sequence may take, byte to byte, before
// what came is taken as typed keys (a lone Esc as Esc), unless the
// environment asks for longer on a slow link.
inline constexpr std::chrono::milliseconds kSequenceWait{15};

// What stands in for the screen on a terminal too small for it, in its
// original English: "{}" for the columns and rows needed, then for those
// there are. An edge may give it in another language, in CP866.
inline constexpr std::string_view kTooSmallNotice = "The game needs a terminal of at least {}x{}; this one is {}x{}.";

// A terminal's size in character cells.
struct TerminalSize {
  int rows = 0;
  int columns = 0;
};

struct TerminalSetup {
  // Draw the cell screen with escape sequences; otherwise write plain lines.
  bool fullScreen = true;
  // The keys come from a terminal, not from a pipe or a file.
  bool keysFromTerminal = true;
  // The terminal edits and echoes each line itself (a dumb terminal, or one
  // whose output goes elsewhere, left in its own line mode).
  bool terminalEchoes = false;
  // What the terminal echoes is seen among the output, which goes to that
  // same terminal: nothing typed is written a second time.
  bool echoInOutput = true;
  // Beside the full screen, the terminal shows the plain lines of the same
  // cells too (writeTextView): a page's text view of the game.
  bool textView = false;
  // The terminal is asked to mark each paste, so that a run ending inside
  // one can read the rest of it rather than leave it to whatever reads the
  // terminal next (a shell, which would run it).
  bool marksPastes = false;
  int rows = 25;
  int columns = 80;
  // The character set of the locale, as nl_langinfo names it, and the
  // glyphs the edge chose for it.
  std::string codeset = "UTF-8";
  Glyphs glyphs = Glyphs::utf8();
  std::uint8_t eraseChar = 127;
  std::chrono::milliseconds sequenceWait = kSequenceWait;
  std::string_view tooSmallNotice = kTooSmallNotice;
};

struct InputEvent {
  enum class Kind {
    Bytes,     // `count` bytes were read
    TimedOut,  // nothing arrived within the timeout
    Ended,     // the input is over: end of file, or the terminal is gone
    Resized,   // the terminal has `rows` and `columns` now
    Suspend,   // asked to stop: hand the terminal back, then call suspend()
    Resumed,   // continued after a stop: draw everything again, at `rows` and `columns`
    Terminate, // asked to end by `signal`: hand the terminal back, then terminateBy()
  };
  Kind kind = Kind::TimedOut;
  std::size_t count = 0;
  // Bytes: they end where a key press ends, so an unfinished escape sequence
  // among them has no rest to wait for (a page knows each key's bytes; a
  // terminal's byte stream does not say).
  bool keysEnd = false;
  int rows = 0;
  int columns = 0;
  int signal = 0;
};

class Terminal {
 public:
  using Clock = std::chrono::steady_clock;

  virtual ~Terminal() = default;

  // Takes over the keyboard (single keys for a full screen; for plain lines
  // a terminal keeps its line mode, but for the signal keys; nothing typed
  // is discarded) and tells what the console works with. Throws ProgramEnd, having said why on
  // standard error and changed nothing, when the program cannot run there.
  virtual TerminalSetup open() = 0;
  // Sends `apply` now and remembers `undo`, which close() sends, the last
  // change undone first. A stop (suspend) sends the undos and, on resuming,
  // the applies again.
  virtual void change(std::string_view apply, std::string_view undo) = 0;
  // False once the output takes nothing more: it has gone, or the run was
  // asked to end while it was stalled. The next read() tells which.
  virtual bool write(std::string_view bytes) = 0;
  // With TerminalSetup::textView: more of the plain lines, and while a
  // command line is being typed, what it holds so far (the lines show it
  // only once it is taken). Given at every wait for a key, even with no new
  // lines, so the terminal knows which kind of wait it is.
  virtual void writeTextView(std::string_view, std::optional<std::string_view>) {}
  // Reads what is there into `buffer`; waits at most `timeout` (no value:
  // as long as it takes) for a first byte.
  virtual InputEvent read(std::span<char> buffer, std::optional<std::chrono::milliseconds> timeout) = 0;
  // Undoes every change and gives the keyboard back as it was found.
  virtual void close() = 0;
  // Stops the process like Ctrl-Z would (after the caller handed the screen
  // back); returns once continued, with every change applied again, as a
  // Resumed event. A continue that came meanwhile drops the stop. Asked to
  // end while stopped, it returns a Terminate event instead, the screen
  // still handed back.
  virtual InputEvent suspend() = 0;
  // Ends the process by the signal that asked for it (after close()).
  [[noreturn]] virtual void terminateBy(int signal) = 0;
  // Ends the run with `status` (after close()), out of however deep a call:
  // throws ProgramEnd, which runGame catches. An edge that is built without
  // exceptions ends the run its own way.
  [[noreturn]] virtual void endRun(int status) { throw ProgramEnd{status}; }
  // The time that read()'s timeouts are counted in.
  virtual Clock::time_point now() const { return Clock::now(); }
};

}  // namespace hostage
