// A string store that runs out of room on its Nth string, for the failure
// report's tests.
#pragma once

#include <new>
#include <string>
#include <string_view>

#include "console/console.hpp"

namespace hostage::testing {

class FailingStore final : public StringStore {
 public:
  // 0: nothing fails.
  explicit FailingStore(unsigned long failAt) : left_(failAt) {}

  std::string store(std::string_view text) override {
    if (left_ != 0 && --left_ == 0) throw std::bad_alloc();
    return StringStore::store(text);
  }

 private:
  unsigned long left_;
};

}  // namespace hostage::testing
