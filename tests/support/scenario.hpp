// The scenarios of tests/data, each a whole run of the game: NAME.keys is a
// one-line description ("# " and the text), then what is typed, one command
// a line, the first line ending the wait after the introduction;
// NAME.expected is every row the player reads, in order, in Russian, and
// NAME.en.expected the same in English.
#pragma once

#include <string>
#include <vector>

namespace hostage::fixtures {

struct Scenario {
  std::string name;
  std::string description;
  // What is typed, as the file holds it: lines ending in line feeds.
  std::string keys;
  // The configured contact address stands in place of its placeholder.
  std::string expected;

  std::vector<std::string> keyLines() const;
  std::vector<std::string> expectedRows() const;
};

// The languages every scenario is played in, as --lang names them.
inline const std::vector<std::string> kLanguages = {"ru", "en"};

// The lines of a text, without their line feeds.
std::vector<std::string> lines(const std::string& text);

// Throws when a file is missing or the description is not there.
Scenario loadScenario(const std::string& name, const std::string& language = "ru");
// Every NAME.keys in tests/data, in name order.
std::vector<std::string> scenarioNames();
// The winning walkthrough's commands: its keys without the one that ends the
// wait after the introduction and the one that ends the wait after the lock.
std::vector<std::string> walkthroughCommands();

}  // namespace hostage::fixtures
