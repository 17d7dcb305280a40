#pragma once
// The pieces of text that the data formats (text, csv, json, sql, postgresql) write
// alike, each appended to the text being built: numbers from the data's
// integers, text from the data files in UTF-8 with what a format must
// escape, and stored fields without their padding.

#include <cstdint>
#include <string>
#include <string_view>

namespace kartovia {

// What a format escapes in stored text, so that no byte of it ends or
// breaks the field it stands in.
enum class Quoting {
    none,        // nothing: the text format, a csv field without quotes
    csv_field,   // a quoted csv field: '"' doubled
    json_string, // a json string: '"' and '\' after a backslash
    sql_literal, // an sql string literal: '\'' doubled; a backslash is
                 // literal in SQLite and in PostgreSQL's standard strings
    copy_field,  // a field of COPY's text format: '\' doubled (a tab or a
                 // line end never stands as itself: it becomes its glyph)
};

// Code page 437 text as UTF-8: printable ASCII as it is, every other byte
// as its glyph, so that no raw control byte (a line feed in a damaged name,
// say) reaches the output; the bytes that quoting names, escaped. The
// quotes around the field are the caller's.
void add_utf8_text(std::string& out, std::string_view stored, Quoting quoting);

void add_integer(std::string& out, std::int64_t value);
// Tenths as a decimal with one digit after the point ("-0.5", "1102.5"),
// made from the integer, so no rounding of a floating point comes in.
void add_tenths(std::string& out, std::int64_t tenths);

// Names and codes lose their trailing blanks in the data formats; leading
// ones may mean something and stay.
std::string_view without_trailing_blanks(std::string_view text);

} // namespace kartovia
