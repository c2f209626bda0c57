// Random operations on the cell screen, drawn by both views. The full-screen
// view's bytes go into a terminal emulator in memory, whose cells and cursor
// must match the model after every operation, at 80x24, 80x25 and larger,
// across window changes and a terminal too small for the game. The plain
// view's lines must be the model's rows as they left the print position.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/cp866.hpp"
#include "console/full_screen_view.hpp"
#include "console/glyphs.hpp"
#include "console/line_editor.hpp"
#include "console/plain_view.hpp"
#include "console/terminal.hpp"
#include "console/terminal_sequences.hpp"
#include "console/view_pair.hpp"
#include "support/memory_terminal.hpp"

namespace {

using hostage::TextScreen;

// Says what failed, then ends the run as a finding.
void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "failed: %s\n", what);
  std::abort();
}

// The one character a glyph's UTF-8 bytes stand for.
std::uint32_t codePointOf(std::string_view utf8) {
  return hostage::cp866::detail::decodeUtf8(utf8.data(), utf8.size()).codePoint;
}

using Emulator = hostage::testing::MemoryTerminal;

constexpr hostage::TerminalSize kSizes[] = {{24, 80}, {25, 80}, {30, 100}, {20, 60}, {25, 79}};

bool fits(const Emulator& terminal) {
  return terminal.rows() >= TextScreen::kWindowRows && terminal.columns() >= TextScreen::kWidth;
}

// The character each CP866 code shows as.
struct Shown {
  std::uint32_t of[256];
  explicit Shown(const hostage::Glyphs& glyphs) {
    for (int code = 0; code < 256; ++code) {
      std::string glyph;
      glyphs.append(glyph, static_cast<std::uint8_t>(code));
      of[code] = codePointOf(glyph);
    }
  }
};

// The terminal's rows from `firstRow` to `lastRow` (all of them by default)
// and its cursor against the model.
void checkTerminal(const Emulator& terminal, const TextScreen& screen, const Shown& shown, int firstRow = 0,
                   int lastRow = 1 << 16) {
  if (!fits(terminal)) {
    check(!terminal.cursorVisible(), "cursor hidden while too small");
    constexpr std::string_view kNoticeStart = "The game";
    for (std::size_t column = 0; column < kNoticeStart.size(); ++column) {
      check(terminal.cell(0, static_cast<int>(column)) == static_cast<std::uint32_t>(kNoticeStart[column]),
            "notice while too small");
    }
    return;
  }
  for (int row = std::max(firstRow, 0); row < std::min(lastRow + 1, terminal.rows()); ++row) {
    for (int column = 0; column < terminal.columns(); ++column) {
      const bool inModel = row < TextScreen::kHeight && column < TextScreen::kWidth;
      const std::uint32_t expected = inModel ? shown.of[screen.cell(row, column).character] : ' ';
      check(terminal.cell(row, column) == expected, "cell");
    }
  }
  check(terminal.cursorVisible() == screen.cursorVisible(), "cursor shown");
  if (screen.cursorVisible()) {
    const VTermPos at = terminal.cursor();
    check(at.row == screen.cursorRow() && at.col == screen.cursorColumn(), "cursor place");
  }
}

// A model row as a plain line: its glyphs, blanks at its end dropped.
std::string rowText(const TextScreen& screen, const hostage::Glyphs& glyphs, int row) {
  int end = TextScreen::kWidth;
  while (end > 0 && screen.cell(row, end - 1).character == TextScreen::kBlank) --end;
  std::string text;
  for (int column = 0; column < end; ++column) glyphs.append(text, screen.cell(row, column).character);
  return text;
}

// Every row above the print position went out, in order, as the last lines
// of the plain transcript; nothing of the print row's own is out yet.
void checkTranscript(const std::string& transcript, std::size_t linesAtClear, const TextScreen& screen,
                     const hostage::Glyphs& glyphs, int rowsOut) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = transcript.find('\n'); end != std::string::npos; end = transcript.find('\n', start)) {
    lines.push_back(transcript.substr(start, end - start));
    start = end + 1;
  }
  check(start == transcript.size(), "no partial line");
  check(lines.size() >= linesAtClear + static_cast<std::size_t>(rowsOut), "every row out");
  for (int row = 0; row < rowsOut; ++row) {
    // A prompt keeps its blank, even with nothing typed after it.
    std::string line = lines[lines.size() - static_cast<std::size_t>(rowsOut - row)];
    line.erase(line.find_last_not_of(' ') + 1);
    check(line == rowText(screen, glyphs, row), "line");
  }
}

std::size_t lineCount(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

// A key for the line editor from one byte: characters, the edit keys, and
// keys without a character.
hostage::KeyPress keyOf(std::uint8_t byte) {
  switch (byte % 8) {
    case 0: return {hostage::keys::kBackspace, 0};
    case 1: return {0, hostage::keys::kLeft};
    case 2: return {hostage::keys::kEsc, 0};
    case 3: return {0, hostage::keys::kUp};
    default: return {static_cast<std::uint8_t>(byte % 2 == 0 ? 32 + byte % 95 : byte), 0};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const hostage::Glyphs glyphs = hostage::Glyphs::utf8();
  static const Shown shown(glyphs);
  std::size_t at = 0;
  auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };

  const hostage::TerminalSize start = kSizes[next() % 3];
  Emulator terminal(start.rows, start.columns);
  TextScreen screen;
  std::string terminalBytes;
  std::string plainBytes;
  auto fullView = std::make_unique<hostage::FullScreenView>(screen, glyphs, terminalBytes, start.rows, start.columns);
  auto plainView = std::make_unique<hostage::PlainView>(screen, glyphs, plainBytes, true);
  hostage::FullScreenView& full = *fullView;
  hostage::PlainView& plain = *plainView;
  hostage::ViewPair both(std::move(fullView), std::move(plainView));
  screen.setObserver(&both);
  // What the console sets up before the game draws anything.
  terminal.feed(hostage::sequences::kHideCursor);
  terminal.feed(hostage::sequences::kAutowrapOff);
  terminal.feed(hostage::FullScreenView::scrollRegionFor(start.rows));
  screen.clear();
  std::size_t linesAtClear = 0;

  auto settle = [&] {
    both.beforeWait();
    terminal.feed(terminalBytes);
    terminalBytes.clear();
  };
  settle();
  checkTerminal(terminal, screen, shown);

  while (at < size) {
    const std::uint8_t op = next();
    switch (op % 8) {
      case 0:
      case 1:
      case 2: {
        // Any bytes, carriage returns and control bytes among them, but for
        // a move left: only the line editor moves back, into a row the plain
        // view holds back while a line is edited.
        const std::size_t length = std::min<std::size_t>(next() % 200 + 1, size - std::min(at, size));
        std::string text(reinterpret_cast<const char*>(data + at), length);
        std::erase(text, static_cast<char>(TextScreen::kCursorLeft));
        screen.writeText(text);
        at += length;
        break;
      }
      case 3:
        screen.clear();
        linesAtClear = lineCount(plainBytes);
        break;
      case 4: {
        const hostage::TerminalSize to = kSizes[next() % std::size(kSizes)];
        terminal.resize(to.rows, to.columns);
        full.resize(to.rows, to.columns);
        break;
      }
      case 5: {
        // A command line as the console reads it, a wait before each key.
        screen.writeText("? ");
        hostage::LineBuffer line;
        const bool wasVisible = screen.cursorVisible();
        both.editing(true);
        screen.setCursorVisible(true);
        full.cursorVisibilityChanged();
        for (int keys = next() % 100; keys > 0 && at < size; --keys) {
          settle();
          // A key changes the rows of the line at most (a scroll moves the
          // rest, which the check after the line sees).
          const int row = screen.cursorRow();
          checkTerminal(terminal, screen, shown, row - 4, row + 1);
          if (hostage::applyEditKey(line, screen, keyOf(next())) == hostage::EditOutcome::Finished) break;
        }
        screen.setCursorVisible(wasVisible);
        full.cursorVisibilityChanged();
        both.editing(false);
        screen.writeChar(TextScreen::kCarriageReturn);
        break;
      }
      case 6:
        screen.setCursorVisible(!screen.cursorVisible());
        full.cursorVisibilityChanged();
        break;
      default:
        screen.writeChar(TextScreen::kCarriageReturn);
        break;
    }
    settle();
    checkTerminal(terminal, screen, shown);
    checkTranscript(plainBytes, linesAtClear, screen, glyphs, screen.cursorRow());
  }

  plain.handBack(true);
  const bool printRowUsed = !rowText(screen, glyphs, screen.cursorRow()).empty();
  checkTranscript(plainBytes, linesAtClear, screen, glyphs, screen.cursorRow() + (printRowUsed ? 1 : 0));
  screen.setObserver(nullptr);
  return 0;
}
