#pragma once
// Characters and text written straight into the text video memory.
//
// Colours come foreground first, positions row first. Everything that writes
// goes through put_cell, which skips cells off the 25 x 80 screen, so text
// and blocks running over an edge are cut cell by cell.

#include <cstdint>

// The attribute is background * 16 OR foreground, each kept to its low 8 bits.
void put_cell(std::int16_t character, std::int16_t foreground, std::int16_t background,
              std::int16_t row, std::int16_t column);
// Up to the NUL byte, cut at the right edge; a newline as the last character shown is not written.
void put_text(const char* text, std::int16_t foreground, std::int16_t background, std::int16_t row,
              std::int16_t column);
// As put_text for count bytes, NUL bytes included (they show as character 0).
void put_text_n(const char* text, std::int16_t count, std::int16_t foreground,
                std::int16_t background, std::int16_t row, std::int16_t column);
// Fills the rectangle, corners included, with the buffer's bytes row after row.
void put_block(const char* buffer, std::int16_t foreground, std::int16_t background,
               std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right);
// A cell off the screen reads as a blank (32).
std::uint8_t get_cell_char(std::int16_t row, std::int16_t column);
// Writes the cell again with its own character in the new colours.
void recolour_cell(std::int16_t foreground, std::int16_t background, std::int16_t row,
                   std::int16_t column);
