/*
 * Plays a terminal from memory: reads hand out prepared strings in order, while writes gather in
 * one output string that can be split into rows afterwards. Output and input share the write
 * count, so once a write has been refused the next read reports the end of input, even with keys
 * left. Undo strings gathered along the way are written out on closing.
 */
#include "support/scripted_terminal.hpp"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "console/glyphs.hpp"

namespace hostage::testing {

// The keys become a one-element list, so an empty string here is a single pause, not an immediate
// end of input.
ScriptedTerminal::ScriptedTerminal(std::string keys, TerminalSetup setup)
    : ScriptedTerminal(std::vector<std::string>{std::move(keys)}, std::move(setup)) {}

ScriptedTerminal::ScriptedTerminal(std::vector<std::string> reads, TerminalSetup setup)
    : reads_(std::move(reads)), setup_(std::move(setup)) {}

TerminalSetup ScriptedTerminal::pipeSetup() {
  TerminalSetup setup;
  setup.fullScreen = false;
  setup.keysFromTerminal = false;
  return setup;
}

TerminalSetup ScriptedTerminal::fullScreenSetup(int rows, int columns) {
  TerminalSetup setup;
  setup.rows = rows;
  setup.columns = columns;
  return setup;
}

TerminalSetup ScriptedTerminal::open() { return setup_; }

void ScriptedTerminal::change(std::string_view apply, std::string_view undo) {
  write(apply);
  undos_.emplace_back(undo);
}

void ScriptedTerminal::writeTextView(std::string_view lines, std::optional<std::string_view> typed) {
  linesWrites_.push_back({std::string(lines), typed ? std::optional<std::string>(*typed) : std::nullopt});
}

bool ScriptedTerminal::write(std::string_view bytes) {
  // Counted before the test, so with a limit of 2 the third write is the first refused, and reads
  // go on until then.
  ++writeCalls_;
  if (goneAfter_ && writeCalls_ > *goneAfter_) return false;
  output_.append(bytes);
  return true;
}

InputEvent ScriptedTerminal::read(std::span<char> buffer, std::optional<std::chrono::milliseconds> timeout) {
  if (goneAfter_ && writeCalls_ > *goneAfter_) return {.kind = InputEvent::Kind::Ended};
  // Steps past used-up reads but stops at an empty one, since a pause must be reported as a
  // timeout, not skipped.
  while (nextRead_ < reads_.size() && !reads_[nextRead_].empty() && next_ == reads_[nextRead_].size()) {
    ++nextRead_;
    next_ = 0;
  }
  if (nextRead_ == reads_.size()) return {.kind = InputEvent::Kind::Ended};
  const std::string& keys = reads_[nextRead_];
  if (keys.empty()) {
    // A look without waiting finds nothing; a real wait passes the pause.
    if (!timeout || timeout->count() > 0) ++nextRead_;
    return {.kind = InputEvent::Kind::TimedOut};
  }
  // A read longer than the buffer or the chunk size is continued by the next call from next_.
  const std::size_t count = std::min({buffer.size(), chunkSize_, keys.size() - next_});
  std::memcpy(buffer.data(), keys.data() + next_, count);
  next_ += count;
  return {.kind = InputEvent::Kind::Bytes, .count = count};
}

void ScriptedTerminal::close() {
  // Last change undone first; clearing the list keeps a second close from writing the undos again.
  for (auto undo = undos_.rbegin(); undo != undos_.rend(); ++undo) write(*undo);
  undos_.clear();
  closed_ = true;
}

InputEvent ScriptedTerminal::suspend() {
  return {.kind = InputEvent::Kind::Resumed, .rows = setup_.rows, .columns = setup_.columns};
}

void ScriptedTerminal::terminateBy(int) { throw std::logic_error("no signal reaches a scripted terminal"); }

std::vector<std::string> ScriptedTerminal::lines() const {
  std::vector<std::string> result;
  std::size_t start = 0;
  while (start < output_.size()) {
    const std::size_t end = output_.find('\n', start);
    if (end == std::string::npos) {
      result.push_back(output_.substr(start));
      break;
    }
    result.push_back(output_.substr(start, end - start));
    start = end + 1;
  }
  return result;
}

std::string utf8(std::string_view cp866) {
  static const Glyphs glyphs = Glyphs::utf8();
  std::string out;
  for (const char byte : cp866) glyphs.append(out, static_cast<std::uint8_t>(byte));
  return out;
}

}  // namespace hostage::testing
