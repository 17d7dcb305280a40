#pragma once
// The PC character set, code page 437: each code as the Unicode character
// the display shows for it, and back from Unicode text to code page bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kartovia {

// The glyph the display shows for a code: the pictures of 0x01-0x1F and 0x7F
// (a smiling face, card suits, arrows, the house), ASCII for 0x20-0x7E, the
// letters, box-drawing pieces and symbols of 0x80-0xFE. 0x00 and 0xFF are
// blank cells on the display and show as spaces.
char32_t cp437_glyph(std::uint8_t code);

// The code as text, in UTF-8: its glyph, so that a damaged name never puts a
// raw control byte into text; 0xFF is the no-break space it stands for, and
// 0x00, which ends every text field, gives "".
std::string_view cp437_utf8(std::uint8_t code);

// The code of a character: ASCII (controls included) as itself, every glyph
// the display shows for 0x01-0x1F and 0x7F-0xFE as its code, the no-break
// space as 0xFF; nothing for a character the code page lacks.
std::optional<std::uint8_t> cp437_code_of(char32_t character);

// UTF-8 text as code page 437 bytes: each character by cp437_code_of, and
// replacement for a character the code page lacks or a malformed byte.
std::string cp437_from_utf8(std::string_view text, char replacement = '?');

} // namespace kartovia
