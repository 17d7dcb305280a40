#pragma once
// The pieces of text that the data formats (text, csv, json, sql) write
// alike: numbers from the data's integers, and stored fields without their
// padding.

#include <cstddef>
#include <cstdint>
#include <string_view>

// Room for every 64-bit integer with its sign, or its tenths with the point.
inline constexpr std::size_t NUMBER_TEXT_SIZE = 24;

std::string_view integer_text(char (&text)[NUMBER_TEXT_SIZE], std::int64_t value);
// Tenths as a decimal with one digit after the point ("-0.5", "1102.5"),
// made from the integer, so no rounding of a floating point comes in.
std::string_view tenths_text(char (&text)[NUMBER_TEXT_SIZE], std::int64_t tenths);

// Names and codes lose their trailing blanks in the data formats; leading
// ones may mean something and stay.
std::string_view without_trailing_blanks(std::string_view text);
