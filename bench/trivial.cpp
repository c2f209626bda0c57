// The smallest C++ program shaped like the game: it prints a line, then
// reads its input line by line until the input ends.
#include <iostream>
#include <string>

int main() {
  std::cout << "ready" << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  return 0;
}
