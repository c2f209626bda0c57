#include "web/web_terminal.hpp"

#include <emscripten.h>
#include <emscripten/stack.h>

#include <cstdint>

// The page's side is `Module.bridge` (web/bridge.js), with the same verbs.
EM_JS(void, bridgeWrite, (const char* bytes, std::size_t length), {
  Module.bridge.write(HEAPU8.slice(bytes, bytes + length));
});

// `typed` is null when no command line is being typed.
EM_JS(void, bridgeLines, (const char* bytes, std::size_t length, const char* typed, std::size_t typedLength), {
  Module.bridge.lines(HEAPU8.slice(bytes, bytes + length), typed ? HEAPU8.slice(typed, typed + typedLength) : null);
});

// Sets `whole` when what was taken ends a key press.
EM_JS(std::size_t, bridgeTakeKeys, (char* buffer, std::size_t room, bool* whole), {
  const taken = Module.bridge.takeKeys(room);
  HEAPU8.set(taken.bytes, buffer);
  HEAPU8[whole] = taken.whole ? 1 : 0;
  return taken.bytes.length;
});

// The one place the program suspends; a negative timeout waits for a key
// however long it takes.
EM_ASYNC_JS(void, bridgeAwaitKeys, (int timeoutMs), {
  await Module.bridge.awaitKeys(timeoutMs);
});

// Ends the wasm call the page made, by a JavaScript throw that the bridge
// catches, with the run's status (the page's wasm has no exceptions to
// unwind with). The frames it drops never restore the stack pointer, so it
// is put back at `stackBase`, where the page's call found it.
extern "C" [[noreturn]] void bridgeEnd(int status, std::uintptr_t stackBase);
EM_JS(void, bridgeEnd, (int status, std::uintptr_t stackBase), {
  stackRestore(stackBase);
  throw Module.bridge.ended(status);
});

namespace hostage {

TerminalSetup WebTerminal::open() {
  // The page's terminal sends DEL for Backspace and CR for Enter and takes
  // UTF-8, the setup's own glyphs; the page shows the game's plain lines
  // too, in its text view.
  TerminalSetup setup;
  setup.textView = true;
  setup.tooSmallNotice = tooSmallNotice_;
  return setup;
}

void WebTerminal::change(std::string_view apply, std::string_view undo) {
  write(apply);
  undos_.emplace_back(undo);
}

bool WebTerminal::write(std::string_view bytes) {
  bridgeWrite(bytes.data(), bytes.size());
  return true;
}

void WebTerminal::writeTextView(std::string_view lines, std::optional<std::string_view> typed) {
  bridgeLines(lines.data(), lines.size(), typed ? typed->data() : nullptr, typed ? typed->size() : 0);
}

InputEvent WebTerminal::read(std::span<char> buffer, std::optional<std::chrono::milliseconds> timeout) {
  bool whole = false;
  std::size_t count = bridgeTakeKeys(buffer.data(), buffer.size(), &whole);
  if (count == 0 && timeout != std::chrono::milliseconds{0}) {
    bridgeAwaitKeys(timeout ? static_cast<int>(timeout->count()) : -1);
    count = bridgeTakeKeys(buffer.data(), buffer.size(), &whole);
  }
  if (count == 0) return {.kind = InputEvent::Kind::TimedOut};
  return {.kind = InputEvent::Kind::Bytes, .count = count, .keysEnd = whole};
}

void WebTerminal::close() {
  for (auto undo = undos_.rbegin(); undo != undos_.rend(); ++undo) write(*undo);
  undos_.clear();
}

// A page is never stopped, so there is nothing to hand back and take again.
InputEvent WebTerminal::suspend() { return {.kind = InputEvent::Kind::Resumed, .rows = 25, .columns = 80}; }

// Nothing asks a page's program to end by a signal; should it come to that,
// the run ends as a killed process would.
void WebTerminal::terminateBy(int signal) { endRun(128 + signal); }

// Nothing under the game's frames but the page's call: the stack's base is
// where that call found the stack pointer.
void WebTerminal::endRun(int status) { bridgeEnd(status, emscripten_stack_get_base()); }

}  // namespace hostage
