#include "console/console.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>

#include "console/full_screen_view.hpp"
#include "console/output_chunk.hpp"
#include "console/plain_view.hpp"
#include "console/terminal_sequences.hpp"
#include "console/view_pair.hpp"

namespace hostage {

namespace {

// A window being dragged, or a storm of size changes, is drawn once it has
// been still this long: one repaint for the lot, not one per change.
constexpr std::chrono::milliseconds kResizeSettle{10};

// " 14 ": a blank for the sign, the digits, a trailing blank.
std::string numberText(std::uint32_t value) {
  std::string text(1, ' ');
  text += std::to_string(value);
  text += ' ';
  return text;
}

// In a set of several bytes a character, the characters beyond ASCII come
// typed as the bytes they are shown with.
std::optional<std::array<DecoderSettings::Character, 128>> typedByGlyphs(const Glyphs& glyphs) {
  if (!glyphs.inputByGlyphs()) return std::nullopt;
  std::array<DecoderSettings::Character, 128> typed{};
  for (int code = 0x80; code < 0x100; ++code) {
    const auto cp866 = static_cast<std::uint8_t>(code);
    if (!glyphs.shows(cp866)) continue;
    const std::string_view bytes = glyphs.of(cp866);
    DecoderSettings::Character& character = typed[code - 0x80];
    std::copy(bytes.begin(), bytes.end(), character.bytes.begin());
    character.length = static_cast<std::uint8_t>(bytes.size());
  }
  return typed;
}

}  // namespace

StringStore& Console::defaultStrings() {
  static StringStore store;
  return store;
}

Console::Console(Terminal& terminal, StringStore& strings) : terminal_(terminal), strings_(strings) {
  out_.reserve(kOutputChunk * 4);
}

Console::~Console() { screen_.setObserver(nullptr); }

void Console::initConsole() {
  const TerminalSetup setup = terminal_.open();
  glyphs_ = setup.glyphs;
  sequenceWait_ = setup.sequenceWait;
  keysByLine_ = !setup.keysFromTerminal || setup.terminalEchoes;
  decoder_ = KeyDecoder(DecoderSettings{
      .eraseChar = setup.eraseChar,
      .lineMode = keysByLine_,
      .highHalf = glyphs_.inputHighHalf(),
      .highCharacters = typedByGlyphs(glyphs_),
      .form = characterFormOf(setup.codeset),
  });
  screen_.setCursorVisible(false);
  if (setup.fullScreen) {
    auto view = std::make_unique<FullScreenView>(screen_, glyphs_, out_, setup.rows, setup.columns,
                                                   setup.tooSmallNotice);
    // Each has its undo, and the terminal undoes them in reverse order on
    // every way out.
    terminal_.change(sequences::kHideCursor, sequences::kShowCursor);
    terminal_.change(sequences::kAutowrapOff, sequences::kAutowrapOn);
    terminal_.change(FullScreenView::scrollRegionFor(setup.rows), sequences::kResetScrollRegionInPlace);
    if (setup.marksPastes) terminal_.change(sequences::kBracketedPasteOn, sequences::kBracketedPasteOff);
    textView_ = setup.textView;
    if (textView_) {
      // The lines show the game's echo: the terminal echoes nothing itself.
      view_ = std::make_unique<ViewPair>(std::move(view), std::make_unique<PlainView>(screen_, glyphs_, lines_, true, true));
    } else {
      view_ = std::move(view);
    }
  } else {
    view_ = std::make_unique<PlainView>(screen_, glyphs_, out_, !(setup.terminalEchoes && setup.echoInOutput));
  }
  screen_.setObserver(view_.get());
}

void Console::clearScreen() { screen_.clear(); }

void Console::printText(std::string_view cp866) { screen_.writeText(cp866); }

void Console::newLine() { screen_.writeChar(TextScreen::kCarriageReturn); }

void Console::printLine(std::string_view cp866, RowLayout layout) {
  printText(cp866);
  screen_.setRowLayout(layout);
  newLine();
}

std::string Console::readCommandLine() {
  printText("?");
  printText(" ");
  editLine();
  newLine();
  const std::string_view field = takeField(line_);
  try {
    return strings_.store(field);
  } catch (const std::bad_alloc&) {
    reportFailure(kOutOfStringSpace, place_);
  }
}

void Console::editLine() {
  line_.clear();
  const bool wasVisible = screen_.cursorVisible();
  editing_ = true;
  view_->editing(true);
  setCursorVisible(true);
  while (applyEditKey(line_, screen_, takeLineKey()) == EditOutcome::Continue) {
  }
  setCursorVisible(wasVisible);
  editing_ = false;
  view_->editing(false);
}

void Console::setCursorVisible(bool visible) {
  screen_.setCursorVisible(visible);
  view_->cursorVisibilityChanged();
}

std::string Console::pollKey() {
  std::string result;
  try {
    result = strings_.store({});
    result.reserve(2);
  } catch (const std::bad_alloc&) {
    reportFailure(kOutOfStringSpace, place_);
  }
  if (!peekKey()) return result;
  const KeyPress key = waitKey();
  // Keys that come by the line end the wait with their whole line.
  if (keysByLine_ && key.charCode != keys::kEnter) {
    lineUnfinished_ = true;
    while (takeLineKey().charCode != keys::kEnter) {
    }
  }
  if (key.charCode != 0) {
    result.push_back(static_cast<char>(key.charCode));
  } else {
    result.push_back('\0');
    result.push_back(static_cast<char>(key.scanCode));
  }
  return result;
}

void Console::awaitKey() {
  while (!peekKey()) fill(Wait::ForKey);
}

std::optional<KeyPress> Console::peekKey() {
  if (hold_) return hold_;
  // Typed-ahead keys are answered without a wait in between: let the
  // replies out as they pile up, not all at the end.
  if (out_.size() >= kOutputChunk) writeOut();
  if (queue_.empty()) fill(Wait::None);
  if (queue_.empty()) return std::nullopt;
  hold_ = queue_.front();
  queue_.pop();
  return hold_;
}

KeyPress Console::takeLineKey() {
  const KeyPress key = waitKey();
  lineUnfinished_ = key.charCode != keys::kEnter;
  return key;
}

KeyPress Console::waitKey() {
  awaitKey();
  const KeyPress key = *hold_;
  hold_.reset();
  return key;
}

void Console::fill(Wait wait) {
  // A wait for a key comes only once peekKey's look without waiting has
  // found none: the output goes out at once, for a quick echo.
  while (queue_.empty()) {
    if (inputEnded_) {
      if (wait == Wait::None) return;
      if (lineUnfinished_) {
        // A last line without its line end is entered as it stands.
        queue_.push(keys::kEnterKey);
        return;
      }
      flush();  // what was owed before this wait, a prompt say, and no more
      finish(0, false);
    }
    // Keys already there are taken before anything is written out.
    const bool mayWait = wait == Wait::ForKey;
    if (mayWait) flush();
    const std::optional<Milliseconds> timeout = mayWait ? waitLimit() : Milliseconds{0};
    const Clock::time_point start = terminal_.now();
    const InputEvent event = readOnce(timeout);
    // A wait that timed out has lasted all of its time, whatever the clock
    // says a moment early.
    Clock::time_point now = terminal_.now();
    if (event.kind == InputEvent::Kind::TimedOut && timeout) now = std::max(now, start + *timeout);
    expireDueSequence(now);
    applyDueResize(now);
    if (wait == Wait::None && (event.kind != InputEvent::Kind::Bytes || !queue_.empty())) return;
  }
}

std::optional<Console::Milliseconds> Console::waitLimit() const {
  std::optional<Clock::time_point> until;
  if (decoder_.awaiting() != KeyDecoder::Awaiting::Nothing) until = sequenceDeadline_;
  if (resizeOwed_ && (!until || resizeDeadline_ < *until)) until = resizeDeadline_;
  if (!until) return std::nullopt;
  return std::max(std::chrono::ceil<Milliseconds>(*until - terminal_.now()), Milliseconds{0});
}

InputEvent Console::readOnce(std::optional<Milliseconds> timeout) {
  std::array<char, 2048> buffer;
  // One byte never yields more than two keys.
  const std::size_t room = std::min(buffer.size(), queue_.room() / 2);
  const InputEvent event = terminal_.read(std::span(buffer.data(), room), timeout);
  handle(event, std::span<const char>(buffer.data(), event.kind == InputEvent::Kind::Bytes ? event.count : 0));
  return event;
}

void Console::expireDueSequence(Clock::time_point now) {
  if (decoder_.awaiting() != KeyDecoder::Awaiting::Nothing && now >= *sequenceDeadline_) decoder_.expire(queue_);
}

void Console::applyDueResize(Clock::time_point now) {
  if (resizeOwed_ && now >= resizeDeadline_) applyOwedResize();
}

void Console::applyOwedResize() {
  if (!resizeOwed_) return;
  view_->resize(resizeOwed_->rows, resizeOwed_->columns);
  resizeOwed_.reset();
}

void Console::handle(const InputEvent& event, std::span<const char> bytes) {
  switch (event.kind) {
    case InputEvent::Kind::Bytes:
      decoder_.feed(std::string_view(bytes.data(), bytes.size()), queue_);
      if (decoder_.awaiting() == KeyDecoder::Awaiting::Nothing) return;
      // What ended a key press is a key as it stands: a lone Esc is Esc.
      if (event.keysEnd) {
        decoder_.expire(queue_);
        return;
      }
      // Each byte of an unfinished sequence gives the rest the whole wait
      // again: a slow link brings a sequence in pieces.
      sequenceDeadline_ = terminal_.now() + (decoder_.awaiting() == KeyDecoder::Awaiting::RestOfString
                                                 ? std::max(sequenceWait_, kStringPause)
                                                 : sequenceWait_);
      return;
    case InputEvent::Kind::TimedOut:
      return;
    case InputEvent::Kind::Ended:
      decoder_.expire(queue_);
      inputEnded_ = true;
      return;
    case InputEvent::Kind::Resized:
      resizeOwed_ = TerminalSize{event.rows, event.columns};
      resizeDeadline_ = terminal_.now() + kResizeSettle;
      return;
    case InputEvent::Kind::Suspend:
      applyOwedResize();
      flush();
      handBackScreen(false);
      if (const InputEvent continued = terminal_.suspend(); continued.kind == InputEvent::Kind::Terminate) {
        terminal_.close();
        terminal_.terminateBy(continued.signal);
      } else {
        resume(continued);
      }
      return;
    case InputEvent::Kind::Resumed:
      resume(event);
      return;
    case InputEvent::Kind::Terminate:
      applyOwedResize();
      flush();
      handBackScreen(false);
      terminal_.close();
      terminal_.terminateBy(event.signal);
  }
}

void Console::resume(const InputEvent& resumed) {
  resizeOwed_.reset();
  view_->resize(resumed.rows, resumed.columns);
  view_->redraw();
}

void Console::flush() {
  view_->beforeWait();
  writeOut(true);
}

void Console::writeOut(bool waiting) {
  if (textView_ && (waiting || !lines_.empty())) {
    terminal_.writeTextView(lines_, editing_ ? std::optional(line_.text()) : std::nullopt);
    lines_.clear();
  }
  if (out_.empty()) return;
  const bool taken = outputGone_ || terminal_.write(out_);
  out_.clear();
  if (taken || outputGone_) return;
  outputGone_ = true;
  // No reply can be seen any more: the keys still queued are dropped, and
  // the terminal tells at once why, so that the run ends by its usual way.
  readOnce(Milliseconds{0});
  queue_.clear();
}

void Console::endProgram() { finish(0, true); }

void Console::reportFailure(std::uint16_t error, std::uint32_t place) {
  newLine();
  printText("Error");
  printText(numberText(error));
  printText(" at pgm-ctr:");
  printText(numberText(place));
  // A failure must not look like success to whoever started the program.
  finish(1, true);
}

void Console::handBackScreen(bool showRest) {
  applyOwedResize();
  view_->handBack(showRest);
  writeOut();
}

void Console::finish(int status, bool showRest) {
  handBackScreen(showRest);
  drainPaste();
  terminal_.close();
  view_->handedBack(showRest);
  writeOut();
  terminal_.endRun(status);
  // The compiler does not hold a virtual call to its [[noreturn]]; an edge
  // whose end returned anyway stops here.
  std::abort();
}

void Console::drainPaste() {
  struct Dropped final : KeySink {
    void push(KeyPress) override {}
  } dropped;
  std::array<char, 4096> buffer;
  std::size_t left = kPasteDrainBytes;
  const Clock::time_point until = terminal_.now() + kPasteDrainTime;
  while (decoder_.inPaste() && !inputEnded_ && left > 0) {
    const Clock::time_point now = terminal_.now();
    if (now >= until) return;
    const Milliseconds wait = std::min(kStringPause, std::chrono::ceil<Milliseconds>(until - now));
    const InputEvent event = terminal_.read(std::span(buffer.data(), std::min(buffer.size(), left)), wait);
    // A signal, a stop, the end of input: the way out goes on as it would.
    if (event.kind == InputEvent::Kind::Resized) continue;
    if (event.kind != InputEvent::Kind::Bytes) return;
    decoder_.feed(std::string_view(buffer.data(), event.count), dropped);
    left -= event.count;
  }
}

}  // namespace hostage
