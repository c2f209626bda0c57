/*
 * Edits a command line in a fixed buffer, echoing each change on the screen, and then cuts fields
 * from it. Keys go through applyEditKey until it returns Finished; takeField then walks the same
 * buffer by its read position, so repeated calls give successive fields.
 */
#include "console/line_editor.hpp"

namespace hostage {

namespace {

constexpr char kComma = ',';
constexpr char kQuote = '"';

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// 29, blank, 29: the last cell is blank again and the print position on it,
// also when the line has run on to the next row.
void eraseLastOnScreen(TextScreen& screen) {
  screen.writeChar(TextScreen::kCursorLeft);
  screen.writeChar(TextScreen::kBlank);
  screen.writeChar(TextScreen::kCursorLeft);
}

}  // namespace

void LineBuffer::clear() {
  length_ = 0;
  readPosition_ = 0;
}

// Call only while full() is false; the write itself does not check. An edit restarts field taking
// from the first character.
void LineBuffer::append(char c) {
  chars_[length_++] = c;
  readPosition_ = 0;
}

// The line must not be empty: the unsigned length would wrap from 0 to 65535.
void LineBuffer::removeLast() {
  --length_;
  readPosition_ = 0;
}

EditOutcome applyEditKey(LineBuffer& line, TextScreen& screen, KeyPress key) {
  const std::uint8_t c = key.charCode;
  if (c >= 32 && c <= 126) {
    if (!line.full()) {
      line.append(static_cast<char>(c));
      screen.writeChar(c);
    }
    return EditOutcome::Continue;
  }
  if (c == keys::kBackspace || (c == 0 && key.scanCode == keys::kLeft)) {
    if (!line.empty()) {
      line.removeLast();
      eraseLastOnScreen(screen);
    }
    return EditOutcome::Continue;
  }
  if (c == keys::kEsc) {
    while (!line.empty()) {
      line.removeLast();
      eraseLastOnScreen(screen);
    }
    return EditOutcome::Continue;
  }
  if (c == keys::kEnter) return EditOutcome::Finished;
  return EditOutcome::Continue;
}

// From "a,b" , c the first call returns a,b and stops just past the second comma; the next skips
// the blank and returns c.
std::string_view takeField(LineBuffer& line) {
  const std::string_view text = line.text();
  std::size_t at = line.readPosition();
  while (at < text.size() && isBlank(text[at])) ++at;

  std::string_view field;
  if (at < text.size() && text[at] == kQuote) {
    const std::size_t start = at + 1;
    const std::size_t close = text.find(kQuote, start);
    if (close == std::string_view::npos) {
      field = text.substr(start);
      at = text.size();
    } else {
      field = text.substr(start, close - start);
      at = close + 1;
      while (at < text.size() && isBlank(text[at])) ++at;
    }
  } else {
    // A quote after the field's first character is plain text, and blanks before the comma stay in
    // the field.
    const std::size_t comma = text.find(kComma, at);
    const std::size_t end = comma == std::string_view::npos ? text.size() : comma;
    field = text.substr(at, end - at);
    at = end;
  }
  if (at < text.size() && text[at] == kComma) ++at;
  line.setReadPosition(static_cast<std::uint16_t>(at));
  return field;
}

}  // namespace hostage
