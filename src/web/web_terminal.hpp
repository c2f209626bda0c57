// The terminal of a web page: the bytes go to the page's terminal emulator,
// the keys come from its keyboard handling, and the plain lines of the same
// screen go to the page's text view. The page is always 80 by 25 and
// always UTF-8; nothing stops, resizes or ends it from outside.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "console/terminal.hpp"

namespace hostage {

class WebTerminal final : public Terminal {
 public:
  // The notice that stands in for a screen too small, in the page's words.
  explicit WebTerminal(std::string_view tooSmallNotice = kTooSmallNotice) : tooSmallNotice_(tooSmallNotice) {}

  TerminalSetup open() override;
  void change(std::string_view apply, std::string_view undo) override;
  bool write(std::string_view bytes) override;
  void writeTextView(std::string_view lines, std::optional<std::string_view> typed) override;
  // Takes one key press at a time, so that the console knows where each
  // ends. Suspends the program (and only here) until a key arrives or the
  // timeout passes; a zero timeout takes what the page has queued and returns.
  InputEvent read(std::span<char> buffer, std::optional<std::chrono::milliseconds> timeout) override;
  void close() override;
  InputEvent suspend() override;
  [[noreturn]] void terminateBy(int signal) override;
  // Ends the page's call into the game, handing `status` to the page
  // (web/bridge.js). The game's frames are dropped, not unwound: what they
  // own is never freed, so what a game holds lives outside them
  // (page_main.cpp).
  [[noreturn]] void endRun(int status) override;

 private:
  std::vector<std::string> undos_;
  std::string_view tooSmallNotice_;
};

}  // namespace hostage
