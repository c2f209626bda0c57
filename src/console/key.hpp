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

// The same keys held with Ctrl or with Alt, which the PC gives codes of their
// own; Shift leaves the cursor keys as they are.
inline constexpr std::uint8_t kShiftF11 = 135;
inline constexpr std::uint8_t kShiftF12 = 136;
inline constexpr std::uint8_t kCtrlF11 = 137;
inline constexpr std::uint8_t kCtrlF12 = 138;
inline constexpr std::uint8_t kAltF11 = 139;
inline constexpr std::uint8_t kAltF12 = 140;
inline constexpr std::uint8_t kCtrlUp = 141;
inline constexpr std::uint8_t kCtrlDown = 145;
inline constexpr std::uint8_t kCtrlRight = 116;
inline constexpr std::uint8_t kCtrlLeft = 115;
inline constexpr std::uint8_t kCtrlHome = 119;
inline constexpr std::uint8_t kCtrlEnd = 117;
inline constexpr std::uint8_t kCtrlPageUp = 132;
inline constexpr std::uint8_t kCtrlPageDown = 118;
inline constexpr std::uint8_t kCtrlInsert = 146;
inline constexpr std::uint8_t kCtrlDelete = 147;
inline constexpr std::uint8_t kCtrlTab = 148;
inline constexpr std::uint8_t kAltUp = 152;
inline constexpr std::uint8_t kAltDown = 160;
inline constexpr std::uint8_t kAltRight = 157;
inline constexpr std::uint8_t kAltLeft = 155;
inline constexpr std::uint8_t kAltHome = 151;
inline constexpr std::uint8_t kAltEnd = 159;
inline constexpr std::uint8_t kAltPageUp = 153;
inline constexpr std::uint8_t kAltPageDown = 161;
inline constexpr std::uint8_t kAltInsert = 162;
inline constexpr std::uint8_t kAltDelete = 163;
inline constexpr std::uint8_t kAltTab = 165;
inline constexpr std::uint8_t kAltBackspace = 14;
// Ctrl-Space: the PC gives it as Ctrl-2.
inline constexpr std::uint8_t kCtrl2 = 3;

// Alt with a character key: the code of the first key of each row of the
// keyboard, the others running on from it (the digit row has its own).
inline constexpr std::uint8_t kAlt1 = 120;
inline constexpr std::uint8_t kAltQ = 16;
inline constexpr std::uint8_t kAltA = 30;
inline constexpr std::uint8_t kAltBackslash = 43;
inline constexpr std::uint8_t kAltSpace = 57;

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
  void clear() { size_ = 0; }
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
