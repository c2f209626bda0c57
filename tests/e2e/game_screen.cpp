#include "e2e/game_screen.hpp"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string_view>

namespace hostage::e2e {

namespace {
constexpr std::string_view kContactPlaceholder = "@CONTACT_EMAIL@";
}  // namespace

Rows readFixture(const std::string& name) {
  const std::filesystem::path path = std::filesystem::path(HOSTAGE_TEST_DATA) / name;
  std::ifstream file(path);
  if (!file) throw std::runtime_error("cannot read " + path.string());
  Rows lines;
  for (std::string line; std::getline(file, line);) {
    if (const auto at = line.find(kContactPlaceholder); at != std::string::npos) {
      line.replace(at, kContactPlaceholder.size(), HOSTAGE_CONTACT_EMAIL);
    }
    lines.push_back(line);
  }
  return lines;
}

const Rows& walkthroughRows() {
  static const Rows rows = readFixture("walkthrough.expected");
  return rows;
}

Rows slice(const Rows& rows, std::size_t from, std::size_t to) {
  return Rows(rows.begin() + static_cast<std::ptrdiff_t>(from), rows.begin() + static_cast<std::ptrdiff_t>(to));
}

testing::AssertionResult sameRows(const Rows& expected, const Rows& shown) {
  const std::size_t common = std::min(expected.size(), shown.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (expected[i] != shown[i]) {
      return testing::AssertionFailure() << "row " << i << " differs:\n  expected |" << expected[i] << "|\n  shown    |"
                                         << shown[i] << "|";
    }
  }
  if (expected.size() != shown.size()) {
    return testing::AssertionFailure() << expected.size() << " rows expected, " << shown.size() << " shown";
  }
  return testing::AssertionSuccess();
}

SessionOptions game(int rows, int columns) {
  SessionOptions options;
  options.program = HOSTAGE_PROGRAM;
  options.rows = rows;
  options.columns = columns;
  return options;
}

void waitForOpening(PtySession& s) {
  const Rows opening = slice(walkthroughRows(), 0, kOpeningRows);
  ASSERT_TRUE(s.waitUntil([&] { return s.history(kOpeningRows) == opening; })) << s.dump();
}

}  // namespace hostage::e2e
