#pragma once
// The PC character set, code page 437, as the Unicode glyphs that a terminal
// shows, and back from typed Unicode text to code page 437 bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The glyph that the PC's display shows for a character code: the pictures
// of 0x01-0x1F and 0x7F (a smiling face, card suits, arrows, the house), ASCII
// for 0x20-0x7E, and the letters, box-drawing pieces and symbols of
// 0x80-0xFE. 0x00 and 0xFF are blank cells on the display and show as spaces.
char32_t cp437_glyph(std::uint8_t code);

// The code page 437 byte of a typed character: ASCII 0x00-0x7F as itself, the
// characters of 0x80-0xFF (no-break space for 0xFF) by their code, nothing
// for a character that the code page lacks. The pictures of the control codes
// are only shown, never typed, so they map to nothing.
std::optional<std::uint8_t> cp437_code_of(char32_t character);

// UTF-8 text as code page 437 bytes: each character by cp437_code_of, and
// replacement for a character the code page lacks or a malformed byte.
std::string cp437_from_utf8(std::string_view text, char replacement = '?');
