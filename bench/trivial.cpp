// The smallest C++ program shaped like the game: it prints a line, then
// reads its input line by line until the input ends. A line "exit" has it
// say that everything before it has been read; it reads on, so that it can
// be measured there.
#include <iostream>
#include <string>

int main() {
  std::cout << "ready" << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line == "exit") std::cout << "read everything" << std::endl;
  }
  return 0;
}
