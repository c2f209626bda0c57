// One key press as the game sees it, and the queue that holds decoded keys
// until the game reads them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace hostage {

struct KeyPress {
  std::uint8_t charCode = 0;  // CP866 code; 0 for a key without a character
  std::uint8_t scanCode = 0;  // PC keyboard scan code; tells apart keys whose charCode is 0

  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

namespace keys {
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kEsc = 27;
// Enter's PC scan code: the main Enter, the keypad's, and Ctrl-M are one key.
inline constexpr std::uint8_t kEnterScan = 28;

// PC scan codes of keys without a character. F1 to F10 are ten codes in a
// row from each first code.
inline constexpr std::uint8_t kF1 = 59;
inline constexpr std::uint8_t kShiftF1 = 84;
inline constexpr std::uint8_t kCtrlF1 = 94;
inline constexpr std::uint8_t kAltF1 = 104;
inline constexpr std::uint8_t kF11 = 133;
inline constexpr std::uint8_t kF12 = 134;
inline constexpr std::uint8_t kShiftTab = 15;
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPageUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPageDown = 81;
inline constexpr std::uint8_t kInsert = 82;
inline constexpr std::uint8_t kDelete = 83;

inline constexpr KeyPress kEnterKey{kEnter, kEnterScan};
}  // namespace keys

// Receives decoded keys in order.
class KeySink {
 public:
  virtual ~KeySink() = default;
  virtual void push(KeyPress key) = 0;
};

// A first-in, first-out ring of fixed size: taking keys allocates nothing.
class KeyQueue final : public KeySink {
 public:
  static constexpr std::size_t kCapacity = 4096;

  void push(KeyPress key) override {
    if (size_ == kCapacity) return;  // callers read no more bytes than there is room for
    keys_[(head_ + size_) % kCapacity] = key;
    ++size_;
  }
  bool empty() const { return size_ == 0; }
  std::size_t room() const { return kCapacity - size_; }
  const KeyPress& front() const { return keys_[head_]; }
  void pop() {
    head_ = (head_ + 1) % kCapacity;
    --size_;
  }

 private:
  std::array<KeyPress, kCapacity> keys_{};
  std::size_t head_ = 0;
  std::size_t size_ = 0;
};

}  // namespace hostage
