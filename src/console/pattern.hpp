// The one way a text takes values: each "{}" of its pattern stands for the
// next value, in order.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace hostage {

// `pattern` with each "{}" replaced by the next of `values`; a "{}" past the
// last value stays as it is. `literal` turns the pattern's own text into what
// goes out (into another character set, say), while the values go as given.
template <typename Literal>
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values, const Literal& literal) {
  std::string out;
  for (const std::string_view value : values) {
    const std::size_t at = pattern.find("{}");
    if (at == std::string_view::npos) break;
    out += literal(pattern.substr(0, at));
    out += value;
    pattern.remove_prefix(at + 2);
  }
  out += literal(pattern);
  return out;
}

inline std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
  return fill(pattern, values, [](std::string_view text) { return text; });
}

}  // namespace hostage
