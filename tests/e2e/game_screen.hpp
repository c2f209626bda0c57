// What the game's screen looks like, as the end-to-end tests expect it.
#pragma once

#include <cstddef>

namespace hostage::e2e {

// The text window's rows; the model's 25th row below them is always blank.
inline constexpr int kWindowRows = 24;
inline constexpr int kBottomRow = kWindowRows - 1;
inline constexpr int kModelRows = 25;
inline constexpr int kModelColumns = 80;
// Shown before the first key: the title, a blank, five rows of
// introduction, a blank.
inline constexpr std::size_t kOpeningRows = 8;
// The Entrance's first prompt on a fresh screen, in every transcript.
inline constexpr int kFirstPromptRow = 15;

}  // namespace hostage::e2e
