/*
 * Runs a program on a pseudo-terminal and keeps a libvterm screen in step with what it writes.
 * Output enters through pump(), which reads the master and hands the bytes to take(); that strips
 * sync() markers and passes the rest to feed(), which logs them, scans them for mode changes and
 * gives them to the emulator. Waiting methods mostly loop over pump() in short slices against a
 * steady-clock deadline. The end of the program is recorded once in end_, and since output may
 * still be queued then, waitUntil() and waitExit() finish with sync().
 */
#include "e2e/pty_session.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "console/cp866.hpp"
#include "support/write_all.hpp"

namespace hostage::e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Reads errno, so it must follow the failed call directly, before anything else can change it.
[[noreturn]] void fail(const std::string& what) { throw std::system_error(errno, std::generic_category(), what); }

// An empty cell reads as a blank; the cell to the right of a wide character
// has nothing of its own.
void appendCell(std::string& out, const VTermScreenCell& cell) {
  if (cell.chars[0] == 0) {
    out += ' ';
    return;
  }
  if (cell.chars[0] == static_cast<std::uint32_t>(-1)) return;
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
    char bytes[4];
    // append() gets the pointer and reads the buffer only once encodeUtf8 has filled it, so the
    // order in which the arguments are evaluated does not matter.
    out.append(bytes, cp866::encodeUtf8(cell.chars[i], bytes));
  }
}

// "ab  " has its last non-blank at 1, so erasing starts at 2. For an all-blank or empty text the
// search gives npos, and npos + 1 wraps to 0, which erases everything.
std::string withoutTrailingBlanks(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

void writeToTerminal(int fd, std::string_view bytes) {
  if (!pty::writeAll(fd, bytes)) throw std::runtime_error("the terminal took no more bytes");
}

pty::ChildOptions childOptions(SessionOptions& options) {
  pty::EnvironmentChanges changes = pty::localeFromLang("C.UTF-8");
  changes["TERM"] = "xterm-256color";
  // The usual key wait, whatever the test's own environment sets.
  changes["ESCDELAY"] = std::nullopt;
  // The caller's changes go in last, so they win over the defaults above.
  for (const auto& [name, value] : options.environmentChanges) changes[name] = value;
  std::vector<std::string> argv = {options.program};
  argv.insert(argv.end(), options.arguments.begin(), options.arguments.end());
  // The move replaces the whole of `child`, so argv, environment and the flags can be set only
  // after it. The members read above belong to SessionOptions itself and are not touched by it.
  pty::ChildOptions child = std::move(options);  // the child's part alone
  child.argv = std::move(argv);
  child.environment = pty::environmentWith(changes);
  child.errorsToPipe = true;
  // sync(), writeToScreen(), modesNow() and unreadInput() work through the slave. Holding it open
  // also keeps the terminal from hanging up when the program ends, so its last output can still be
  // read.
  child.keepSlave = true;
  child.stoppable = true;
  return child;
}

TerminalModes readModes(int fd) {
  TerminalModes modes;
  if (tcgetattr(fd, &modes.settings) != 0) fail("tcgetattr");
  return modes;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const ProcessEnd& end) {
  if (end.exited) return out << "exit status " << end.status;
  return out << "killed by signal " << end.signal << " (" << strsignal(end.signal) << ")";
}

bool operator==(const TerminalModes& a, const TerminalModes& b) {
  const termios& x = a.settings;
  const termios& y = b.settings;
  return x.c_iflag == y.c_iflag && x.c_oflag == y.c_oflag && x.c_cflag == y.c_cflag && x.c_lflag == y.c_lflag &&
         x.c_line == y.c_line && std::equal(std::begin(x.c_cc), std::end(x.c_cc), std::begin(y.c_cc)) &&
         cfgetispeed(&x) == cfgetispeed(&y) && cfgetospeed(&x) == cfgetospeed(&y);
}

std::ostream& operator<<(std::ostream& out, const TerminalModes& modes) {
  const termios& t = modes.settings;
  // Formatted in a stream of its own, so that std::hex does not stick to the caller's stream.
  std::ostringstream text;
  text << std::hex << "iflag " << t.c_iflag << " oflag " << t.c_oflag << " cflag " << t.c_cflag << " lflag "
       << t.c_lflag << " line " << static_cast<unsigned>(t.c_line) << " cc";
  // cc_t is a character type: without the cast the control characters would be printed raw.
  for (const cc_t c : t.c_cc) text << ' ' << static_cast<unsigned>(c);
  text << std::dec << " speeds " << cfgetispeed(&t) << '/' << cfgetospeed(&t);
  return out << text.str();
}

std::ostream& operator<<(std::ostream& out, const Position& position) {
  return out << "(row " << position.row << ", column " << position.column << ")";
}

// Plain functions for libvterm's C interface; `user` is the session given at registration. The
// struct stands outside the unnamed namespace because PtySession's friend declaration names it
// there.
struct ScreenCallbacks {
  static int setTermProp(VTermProp prop, VTermValue* value, void* user) {
    if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<PtySession*>(user)->cursorVisible_ = value->boolean != 0;
    // Accepts every property, also those not recorded: on 0 libvterm would not apply the change to
    // its own state.
    return 1;
  }

  // Builds the text just as row() does, so scrolled rows and screen rows can be joined and
  // compared in history().
  static int pushLine(int columns, const VTermScreenCell* cells, void* user) {
    std::string row;
    for (int column = 0; column < columns; ++column) appendCell(row, cells[column]);
    static_cast<PtySession*>(user)->scrollback_.push_back(withoutTrailingBlanks(std::move(row)));
    return 1;
  }

  // libvterm keeps the pointer to this table, not a copy, so it has to outlive every session.
  static constexpr VTermScreenCallbacks kCallbacks = {
      .damage = nullptr,
      .moverect = nullptr,
      .movecursor = nullptr,
      .settermprop = setTermProp,
      .bell = nullptr,
      .resize = nullptr,
      .sb_pushline = pushLine,
      // Nothing comes back from the scrollback when the window grows: the
      // program repaints it.
      .sb_popline = nullptr,
  };
};

PtySession::PtySession(SessionOptions options)
    : rows_(options.rows), columns_(options.columns), child_(childOptions(options)) {
  // The settings as the program found them; startModes has been applied.
  modesAtStart_.settings = child_.modesAtStart();

  vterm_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vterm_, 1);
  feed_ = std::make_unique<pty::VTermFeed>(vterm_);
  // Replies to queries the program might send go nowhere.
  vterm_output_set_callback(
      vterm_, [](const char*, std::size_t, void*) {}, nullptr);
  screen_ = vterm_obtain_screen(vterm_);
  // `this` is registered here, so a session must stay at its address. The callbacks go in before
  // the reset, which reports the initial properties through them.
  vterm_screen_set_callbacks(screen_, &ScreenCallbacks::kCallbacks, this);
  vterm_screen_reset(screen_, 1);
}

// The screen belongs to the VTerm and is freed with it.
PtySession::~PtySession() {
  if (vterm_ != nullptr) vterm_free(vterm_);
}

void PtySession::send(std::string_view bytes) {
  // The deadline moves with every byte taken: only a program that stops
  // reading fails, not a long paste.
  auto deadline = Clock::now() + kTimeout;
  while (!bytes.empty()) {
    const ssize_t written = ::write(child_.master(), bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      deadline = Clock::now() + kTimeout;
      continue;
    }
    // EAGAIN means that the terminal's input buffer is full, which the loop waits out; other
    // errors end the typing.
    if (written < 0 && errno != EAGAIN && errno != EINTR) fail("write to the terminal");
    if (ended()) throw std::runtime_error("the program ended before the keys were typed");
    if (Clock::now() >= deadline) throw std::runtime_error("the program stopped taking keys");
    // Output to read also ends the wait: the program may be blocked on its own writing and take no
    // keys until pump() drains it. The 20 ms limit lets the end and the deadline be checked again.
    pollfd ready{child_.master(), POLLIN | POLLOUT, 0};
    if (poll(&ready, 1, 20) < 0 && errno != EINTR) fail("poll");
    pump(0ms);
  }
}

// The bytes come back through the master like the program's own, so they also land in output(),
// and the screen shows them only after a pump() or sync().
void PtySession::writeToScreen(std::string_view bytes) { writeToTerminal(child_.slave(), bytes); }

// Takes only a final status: a stop would set no end_ and yet mark the child as reaped. So
// waitStopped() sorts stops out first, and the other callers do not ask for them.
void PtySession::noteEnd(int status) {
  child_.reaped();
  if (WIFEXITED(status)) end_ = ProcessEnd::exitedWith(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) end_ = ProcessEnd::killedBy(WTERMSIG(status));
}

// Reads at most 8192 bytes from each source per call, so one call need not empty the terminal;
// callers loop.
void PtySession::pump(std::chrono::milliseconds wait) {
  pollfd fds[2] = {{child_.master(), POLLIN, 0}, {child_.errors(), POLLIN, 0}};
  // A negative descriptor is left out by poll().
  const int ready = poll(fds, 2, static_cast<int>(wait.count()));
  if (ready < 0 && errno != EINTR) fail("poll");
  char buffer[8192];
  if (child_.master() >= 0 && (fds[0].revents & POLLIN) != 0) {
    const ssize_t count = ::read(child_.master(), buffer, sizeof buffer);
    if (count > 0) take(std::string_view(buffer, static_cast<std::size_t>(count)));
  }
  // Any event counts, not just POLLIN: a closed pipe may report a hang-up alone. The read then
  // gives 0 and the pipe is closed here; left open, it would make every later poll() return at
  // once.
  if (child_.errors() >= 0 && fds[1].revents != 0) {
    const ssize_t count = ::read(child_.errors(), buffer, sizeof buffer);
    if (count > 0) {
      errors_.append(buffer, static_cast<std::size_t>(count));
    } else if (count == 0) {
      child_.closeErrors();
    }
  }
  if (!ended()) {
    int status = 0;
    if (waitpid(child_.pid(), &status, WNOHANG) == child_.pid()) noteEnd(status);
  }
}

// Without a marker to look for, held_ is empty and bytes pass straight on. With one, they gather
// in held_, as a read may end in the middle of the marker.
void PtySession::take(std::string_view bytes) {
  if (syncMarker_.empty()) {
    feed(bytes);
    return;
  }
  held_.append(bytes);
  const std::size_t at = held_.find(syncMarker_);
  if (at == std::string::npos) {
    // Everything but what could be the marker's beginning goes on now.
    const std::size_t keep = std::min(held_.size(), syncMarker_.size() - 1);
    // The first marker is 10 bytes long, so up to 9 stay back: of 100 held bytes 91 go on, of 5
    // none.
    feed(std::string_view(held_).substr(0, held_.size() - keep));
    held_.erase(0, held_.size() - keep);
    return;
  }
  const std::string rest = held_.substr(at + syncMarker_.size());
  // The view points into held_, so it is fed before the clear. The marker itself is dropped, so it
  // shows up neither in output() nor on the screen; emptying syncMarker_ is what ends the loop in
  // sync().
  feed(std::string_view(held_).substr(0, at));
  held_.clear();
  syncMarker_.clear();
  feed(rest);
}

void PtySession::feed(std::string_view bytes) {
  if (bytes.empty()) return;
  output_.append(bytes);
  scanModes(bytes);
  feed_->write(bytes);
}

// The state lives in members, so a sequence split between two reads is still recognized. An ESC
// starts a new sequence even inside an unfinished one.
void PtySession::scanModes(std::string_view bytes) {
  for (const char c : bytes) {
    if (c == '\x18' || c == '\x1a') {  // CAN and SUB cancel a sequence
      scan_ = Scan::Text;
      continue;
    }
    if (c == '\x1b') {
      scan_ = Scan::Escape;
      continue;
    }
    switch (scan_) {
      case Scan::Text:
        break;
      case Scan::Escape:
        scan_ = c == '[' ? Scan::Csi : Scan::Text;
        sequence_.clear();
        break;
      case Scan::Csi:
        if (c >= 0x20 && c <= 0x3F) {
          sequence_ += c;
        } else if (c >= 0x40 && c <= 0x7E) {
          scan_ = Scan::Text;
          // "\x1b[?1049;25l" arrives as "?1049;25": modes 1049 and 25 both become false, and
          // "?1049l" and "?25l" are logged.
          if ((c == 'h' || c == 'l') && sequence_.starts_with('?')) {
            std::istringstream numbers(sequence_.substr(1));
            for (std::string number; std::getline(numbers, number, ';');) {
              if (number.empty()) continue;
              privateModes_[std::stoi(number)] = c == 'h';
              modeChanges_.push_back('?' + number + c);
            }
          } else if (c == 'r' && sequence_.find_first_not_of("0123456789;") == std::string::npos) {
            // "\x1b[1;24r" stores "1;24" and logs "1;24r"; "\x1b[r" stores "" and logs "r". A '?'
            // in front fails the digit test, so a private sequence ending in r is not taken for a
            // region.
            scrollRegion_ = sequence_;
            modeChanges_.push_back(sequence_ + c);
          }
        }
        break;
    }
  }
}

// `done` is tried before any waiting, so it may hold even with a zero timeout, and it runs again
// after each pump.
bool PtySession::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    if (ended()) {
      // The end can be noticed with output still queued, so the rest is taken in before the last
      // try.
      sync();
      return done();
    }
    // Rounded up: 0.3 ms left becomes a 1 ms wait, where rounding down would give 0 and report a
    // timeout early.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left <= 0ms) return false;
    // Short slices: an ended program is noticed soon.
    pump(std::min(left, 20ms));
  }
}

// Goes by the clock alone: neither early output nor the program's end cuts it short.
void PtySession::watchFor(std::chrono::milliseconds duration) {
  const auto deadline = Clock::now() + duration;
  while (Clock::now() < deadline) {
    pump(std::min(std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()), 20ms));
  }
}

void PtySession::sync() {
  if (child_.master() < 0) return;
  // The marker goes through the terminal after everything written before
  // it, so once it is read back nothing earlier is still on its way.
  syncMarker_ = "\x1b_sync " + std::to_string(++syncCount_) + "\x1b\\";
  writeToTerminal(child_.slave(), syncMarker_);
  const auto deadline = Clock::now() + kTimeout;
  while (!syncMarker_.empty()) {
    if (Clock::now() >= deadline) throw std::runtime_error("the terminal's output did not arrive");
    pump(20ms);
  }
}

// Wide characters fill two columns but appear once, so an index into the text is not always a
// column. A row outside the screen reads as empty, as its cells stay zeroed.
std::string PtySession::row(int row) const {
  std::string text;
  for (int column = 0; column < columns_; ++column) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
    appendCell(text, cell);
  }
  return withoutTrailingBlanks(std::move(text));
}

std::vector<std::string> PtySession::screenRows() const {
  std::vector<std::string> all;
  for (int r = 0; r < rows_; ++r) all.push_back(row(r));
  return all;
}

int PtySession::usedWidth(int row) const {
  for (int column = columns_; column > 0; --column) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, column - 1}, &cell);
    // The right half of a wide character holds -1 and so counts as used: the result is in columns,
    // not characters.
    if (cell.chars[0] != 0 && cell.chars[0] != ' ') return column;
  }
  return 0;
}

// `endRow` is exclusive and capped at the screen's height; 0 gives the scrollback alone.
std::vector<std::string> PtySession::history(int endRow) const {
  std::vector<std::string> all = scrollback_;
  for (int r = 0; r < std::min(endRow, rows_); ++r) all.push_back(row(r));
  return all;
}

// Counted from 0, unlike the positions in escape sequences, which start at 1.
Position PtySession::cursor() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return {position.row, position.col};
}

// None means the program has never touched the mode, which is not the same as having reset it.
std::optional<bool> PtySession::privateMode(int mode) const {
  const auto found = privateModes_.find(mode);
  if (found == privateModes_.end()) return std::nullopt;
  return found->second;
}

// Old output is laid out at the old size first.
void PtySession::resize(int rows, int columns) {
  sync();
  resizeNow(rows, columns);
}

// Nothing is read between the two steps, so all bytes taken in later are laid out at the new size,
// even those written for the old one. Shrinking can push rows into the scrollback through
// pushLine.
void PtySession::resizeNow(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vterm_, rows, columns);
  const winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
  // The kernel sends SIGWINCH to the foreground process group, but only if the size differs;
  // signal() can send it without a change.
  if (ioctl(child_.master(), TIOCSWINSZ, &size) != 0) fail("TIOCSWINSZ");
}

void PtySession::signal(int signal) {
  if (kill(child_.pid(), signal) != 0) fail("kill");
}

// A failure comes back as -1 instead of an exception.
pid_t PtySession::foreground() const { return tcgetpgrp(child_.master()); }

// Resume before calling anything that uses sync(), such as resize() or waitExit(): its marker
// cannot pass while output is stopped.
void PtySession::stopOutput() {
  if (tcflow(child_.slave(), TCOOFF) != 0) fail("tcflow");
}

void PtySession::resumeOutput() {
  if (tcflow(child_.slave(), TCOON) != 0) fail("tcflow");
}

// From here on sync() returns at once and pump() only watches standard error and the program's
// end.
void PtySession::closeMaster() {
  child_.closeMaster();
}

std::optional<ProcessEnd> PtySession::waitExit(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!ended()) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left <= 0ms) return std::nullopt;
    pump(std::min(left, 20ms));
  }
  // Brings in what the program wrote just before it ended, so the screen is final when this
  // returns.
  sync();
  return end_;
}

// Reaps the program itself, since pump() would read. What was written stays in the terminal until
// a later sync() or pump().
std::optional<ProcessEnd> PtySession::waitExitUnread(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!ended()) {
    int status = 0;
    const pid_t changed = waitpid(child_.pid(), &status, WNOHANG);
    if (changed == child_.pid()) {
      noteEnd(status);
      break;
    }
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(1ms);
  }
  return end_;
}

bool PtySession::waitStopped(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    int status = 0;
    // WUNTRACED makes waitpid() report stops too. Each stop is reported once, so a second call
    // needs a new stop to succeed.
    const pid_t changed = waitpid(child_.pid(), &status, WUNTRACED | WNOHANG);
    if (changed == child_.pid() && WIFSTOPPED(status)) return true;
    if (changed == child_.pid()) {
      noteEnd(status);
      return false;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left <= 0ms) return false;
    pump(std::min(left, 20ms));
  }
}

// Works only until the program is reaped, as its /proc entry goes then. The search is for the last
// ')' because the command name may contain one itself.
std::chrono::milliseconds PtySession::cpuTime() const {
  std::ifstream file("/proc/" + std::to_string(child_.pid()) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The command name in parentheses may hold blanks: count fields after it.
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  // From the state (field 3) on; utime and stime are fields 14 and 15.
  for (int skip = 3; skip < 14; ++skip) fields >> field;
  long long userTicks = 0;
  long long systemTicks = 0;
  fields >> userTicks >> systemTicks;
  if (!fields) throw std::runtime_error("cannot read the CPU time of process " + std::to_string(child_.pid()));
  // Multiplied before dividing: at 100 ticks a second, 7 ticks give 70 ms, where dividing first
  // would give 0.
  return std::chrono::milliseconds((userTicks + systemTicks) * 1000 / sysconf(_SC_CLK_TCK));
}

// Counts voluntary switches of the main thread alone, and like cpuTime() needs the program not yet
// reaped.
long long PtySession::wakeups() const {
  std::ifstream file("/proc/" + std::to_string(child_.pid()) + "/status");
  constexpr std::string_view kField = "voluntary_ctxt_switches:";
  for (std::string line; std::getline(file, line);) {
    // Matching at the line's start leaves out "nonvoluntary_ctxt_switches:", which contains the
    // same words.
    if (line.starts_with(kField)) return std::stoll(line.substr(kField.size()));
  }
  throw std::runtime_error("cannot read the context switches of process " + std::to_string(child_.pid()));
}

// Read through the slave kept open here, so it also works after the program has ended.
TerminalModes PtySession::modesNow() const { return readModes(child_.slave()); }

// In canonical mode Linux counts completed lines only: a line without its Enter adds nothing.
int PtySession::unreadInput() const {
  int queued = 0;
  if (ioctl(child_.slave(), FIONREAD, &queued) != 0) fail("FIONREAD");
  return queued;
}

// Shows what has been taken in so far and reads nothing new. Rows are numbered from 0, matching
// cursor().
std::string PtySession::dump() const {
  std::ostringstream text;
  text << "\n--- terminal " << columns_ << "x" << rows_ << ", " << scrollback_.size()
       << " rows in the scrollback, cursor " << cursor() << (cursorVisible_ ? " shown" : " hidden") << '\n';
  for (int r = 0; r < rows_; ++r) text << std::setw(2) << r << " |" << row(r) << '\n';
  if (!errors_.empty()) text << "--- standard error:\n" << errors_;
  return text.str();
}

}  // namespace hostage::e2e
