#include "web/web_terminal.hpp"

#include <emscripten.h>

// The page's side (web/page.js) is `Module.page`.
EM_JS(void, pageWrite, (const char* bytes, std::size_t length), {
  Module.page.write(HEAPU8.slice(bytes, bytes + length));
});

EM_JS(std::size_t, pageTakeKeys, (char* buffer, std::size_t room), {
  const keys = Module.page.takeKeys(room);
  HEAPU8.set(keys, buffer);
  return keys.length;
});

// The one place the program suspends; a negative timeout waits for a key
// however long it takes.
EM_ASYNC_JS(void, pageAwaitKeys, (int timeoutMs), {
  await Module.page.keysOrTimeout(timeoutMs);
});

namespace hostage {

TerminalSetup WebTerminal::open() {
  // The page's terminal sends DEL for Backspace and CR for Enter.
  return TerminalSetup{};
}

void WebTerminal::change(std::string_view apply, std::string_view undo) {
  write(apply);
  undos_.emplace_back(undo);
}

void WebTerminal::write(std::string_view bytes) { pageWrite(bytes.data(), bytes.size()); }

InputEvent WebTerminal::read(std::span<char> buffer, std::optional<std::chrono::milliseconds> timeout) {
  std::size_t count = pageTakeKeys(buffer.data(), buffer.size());
  if (count == 0 && timeout != std::chrono::milliseconds{0}) {
    pageAwaitKeys(timeout ? static_cast<int>(timeout->count()) : -1);
    count = pageTakeKeys(buffer.data(), buffer.size());
  }
  if (count == 0) return {.kind = InputEvent::Kind::TimedOut};
  return {.kind = InputEvent::Kind::Bytes, .count = count};
}

void WebTerminal::close() {
  for (auto undo = undos_.rbegin(); undo != undos_.rend(); ++undo) write(*undo);
  undos_.clear();
}

// A page is never stopped, so there is nothing to hand back and take again.
void WebTerminal::suspend() {}

// Nothing asks a page's program to end by a signal; should it come to that,
// the run ends as a killed process would.
void WebTerminal::terminateBy(int signal) { throw ProgramEnd{128 + signal}; }

}  // namespace hostage
