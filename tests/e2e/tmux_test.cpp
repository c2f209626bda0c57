// The game in tmux, which marks a paste only for a program that asks it to
// (paste-buffer -p), with an interactive shell after it that reads whatever
// the game leaves: what is pasted into the game never reaches that shell.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace hostage::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A tmux server of the test's own, on a socket in a folder of its own.
class Tmux {
 public:
  Tmux() : folder_(makeFolder()) {}
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;
  ~Tmux() {
    run("kill-server");
    fs::remove_all(folder_);
  }

  const fs::path& folder() const { return folder_; }

  int run(const std::string& arguments) const {
    return std::system((command() + arguments + " >/dev/null 2>&1").c_str());
  }

  // The pane's screen, as text.
  std::string pane() const {
    std::string text;
    if (FILE* out = popen((command() + "capture-pane -p -t game").c_str(), "r"); out != nullptr) {
      char chunk[4096];
      while (const std::size_t got = std::fread(chunk, 1, sizeof chunk, out)) text.append(chunk, got);
      pclose(out);
    }
    return text;
  }

 private:
  static fs::path makeFolder() {
    char name[] = "/tmp/hostage-tmux-XXXXXX";
    if (mkdtemp(name) == nullptr) throw std::runtime_error("mkdtemp");
    return name;
  }
  std::string command() const { return "tmux -S '" + (folder_ / "socket").string() + "' -f /dev/null "; }

  fs::path folder_;
};

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

TEST(TmuxPaste, PastTheEndOfTheGameNeverReachesTheShell) {
  if (std::system("command -v tmux >/dev/null && command -v bash >/dev/null") != 0) GTEST_SKIP() << "needs tmux and bash";
  Tmux tmux;
  const fs::path& folder = tmux.folder();
  ASSERT_EQ(tmux.run("new-session -d -s game -x 80 -y 25 \"cd '" + folder.string() +
                     "' && LANG=C.UTF-8 '" HOSTAGE_PROGRAM "'; PS1=READY: exec bash --norc --noprofile -i\""),
            0);
  ASSERT_TRUE(waitFor([&] { return tmux.pane().find_first_not_of(" \n") != std::string::npos; }));
  tmux.run("send-keys -t game Enter");
  ASSERT_TRUE(waitFor([&] { return tmux.pane().find("\n?") != std::string::npos; })) << tmux.pane();

  // More than one read of the game's takes: the rest is still queued when
  // it ends.
  std::string pasted = "look\nexit\n";
  for (int i = 0; i < 600; ++i) pasted += "help\n";
  pasted += "touch PASTED\n";
  std::ofstream(folder / "paste") << pasted;
  ASSERT_EQ(tmux.run("load-buffer -b paste '" + (folder / "paste").string() + "'"), 0);
  ASSERT_EQ(tmux.run("paste-buffer -p -b paste -t game"), 0);

  // Once the shell has run a command typed after the paste, it has run
  // whatever of the paste reached it before.
  ASSERT_TRUE(waitFor([&] { return tmux.pane().find("READY:") != std::string::npos; })) << tmux.pane();
  tmux.run("send-keys -t game 'touch TYPED' Enter");
  ASSERT_TRUE(waitFor([&] { return fs::exists(folder / "TYPED"); })) << tmux.pane();
  EXPECT_FALSE(fs::exists(folder / "PASTED")) << tmux.pane();
}

}  // namespace
}  // namespace hostage::e2e
