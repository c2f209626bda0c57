// Measures the game in a pseudo-terminal the way a player drives it, each
// figure beside a reference measured in the same run, and prints one table
// in Markdown.
//
// Usage: bench GAME TOOLS
//   GAME   the Release build of the game
//   TOOLS  the folder that holds echo_floor, byte_writer and trivial
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "console/terminal.hpp"
#include "console/terminal_sequences.hpp"
#include "support/scenario.hpp"
#include "support/write_all.hpp"
#include "pty_process.hpp"

namespace bench {

namespace {

// These bytes mark the first screen as drawn: startGame and startUps both wait for them, so the
// text must match what the game writes, spaces included.
constexpr std::string_view kTitle = "З А Л О Ж Н И К";
constexpr std::string_view kGameOver = "И Г Р А";
using hostage::sequences::kHideCursor;
using hostage::sequences::kShowCursor;
constexpr std::string_view kReady = "ready";
constexpr std::string_view kReadEverything = "read everything";

constexpr auto kIdleWindow = 3s;
constexpr int kEscSamples = 20;
constexpr int kEchoRuns = 125;
constexpr int kEchoRunLength = 40;  // keys typed before they are all erased again
constexpr int kBurstCommands = 100'000;
constexpr int kBurstRounds = 9;
constexpr int kShortStream = 10'000;
constexpr int kLongStream = 1'000'000;
constexpr int kStartUps = 30;

// The game's own wait for the rest of an escape sequence.
constexpr double kSequenceWaitMs = std::chrono::duration<double, std::milli>(hostage::kSequenceWait).count();

// Commands that keep the player in the first room after each round, with
// every kind of answer: a room, a fixture, help, the inventory, silence.
const std::vector<std::string> kStreamCycle = {"look", "look door", "north", "look", "south", "inventory", "help",
                                               "jump"};

struct Programs {
  std::string game;
  std::string echoFloor;
  std::string byteWriter;
  std::string trivial;
};

// One line of the table. The cells are finished text, while pass is decided from the unrounded
// numbers, so a figure printed as 1.20x can still fail a limit of 1.2x.
struct Row {
  std::string figure;
  std::string measured;
  std::string reference;
  std::string ratio;
  std::string target;
  bool pass = false;
};

// printf's formatting, as long as the text needs.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...) {
  va_list arguments;
  va_start(arguments, pattern);
  // The first vsnprintf uses up its argument list, so the second pass needs a copy taken before
  // it.
  va_list again;
  va_copy(again, arguments);
  const int length = std::vsnprintf(nullptr, 0, pattern, arguments);
  va_end(arguments);
  if (length < 0) {
    va_end(again);
    throw std::runtime_error(std::string("cannot format ") + pattern);
  }
  std::string text(static_cast<std::size_t>(length), '\0');
  // The terminating NUL lands on text[length], which the string keeps.
  std::vsnprintf(text.data(), text.size() + 1, pattern, again);
  va_end(again);
  return text;
}

std::string ratioText(double ratio) { return format("%.2fx", ratio); }

// 1000000 as "1,000,000".
std::string grouped(unsigned long long value) {
  const std::string digits = std::to_string(value);
  std::string result;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // The comma goes wherever a multiple of three digits is still to come, but not in front of the
    // first one: for 12345 that is at i = 2, with three digits left, giving 12,345.
    if (i > 0 && (digits.size() - i) % 3 == 0) result += ',';
    result += digits[i];
  }
  return result;
}

double milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
double microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// The nearest-rank percentile, `p` from 0 to 100.
double percentile(std::vector<double> samples, double p) {
  // The vector is the function's own copy, so sorting it leaves the caller's samples in the order
  // they were taken. It must hold at least one sample.
  std::sort(samples.begin(), samples.end());
  // Of 20 samples the 50th percentile has rank 10, the tenth smallest: a measured value, never a
  // mean of two. The clamp lifts the rank 0 of p = 0 to 1.
  const auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(samples.size())));
  return samples[std::clamp<std::size_t>(rank, 1, samples.size()) - 1];
}

double median(std::vector<double> samples) { return percentile(std::move(samples), 50); }

std::size_t countOf(std::string_view text, std::string_view needle) {
  std::size_t count = 0;
  // The search goes on behind each match, so matches do not overlap; an empty needle would never
  // advance and must not be passed.
  for (std::size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + needle.size())) {
    ++count;
  }
  return count;
}

void progress(const std::string& what) { std::cerr << "bench: " << what << std::endl; }

void expectClean(const ProcessEnd& end, const std::string& who) {
  if (end.status != 0) {
    throw std::runtime_error(who + " ended with status " + std::to_string(end.status) + ", signal " +
                             std::to_string(end.signal));
  }
}

// The game with its first screen drawn, waiting for the key after the
// introduction.
std::unique_ptr<PtyProcess> startGame(const Programs& programs) {
  auto game = std::make_unique<PtyProcess>(std::vector{programs.game});
  // The title can arrive ahead of the rest of the screen; settling reads the remainder, so that it
  // is not taken for a later answer.
  game->waitFor(kTitle, 0);
  game->settle(50ms);
  return game;
}

std::unique_ptr<PtyProcess> startReady(const std::vector<std::string>& argv) {
  auto process = std::make_unique<PtyProcess>(argv);
  process->waitFor(kReady, 0);
  return process;
}

// Sends `key` and returns how long its echo took to come back.
Clock::duration roundTrip(PtyProcess& process, std::string_view key, std::string_view echo) {
  // Taken before the key is sent: the search must start behind earlier output, where the same
  // letter would already match.
  const std::size_t from = process.output().size();
  const Clock::time_point start = Clock::now();
  process.send(key);
  process.waitFor(echo, from);
  return Clock::now() - start;
}

// ---------------------------------------------------------------------------
// Idle, the lone Esc and the echo: one game, from the introduction on.

struct Interactive {
  double idleIntroduction = 0;  // CPU ms per idle second
  double idlePrompt = 0;
  double idleFloorIntroduction = 0;
  double idleFloorPrompt = 0;
  std::vector<double> escMs;
  std::vector<double> echoUs;
  std::vector<double> echoFloorUs;
};

double cpuMsPerSecond(std::uint64_t before, std::uint64_t after, Clock::duration window) {
  // Nanoseconds to milliseconds, then per second of the window: 300,000 ns over 3 s is 0.3 / 3 =
  // 0.1 ms/s.
  return static_cast<double>(after - before) / 1e6 / std::chrono::duration<double>(window).count();
}

// Both programs sit idle over the same window.
std::pair<double, double> idleCpu(PtyProcess& game, PtyProcess& reference) {
  const std::uint64_t gameBefore = game.cpuNanoseconds();
  const std::uint64_t referenceBefore = reference.cpuNanoseconds();
  const Clock::time_point start = Clock::now();
  std::this_thread::sleep_for(kIdleWindow);
  const std::uint64_t gameAfter = game.cpuNanoseconds();
  const std::uint64_t referenceAfter = reference.cpuNanoseconds();
  const Clock::duration window = Clock::now() - start;
  return {cpuMsPerSecond(gameBefore, gameAfter, window), cpuMsPerSecond(referenceBefore, referenceAfter, window)};
}

// Each sample types a word, sends Esc alone and times the first output after it. The time includes
// the game's wait for the rest of an escape sequence, so nothing else may be sent until the
// erasure starts.
std::vector<double> loneEscapes(PtyProcess& game) {
  std::vector<double> samples;
  for (int i = 0; i < kEscSamples; ++i) {
    std::size_t from = game.output().size();
    game.send("look");
    game.waitFor("look", from);
    from = game.output().size();
    const Clock::time_point start = Clock::now();
    game.send("\x1b");
    // readFor also returns true when its second passes with no output, so the size of the output,
    // not that result, tells whether the answer has begun.
    while (game.output().size() == from) {
      if (!game.readFor(1s)) throw std::runtime_error("the game ended after an Esc");
    }
    samples.push_back(milliseconds(Clock::now() - start));
    // The sample is already taken at the first bytes; this collects the rest of the erasure, both
    // for the check below and to give the next round an empty line.
    game.settle(30ms);
    if (countOf(std::string_view(game.output()).substr(from), " ") < 4) {
      throw std::runtime_error("an Esc did not erase the typed line");
    }
  }
  return samples;
}

// Runs of keys typed and erased again with Backspace, the game and the
// floor taking turns key by key, each going first every other key.
void echoes(PtyProcess& game, PtyProcess& floor, Interactive& result) {
  for (int run = 0; run < kEchoRuns; ++run) {
    for (int k = 0; k < kEchoRunLength; ++k) {
      const std::string key(1, static_cast<char>('a' + k % 26));
      const bool gameFirst = k % 2 == 0;
      // The floor is timed for every key and the game either just before or just after it, so a
      // drift in the machine's load falls on both.
      if (gameFirst) result.echoUs.push_back(microseconds(roundTrip(game, key, key)));
      result.echoFloorUs.push_back(microseconds(roundTrip(floor, key, key)));
      if (!gameFirst) result.echoUs.push_back(microseconds(roundTrip(game, key, key)));
    }
    // The erasing is not timed. It keeps the typed line at no more than 40 letters and leaves it
    // empty for the next run, or for the "exit" that interactive sends.
    for (int k = 0; k < kEchoRunLength; ++k) {
      roundTrip(game, "\x7f", "\b \b");
      roundTrip(floor, "\x7f", "\x7f");
    }
  }
}

Interactive interactive(const Programs& programs) {
  Interactive result;
  auto game = startGame(programs);
  auto floor = startReady({programs.echoFloor});

  progress("idle in the key wait after the introduction");
  // This has to come before any key is sent, since the first key ends the introduction's wait.
  std::tie(result.idleIntroduction, result.idleFloorIntroduction) = idleCpu(*game, *floor);

  const std::size_t from = game->output().size();
  game->send(" ");
  // The cursor is shown when the game is ready for a command, so the sequence after this offset
  // marks the first prompt.
  game->waitFor(kShowCursor, from);
  game->settle(50ms);
  progress("idle at a prompt");
  std::tie(result.idlePrompt, result.idleFloorPrompt) = idleCpu(*game, *floor);

  progress("lone Esc");
  result.escMs = loneEscapes(*game);
  progress("echo");
  echoes(*game, *floor, result);

  game->send("exit\r");
  expectClean(game->finish(), "the game");
  return result;
}

// ---------------------------------------------------------------------------
// Streams of typed-ahead commands.

struct Stream {
  Clock::duration wall{};
  std::uint64_t bytes = 0;
  long peakResidentKiB = 0;
  // User and system time of the game's whole life, start and exit included, unlike wall.
  double cpuSeconds = 0;
};

// Counts commands, not rounds: with 8 entries a count of 10 gives one full cycle and its first two
// commands again. Each ends in the carriage return that Enter sends.
std::string repeatedCommands(const std::vector<std::string>& cycle, int count) {
  std::string input;
  for (int i = 0; i < count; ++i) {
    input += cycle[static_cast<std::size_t>(i) % cycle.size()];
    input += '\r';
  }
  return input;
}

// The key after the introduction, then `count` commands and a last unknown
// one in one go, timed from the first byte sent to the prompt after that
// last command: then the game has answered everything and waits. Its peak
// memory is read there, before "exit" ends it.
Stream streamToGame(const Programs& programs, const std::vector<std::string>& cycle, int count) {
  constexpr std::string_view kLastCommand = "wait";
  auto game = startGame(programs);
  std::string input = " ";
  input += repeatedCommands(cycle, count);
  input += kLastCommand;
  input += '\r';
  std::string tail;
  Stream result;
  const Clock::time_point start = Clock::now();
  // A second thread writes while this one reads. Writing it all first could stall both sides: the
  // game stuck on output nobody reads, and the bench on input the game no longer takes.
  BackgroundWriter writer(game->master(), std::move(input));
  const bool answered = game->readChunks([&](std::string_view chunk) {
    result.bytes += chunk.size();
    tail.append(chunk);
    // Keeps the search short and the memory bounded on a long stream, yet holds enough to find a
    // marker split between two chunks: 9,000 bytes lose their first 4,904 and 4,096 stay.
    if (tail.size() > 8192) tail.erase(0, tail.size() - 4096);
    const std::size_t last = tail.rfind(kLastCommand);
    return last != std::string::npos && tail.find(kShowCursor, last) != std::string::npos;
  });
  result.wall = Clock::now() - start;
  if (!answered) throw std::runtime_error("the game ended before its last command");
  if (!writer.join()) throw std::runtime_error("the game stopped reading its input");
  // The figure comes from /proc, so it has to be read while the game is still alive.
  result.peakResidentKiB = game->peakResidentKiB();
  game->send("exit\r");
  const ProcessEnd end = game->finish();
  expectClean(end, "the game");
  // readChunks keeps nothing of what it hands on, so the output searched here is the first screen
  // and whatever came after the last prompt.
  if (game->output().find(kGameOver) == std::string::npos) {
    throw std::runtime_error("the game did not reach its closing screen");
  }
  result.cpuSeconds = end.cpuSeconds;
  return result;
}

// The same number of bytes through the same kind of terminal, from a
// program that only writes them.
Clock::duration floorStream(const Programs& programs, std::uint64_t bytes) {
  auto writer = startReady({programs.byteWriter, std::to_string(bytes)});
  std::uint64_t received = 0;
  const Clock::time_point start = Clock::now();
  // byte_writer holds back until it gets one byte, whichever it is, so the clock covers the stream
  // and not the start-up.
  writer->send("g");
  writer->readChunks([&](std::string_view chunk) {
    received += chunk.size();
    return false;
  });
  const Clock::duration wall = Clock::now() - start;
  expectClean(writer->finish(), "byte_writer");
  if (received != bytes) throw std::runtime_error("byte_writer's bytes did not all arrive");
  return wall;
}

// The terminal is in its cooked mode for this one and echoes each line as
// it comes: what the program has read is known from what it says, never
// from how much of the echo has come back.
long trivialResident(const Programs& programs, int count) {
  auto trivial = startReady({programs.trivial});
  BackgroundWriter writer(trivial->master(), repeatedCommands(kStreamCycle, count) + "exit\r");
  trivial->waitFor(kReadEverything, 0, 120s);
  if (!writer.join()) throw std::runtime_error("trivial stopped reading its input");
  // Read while the program still waits for the end of its input: after Ctrl-D it would be gone
  // from /proc.
  const long peak = trivial->peakResidentKiB();
  // Ctrl-D at the start of a line ends the input.
  trivial->send("\x04");
  expectClean(trivial->finish(), "trivial");
  return peak;
}

// ---------------------------------------------------------------------------
// Bytes on the wire for the walkthrough.

struct Wire {
  std::size_t commands = 0;
  std::size_t bytes = 0;
  std::size_t cursorSequences = 0;
  std::size_t textBytes = 0;
  std::size_t lines = 0;
};

// The game's plain transcript of the same keys: exactly the rows it shows.
std::string plainTranscript(const Programs& programs, const std::string& input) {
  int toGame[2];
  int fromGame[2];
  if (pipe(toGame) != 0 || pipe(fromGame) != 0) throw std::runtime_error("pipe");
  std::vector<std::string> arguments = {programs.game};
  std::vector<std::string> environment = childEnvironment();
  // These arrays point into the strings above, which must stay unchanged until execve; both end in
  // a null pointer, as execve requires. They are built before the fork, so the child has no memory
  // to allocate.
  std::vector<char*> argp = {arguments[0].data(), nullptr};
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    dup2(toGame[0], 0);
    dup2(fromGame[1], 1);
    // The copies on 0 and 1 are enough. If the child kept the writing end of its own input, it
    // would wait for an end of input that never comes.
    close(toGame[0]);
    close(toGame[1]);
    close(fromGame[0]);
    close(fromGame[1]);
    execve(argp[0], argp.data(), envp.data());
    // Reached only when execve fails. _exit skips the exit handlers and stream buffers copied from
    // the parent, and 127 makes the status check below throw.
    _exit(127);
  }
  // The parent must drop the child's ends: with its own copy of the output's writing end open, the
  // read loop would never see the end.
  close(toGame[0]);
  close(fromGame[1]);
  // Far less than a pipe holds: written whole before the reading starts.
  if (!hostage::pty::writeAll(toGame[1], input)) {
    throw std::runtime_error("write to the game's pipe");
  }
  close(toGame[1]);
  std::string transcript;
  char buffer[4096];
  for (ssize_t got; (got = read(fromGame[0], buffer, sizeof buffer)) > 0;) {
    transcript.append(buffer, static_cast<std::size_t>(got));
  }
  close(fromGame[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("the plain game failed");
  return transcript;
}

// Plays the walkthrough once in the terminal, each key sent after the echo of the one before, as a
// player types and not typed ahead, then once through pipes with the same commands to learn how
// much of the output is text.
Wire wire(const Programs& programs) {
  const std::vector<std::string> walkthrough = hostage::fixtures::walkthroughCommands();
  auto game = startGame(programs);
  std::size_t from = game->output().size();
  game->send(" ");
  game->waitFor(kShowCursor, from);
  for (std::size_t i = 0; i < walkthrough.size(); ++i) {
    for (const char c : walkthrough[i]) {
      const std::string key(1, c);
      roundTrip(*game, key, key);
    }
    from = game->output().size();
    game->send("\r");
    // Every command but the last leads to another prompt. The last one ends the game, so what
    // follows is a hidden cursor and the closing screen, which waits for a key.
    if (i + 1 < walkthrough.size()) {
      game->waitFor(kShowCursor, from);
    } else {
      game->waitFor(kHideCursor, from);
      game->settle(100ms);
    }
  }
  game->send(" ");
  expectClean(game->finish(), "the game");
  const std::string& shown = game->output();
  if (shown.find(kGameOver) == std::string::npos) throw std::runtime_error("the walkthrough did not end the game");

  Wire result;
  result.commands = walkthrough.size();
  result.bytes = shown.size();
  result.cursorSequences = countOf(shown, kShowCursor) + countOf(shown, kHideCursor);

  // The first and the last empty line stand for the two single keys, after the introduction and on
  // the closing screen.
  std::string plainInput = "\n";
  for (const std::string& command : walkthrough) plainInput += command + "\n";
  plainInput += "\n";
  const std::string transcript = plainTranscript(programs, plainInput);
  std::string_view rest = transcript;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    // A line is counted without its newline. A last piece without one adds its text but no line:
    // "ab", a newline and "cd" give 4 text bytes and 1 line.
    const std::string_view line = rest.substr(0, end);
    result.textBytes += line.size();
    if (end == std::string_view::npos) break;
    ++result.lines;
    rest.remove_prefix(end + 1);
  }
  return result;
}

// ---------------------------------------------------------------------------
// Start-up.

std::pair<double, double> startUps(const Programs& programs) {
  std::vector<double> game;
  std::vector<double> trivial;
  auto timeToFirstOutput = [](const std::string& program, std::string_view marker) {
    // The clock starts before the process is created, so setting up the terminal and loading the
    // program both count. Hanging up comes after the clock has been read.
    const Clock::time_point start = Clock::now();
    PtyProcess process({program});
    process.waitFor(marker, 0);
    const double ms = milliseconds(Clock::now() - start);
    process.hangUp();
    return ms;
  };
  for (int i = 0; i < kStartUps; ++i) {
    // Even rounds run the game first, odd rounds the trivial program, so neither always profits
    // from following the other. Each gets one sample per round.
    if (i % 2 == 0) game.push_back(timeToFirstOutput(programs.game, kTitle));
    trivial.push_back(timeToFirstOutput(programs.trivial, kReady));
    if (i % 2 != 0) game.push_back(timeToFirstOutput(programs.game, kTitle));
  }
  return {median(game), median(trivial)};
}

// ---------------------------------------------------------------------------

void printTable(const std::vector<Row>& rows) {
  std::cout << "| Figure | hostage | Reference | Ratio | Target | Result |\n";
  std::cout << "|---|---|---|---|---|---|\n";
  for (const Row& row : rows) {
    std::cout << "| " << row.figure << " | " << row.measured << " | " << row.reference << " | " << row.ratio << " | "
              << row.target << " | " << (row.pass ? "PASS" : "FAIL") << " |\n";
  }
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void addIdleRows(std::vector<Row>& rows, const Interactive& live) {
  rows.push_back({"Idle CPU, key wait after the introduction", format("%.4f ms/s", live.idleIntroduction),
                  format("%.4f ms/s (blocked in read)", live.idleFloorIntroduction), "—", "< 0.1 ms/s",
                  live.idleIntroduction < 0.1});
  rows.push_back({"Idle CPU, at a prompt", format("%.4f ms/s", live.idlePrompt),
                  format("%.4f ms/s (blocked in read)", live.idleFloorPrompt), "—", "< 0.1 ms/s",
                  live.idlePrompt < 0.1});
}

void addEscapeRows(std::vector<Row>& rows, const Interactive& live) {
  // The reference is the game's own wait plus one bare echo; the echo is in µs, so 50 µs adds 0.05
  // ms. The verdicts do not use this sum, only the fixed 25 ms.
  const double reference = kSequenceWaitMs + median(live.echoFloorUs) / 1000.0;
  const double middle = median(live.escMs);
  const double worst = *std::max_element(live.escMs.begin(), live.escMs.end());
  const std::string referenceText = format("%.2f ms (%.0f ms wait + floor echo)", reference, kSequenceWaitMs);
  rows.push_back({format("Lone Esc to erase, median of %d", kEscSamples), format("%.2f ms", middle), referenceText,
                  ratioText(middle / reference), "≤ 25 ms", middle <= 25});
  rows.push_back({format("Lone Esc to erase, worst of %d", kEscSamples), format("%.2f ms", worst), referenceText,
                  ratioText(worst / reference), "≤ 25 ms", worst <= 25});
}

// Each percentile is taken from its own side's samples and then divided, so the ratios compare two
// distributions, not paired keys. 24 µs against 20 µs is 1.2x and just passes.
void addEchoRows(std::vector<Row>& rows, const Interactive& live) {
  const std::string keys = grouped(kEchoRuns * kEchoRunLength);
  const double middle = median(live.echoUs);
  const double floorMiddle = median(live.echoFloorUs);
  const double p99 = percentile(live.echoUs, 99);
  const double floorP99 = percentile(live.echoFloorUs, 99);
  rows.push_back({"Echo of a key, median of " + keys, format("%.1f µs", middle),
                  format("%.1f µs (echo_floor)", floorMiddle), ratioText(middle / floorMiddle), "≤ 1.2x",
                  middle / floorMiddle <= 1.2});
  rows.push_back({"Echo of a key, 99th percentile of " + keys, format("%.1f µs", p99),
                  format("%.1f µs (echo_floor)", floorP99), ratioText(p99 / floorP99), "≤ 1.2x",
                  p99 / floorP99 <= 1.2});
}

// Rounds of a burst to the game and the same bytes from byte_writer, the
// two taking turns to go first; each round's ratio sees the machine's load
// of that moment on both sides, and the median ratio of the rounds is the
// figure. The game's output is the same every round, so a round may start
// with the floor once the first has counted it.
Row typeAheadRow(const Programs& programs) {
  progress("type-ahead bursts");
  std::vector<double> gameWalls;
  std::vector<double> floorWalls;
  std::vector<double> ratios;
  std::vector<double> cpu;
  // Set by round 0, which is even and so runs the game first; the odd rounds rely on it to ask
  // byte_writer for the same amount.
  std::uint64_t bytes = 0;
  for (int round = 0; round < kBurstRounds; ++round) {
    double floorWall = 0;
    if (round % 2 != 0) floorWall = seconds(floorStream(programs, bytes));
    const Stream burst = streamToGame(programs, {"look"}, kBurstCommands);
    bytes = burst.bytes;
    if (round % 2 == 0) floorWall = seconds(floorStream(programs, bytes));
    gameWalls.push_back(seconds(burst.wall));
    floorWalls.push_back(floorWall);
    ratios.push_back(seconds(burst.wall) / floorWall);
    cpu.push_back(burst.cpuSeconds);
  }
  const double gameSeconds = median(gameWalls);
  // The median of the rounds' ratios, not the ratio of the two medians, so it need not equal the
  // quotient of the times printed beside it.
  const double ratio = median(ratios);
  const auto [lowest, highest] = std::minmax_element(ratios.begin(), ratios.end());
  return {"Type-ahead, " + grouped(kBurstCommands) + " × look, median of " + std::to_string(kBurstRounds) +
              " paired rounds",
          format("%.3f s, ", gameSeconds) + grouped(std::llround(kBurstCommands / gameSeconds)) +
              format(" commands/s, %.1f MB out, CPU %.3f s", static_cast<double>(bytes) / 1e6, median(cpu)),
          format("%.3f s (byte_writer, same bytes)", median(floorWalls)),
          format("%.2fx (rounds %.2fx to %.2fx)", ratio, *lowest, *highest), "≤ 2x", ratio <= 2};
}

Row wireRow(const Programs& programs) {
  progress("walkthrough bytes");
  const Wire shown = wire(programs);
  // The allowance is the text plus a fixed cost per line and per cursor sequence: 1,000 text
  // bytes, 50 lines and 20 sequences give 1,000 + 100 + 120 = 1,220, and the game may write up to
  // 1.15 times that.
  const std::size_t bound = shown.textBytes + 2 * shown.lines + 6 * shown.cursorSequences;
  return {format("Bytes on the wire, %zu-command walkthrough", shown.commands), grouped(shown.bytes) + " B",
          grouped(bound) + " B (" + grouped(shown.textBytes) + " text + 2 × " + grouped(shown.lines) + " lines + 6 × " +
              grouped(shown.cursorSequences) + " cursor)",
          ratioText(static_cast<double>(shown.bytes) / static_cast<double>(bound)), "≤ 1.15x",
          static_cast<double>(shown.bytes) <= 1.15 * static_cast<double>(bound)};
}

// The long stream has 100 times the commands of the short one, so memory kept per command would
// show up as growth. The limit holds both ways: a ratio of 0.94 fails as 1.06 does.
void addMemoryRows(std::vector<Row>& rows, const Programs& programs) {
  progress("memory, short stream");
  const Stream shortRun = streamToGame(programs, kStreamCycle, kShortStream);
  progress("memory, long stream");
  const Stream longRun = streamToGame(programs, kStreamCycle, kLongStream);
  const long trivialKiB = trivialResident(programs, kShortStream);
  const double growth = static_cast<double>(longRun.peakResidentKiB) / static_cast<double>(shortRun.peakResidentKiB);
  rows.push_back({"Peak RSS, " + grouped(kLongStream) + " commands against " + grouped(kShortStream),
                  grouped(longRun.peakResidentKiB) + format(" KiB (the run: %.1f s, %.0f MB out)", seconds(longRun.wall),
                                                            static_cast<double>(longRun.bytes) / 1e6),
                  grouped(shortRun.peakResidentKiB) + " KiB", ratioText(growth), "0.95x to 1.05x",
                  std::abs(growth - 1) <= 0.05});
  const long peakKiB = std::max(longRun.peakResidentKiB, shortRun.peakResidentKiB);
  const double overTrivial = static_cast<double>(peakKiB) / static_cast<double>(trivialKiB);
  rows.push_back({"Peak RSS, against a trivial C++ program", grouped(peakKiB) + " KiB",
                  grouped(trivialKiB) + " KiB (trivial)", ratioText(overTrivial), "≤ 1.25x", overTrivial <= 1.25});
}

Row startUpRow(const Programs& programs) {
  progress("start-up");
  const auto [game, trivial] = startUps(programs);
  return {format("Start-up to the title, median of %d", kStartUps), format("%.2f ms", game),
          format("%.2f ms (trivial, first line)", trivial), ratioText(game / trivial), "≤ 1.5x",
          game / trivial <= 1.5};
}

// The order of the pushes is the order of the table. interactive runs before the first rows are
// added, as three groups of them draw on its one run; an exception from any step discards all the
// rows gathered so far.
std::vector<Row> measureAll(const Programs& programs) {
  std::vector<Row> rows;
  const Interactive live = interactive(programs);
  addIdleRows(rows, live);
  addEscapeRows(rows, live);
  addEchoRows(rows, live);
  rows.push_back(typeAheadRow(programs));
  rows.push_back(wireRow(programs));
  addMemoryRows(rows, programs);
  rows.push_back(startUpRow(programs));
  return rows;
}

}  // namespace

}  // namespace bench

// Exit status 0 means that every row met its target, 1 that at least one missed it, and 2 a wrong
// call or a measurement that could not be finished.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: bench GAME TOOLS\n";
    return 2;
  }
  const std::string tools = argv[2];
  const bench::Programs programs{argv[1], tools + "/echo_floor", tools + "/byte_writer", tools + "/trivial"};
  try {
    const std::vector<bench::Row> rows = bench::measureAll(programs);
    bench::printTable(rows);
    return std::all_of(rows.begin(), rows.end(), [](const bench::Row& row) { return row.pass; }) ? 0 : 1;
  } catch (const std::exception& error) {
    std::cerr << "bench: " << error.what() << '\n';
    return 2;
  }
}
