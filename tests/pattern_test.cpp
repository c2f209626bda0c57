/*
 * Checks that fill puts values into a pattern's {} places from left to right, and that an optional
 * function changes the pattern's own text alone.
 */
#include "console/pattern.hpp"

#include <gtest/gtest.h>

#include <string>

namespace hostage {
namespace {

TEST(Fill, PutsEachValueInTheNextPlaceAndLeavesTheRest) {
  // Doubled braces are no escape: in "{{}}" the inner pair is the place, giving "{a}". A value of
  // "{}" is not filled again.
  const struct {
    const char* pattern;
    std::initializer_list<std::string_view> values;
    const char* filled;
  } cases[] = {
      {"{}x{}; this one is {}x{}.", {"80", "24", "79", "20"}, "80x24; this one is 79x20."},
      {"no place", {"a"}, "no place"},
      {"'{}' and {}", {"a"}, "'a' and {}"},
      {"{{}}", {"a"}, "{a}"},
      {"{}", {"{}"}, "{}"},
      {"", {}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(fill(c.pattern, c.values), c.filled) << c.pattern;
}

// The pattern's own text goes through `literal`, the values as they are.
TEST(Fill, TurnsOnlyThePatternsOwnText) {
  const auto upper = [](std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return out;
  };
  EXPECT_EQ(fill("say '{}' then {}.", {"it", "go"}, upper), "SAY 'it' THEN go.");
}

}  // namespace
}  // namespace hostage
