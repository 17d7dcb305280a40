#pragma once
// Scan codes of the PC keyboard (US layout) for the keys that programs and
// presenters name. The keyboard service gives a key as its character code
// and its scan code; a key without a character (the arrows, Home, F1...)
// comes with character 0, and read_key then gives minus its scan code.

#include <cstdint>

namespace kartovia {

inline constexpr std::uint8_t SCAN_CODE_ESC = 1;
inline constexpr std::uint8_t SCAN_CODE_BACKSPACE = 14;
inline constexpr std::uint8_t SCAN_CODE_TAB = 15;
inline constexpr std::uint8_t SCAN_CODE_ENTER = 28;
inline constexpr std::uint8_t SCAN_CODE_SPACE = 57;

inline constexpr std::uint8_t SCAN_CODE_F1 = 59;
inline constexpr std::uint8_t SCAN_CODE_F2 = 60;
inline constexpr std::uint8_t SCAN_CODE_F3 = 61;
inline constexpr std::uint8_t SCAN_CODE_F4 = 62;
inline constexpr std::uint8_t SCAN_CODE_F5 = 63;
inline constexpr std::uint8_t SCAN_CODE_F6 = 64;
inline constexpr std::uint8_t SCAN_CODE_F7 = 65;
inline constexpr std::uint8_t SCAN_CODE_F8 = 66;
inline constexpr std::uint8_t SCAN_CODE_F9 = 67;
inline constexpr std::uint8_t SCAN_CODE_F10 = 68;

inline constexpr std::uint8_t SCAN_CODE_HOME = 71;
inline constexpr std::uint8_t SCAN_CODE_UP = 72;
inline constexpr std::uint8_t SCAN_CODE_PAGE_UP = 73;
inline constexpr std::uint8_t SCAN_CODE_LEFT = 75;
inline constexpr std::uint8_t SCAN_CODE_RIGHT = 77;
inline constexpr std::uint8_t SCAN_CODE_END = 79;
inline constexpr std::uint8_t SCAN_CODE_DOWN = 80;
inline constexpr std::uint8_t SCAN_CODE_PAGE_DOWN = 81;
inline constexpr std::uint8_t SCAN_CODE_INSERT = 82;
inline constexpr std::uint8_t SCAN_CODE_DELETE = 83;

} // namespace kartovia
