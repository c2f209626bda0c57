/*
 * Loads recorded runs of the game from the test data directory, so that tests can replay the keys
 * and compare the rows. A run comes from a pair of files: the description is cut off the keys, and
 * the contact placeholder in the expected text is filled in. Splitting into lines is left until a
 * caller asks for it, and works on those prepared strings.
 */
#include "support/scenario.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace hostage::fixtures {

namespace {

constexpr std::string_view kDescriptionMark = "# ";
// The contact address is chosen when the build is configured.
constexpr std::string_view kContactPlaceholder = "@CONTACT_EMAIL@";

std::string readFile(const std::filesystem::path& path) {
  // Binary mode keeps the bytes as stored, without line-end translation where a platform does it.
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream stream(text);
  // A final line feed adds no empty line, but inner ones count: "a\n\nb\n" gives "a", "" and "b".
  for (std::string line; std::getline(stream, line);) result.push_back(line);
  return result;
}

std::vector<std::string> Scenario::keyLines() const { return lines(keys); }
std::vector<std::string> Scenario::expectedRows() const { return lines(expected); }

Scenario loadScenario(const std::string& name, const std::string& language) {
  const std::filesystem::path data = HOSTAGE_TEST_DATA;
  // Russian has no language part: "walkthrough" reads walkthrough.expected for "ru" and
  // walkthrough.en.expected for "en".
  const std::string expected = name + (language == "ru" ? "" : "." + language) + ".expected";
  Scenario scenario{name, "", readFile(data / (name + ".keys")), readFile(data / expected)};
  const std::size_t end = scenario.keys.find('\n');
  if (!scenario.keys.starts_with(kDescriptionMark) || end == std::string::npos) {
    throw std::runtime_error(name + ".keys does not start with a line \"# what it shows\"");
  }
  scenario.description = scenario.keys.substr(kDescriptionMark.size(), end - kDescriptionMark.size());
  scenario.keys.erase(0, end + 1);
  for (auto at = scenario.expected.find(kContactPlaceholder); at != std::string::npos;
       at = scenario.expected.find(kContactPlaceholder, at)) {
    scenario.expected.replace(at, kContactPlaceholder.size(), HOSTAGE_CONTACT_EMAIL);
  }
  return scenario;
}

std::vector<std::string> scenarioNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(HOSTAGE_TEST_DATA)) {
    if (entry.path().extension() == ".keys") names.push_back(entry.path().stem().string());
  }
  // The directory is walked in an unspecified order.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> walkthroughCommands() {
  std::vector<std::string> commands = loadScenario("walkthrough").keyLines();
  if (commands.size() < 2) throw std::runtime_error("walkthrough.keys holds no commands");
  // With exactly two key lines the result is empty, not an error.
  return {commands.begin() + 1, commands.end() - 1};
}

}  // namespace hostage::fixtures
