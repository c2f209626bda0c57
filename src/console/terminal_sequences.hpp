// The escape sequences the full-screen console sends, named once (CSI is
// ESC [). The console sets the modes up with their undos; the view draws
// with the rest.
#pragma once

#include <string_view>

namespace hostage::sequences {

inline constexpr std::string_view kCsi = "\x1b[";

inline constexpr std::string_view kHideCursor = "\x1b[?25l";
inline constexpr std::string_view kShowCursor = "\x1b[?25h";
inline constexpr std::string_view kAutowrapOff = "\x1b[?7l";
inline constexpr std::string_view kAutowrapOn = "\x1b[?7h";
// The whole screen scrolls again; like setting a region, it homes the cursor.
inline constexpr std::string_view kResetScrollRegion = "\x1b[r";
// The same with the cursor saved and restored around it, to hand back.
inline constexpr std::string_view kResetScrollRegionInPlace = "\x1b" "7" "\x1b[r" "\x1b" "8";

// The terminal marks the start and end of a paste (CSI 200 ~, CSI 201 ~).
inline constexpr std::string_view kBracketedPasteOn = "\x1b[?2004h";
inline constexpr std::string_view kBracketedPasteOff = "\x1b[?2004l";

inline constexpr std::string_view kHomeAndClear = "\x1b[H\x1b[2J";
inline constexpr std::string_view kEraseToEndOfRow = "\x1b[K";

}  // namespace hostage::sequences
