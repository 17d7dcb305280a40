#pragma once
// Code page 437 text as UTF-8, for the report's text and data formats.

#include <cstdint>
#include <string_view>

// The UTF-8 bytes of the character that the PC shows for a code page 437
// byte: ASCII for 0x20-0x7E, the pictures of the control codes 0x01-0x1F and
// 0x7F (so a damaged name never puts a raw control byte into the output), the
// letters, lines and symbols of 0x80-0xFE, and a no-break space for 0xFF.
// 0x00 ends every text field, so it never reaches here; it gives "".
std::string_view cp437_utf8(std::uint8_t code);
