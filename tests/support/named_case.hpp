// A case of a test table shows as its name wherever the test framework
// prints it (a parameterised test's failure, a printed value). A test file
// takes it with `using hostage::cases::PrintTo;` beside its cases, where
// the framework looks for a case's printer.
#pragma once

#include <ostream>

namespace hostage::cases {

template <typename Case>
  requires requires(const Case& c, std::ostream& out) { out << c.name; }
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

}  // namespace hostage::cases
