// A terminal's size as the tests' tables give it, rows first.
#pragma once

namespace hostage {

struct TerminalSize {
  int rows;
  int columns;
};

}  // namespace hostage
