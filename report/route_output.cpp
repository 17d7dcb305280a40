#include "report/route_output.hpp"

#include "platform/line_buffer.hpp"
#include "platform/text_stream.hpp"
#include "report/format_fields.hpp"
#include "report/postgresql_output.hpp"
#include "report/sql_output.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr const char* NO_MILEAGE_TEXT = " (no mileage record)";
constexpr const char* CSV_FIXED_COLUMNS =
    "origin_place,origin_name,destination_place,destination_name,record,miles,note";
// The quotient of a mileage's tenths is right-aligned in this many columns.
constexpr int MILES_COLUMNS = 5;
// Room for a 64-bit quotient with its sign, the point and a signed remainder.
constexpr std::size_t MILES_TEXT_SIZE = 24;

// A quotient and remainder of tenths as the report's "%5lld.%lld" prints
// them, made by hand: printf's parsing of the format cost more than the rest
// of a route's work together.
std::string_view miles_text(char (&text)[MILES_TEXT_SIZE], long long quotient, long long remainder)
{
    char digits[MILES_TEXT_SIZE];
    char* digits_end = std::to_chars(digits, digits + sizeof digits, quotient).ptr;
    auto length = static_cast<int>(digits_end - digits);
    char* at = text;
    for (int pad = MILES_COLUMNS - length; pad > 0; --pad)
        *at++ = ' ';
    at = std::copy(digits, digits_end, at);
    *at++ = '.';
    at = std::to_chars(at, text + sizeof text, remainder).ptr;
    return std::string_view(text, static_cast<std::size_t>(at - text));
}

// The report's lines as the dos format prints them, each composed in
// line_buffer, never past its end, and printed at once with its line feed.
// Text from the data files goes out as stored, code page 437 bytes.
class DosLines {
public:
    DosLines() { line_buffer[0] = '\0'; }

    void add(std::string_view text)
    {
        std::size_t room = sizeof line_buffer - 2 - used_; // the line feed and the terminator
        std::size_t taken = std::min(text.size(), room);
        std::memcpy(line_buffer + used_, text.data(), taken);
        used_ += taken;
        line_buffer[used_] = '\0';
    }

    void add_stored(std::string_view text) { add(text); }

    void add_miles(long long quotient, long long remainder)
    {
        char text[MILES_TEXT_SIZE];
        add(miles_text(text, quotient, remainder));
    }

    void end_line()
    {
        line_buffer[used_] = '\n';
        stream_write(TextStream::standard_output, line_buffer, used_ + 1);
        used_ = 0;
        line_buffer[0] = '\0';
    }

private:
    std::size_t used_ = 0;
};

bool has_miles_in(const ReportedRoute& route, std::int32_t j)
{
    return route.mileage != nullptr && route.mileage->mileage[j] > 0;
}

// A code right-aligned in its three columns, after the line's six blanks.
std::string_view code_indent(const char* code)
{
    return std::string_view("         ", 6 + JURISDICTION_CODE_SIZE - std::strlen(code));
}

// The route's lines as the original printed them, into a sink that takes
// the fixed text (add), the text from the data files (add_stored), a
// mileage (add_miles) and the end of each line (end_line). The dos and text
// formats differ only in their sinks, so their layouts cannot drift apart.
template <typename Lines>
void write_route_lines(Lines& out, const ReportedRoute& route)
{
    out.add_stored(route.origin_name);
    out.add("  to  ");
    out.add_stored(route.destination_name);
    if (route.mileage != nullptr) {
        out.add(" ");
        out.add_miles(route.total / 10, route.total % 10);
        out.add(" miles");
    } else {
        out.add(NO_MILEAGE_TEXT);
    }
    out.end_line();
    out.add_stored(route.note);
    out.end_line();
    for (std::int32_t j = 0; j < JURISDICTION_COUNT; ++j) {
        if (!has_miles_in(route, j))
            continue;
        // Right-aligned in three characters, which are bytes as stored.
        const char* code = (*route.codes)[j];
        std::int32_t tenths = route.mileage->mileage[j];
        out.add(code_indent(code));
        out.add_stored(code);
        out.add(":");
        out.add_miles(tenths / 10, tenths % 10);
        out.end_line();
    }
    out.end_line(); // the empty line that closes the route
}

// One route's output, gathered in one piece and handed to the text stream
// at once. The buffer is kept from route to route, so that a route costs no
// allocation once the longest has been met.
std::string route_text;

void send(std::string& out)
{
    stream_write(TextStream::standard_output, out.data(), out.size());
    out.clear();
}

void add_miles_text(std::string& out, long long quotient, long long remainder)
{
    char text[MILES_TEXT_SIZE];
    out += miles_text(text, quotient, remainder);
}

void add_csv_field(std::string& out, std::string_view text)
{
    // Line breaks cannot occur: they are written as their glyphs.
    if (text.find_first_of(",\"") == std::string_view::npos) {
        add_utf8_text(out, text, Quoting::none);
        return;
    }
    out += '"';
    add_utf8_text(out, text, Quoting::csv_field);
    out += '"';
}

void add_json_string(std::string& out, std::string_view text)
{
    out += '"';
    add_utf8_text(out, text, Quoting::json_string);
    out += '"';
}

// The text format's sink: the same lines in UTF-8, gathered in one text.
class Utf8Lines {
public:
    explicit Utf8Lines(std::string& out) : out_(out) {}
    void add(std::string_view text) { out_ += text; }
    void add_stored(std::string_view text) { add_utf8_text(out_, text, Quoting::none); }
    void add_miles(long long quotient, long long remainder) { add_miles_text(out_, quotient, remainder); }
    void end_line() { out_ += '\n'; }

private:
    std::string& out_;
};

void write_csv_route(std::string& out, const ReportedRoute& route)
{
    add_integer(out, route.entry.origin);
    out += ",";
    add_csv_field(out, without_trailing_blanks(route.origin_name));
    out += ",";
    add_integer(out, route.entry.destination);
    out += ",";
    add_csv_field(out, without_trailing_blanks(route.destination_name));
    out += ",";
    add_integer(out, route.entry.record_number);
    out += ",";
    if (route.mileage != nullptr)
        add_tenths(out, route.total);
    out += ",";
    add_csv_field(out, route.note);
    for (std::int32_t j = 0; j < JURISDICTION_COUNT; ++j) {
        out += ",";
        if (has_miles_in(route, j))
            add_tenths(out, route.mileage->mileage[j]);
    }
    out += "\n";
}

void add_json_place(std::string& out, std::int32_t place, const char* name)
{
    out += "{\"place\":";
    add_integer(out, place);
    out += ",\"name\":";
    add_json_string(out, without_trailing_blanks(name));
    out += "}";
}

void write_json_route(std::string& out, const ReportedRoute& route)
{
    out += "{\"origin\":";
    add_json_place(out, route.entry.origin, route.origin_name);
    out += ",\"destination\":";
    add_json_place(out, route.entry.destination, route.destination_name);
    out += ",\"record\":";
    add_integer(out, route.entry.record_number);
    out += ",\"miles\":";
    if (route.mileage != nullptr)
        add_tenths(out, route.total);
    else
        out += "null";
    out += ",\"note\":";
    add_json_string(out, route.note);
    out += ",\"jurisdictions\":[";
    const char* separator = "";
    for (std::int32_t j = 0; j < JURISDICTION_COUNT; ++j) {
        if (!has_miles_in(route, j))
            continue;
        out += separator;
        out += "{\"number\":";
        add_integer(out, j);
        out += ",\"code\":";
        add_json_string(out, without_trailing_blanks((*route.codes)[j]));
        out += ",\"miles\":";
        add_tenths(out, route.mileage->mileage[j]);
        out += "}";
        separator = ",";
    }
    out += "]}\n";
}

using CsvHeaders = std::array<std::string, JURISDICTION_COUNT>;

bool same_header(std::string_view a, std::string_view b)
{
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](char x, char y) { return lower(x) == lower(y); });
}

// Each jurisdiction's column is headed by its code; a blank code, or one that
// repeats an earlier header, becomes the code followed by "_" and the
// jurisdiction number ("_21", "AL_8"), so that every header names one column
// (a reader that keys rows by header would otherwise lose one). Headers that
// differ only in case count as repeats: SQL names ignore case.
CsvHeaders csv_headers(const JurisdictionCodes& codes)
{
    CsvHeaders headers;
    for (std::int32_t j = 0; j < JURISDICTION_COUNT; ++j) {
        std::string header(without_trailing_blanks(codes[j]));
        auto taken = [&] {
            return std::any_of(headers.begin(), headers.begin() + j,
                               [&](const std::string& earlier) { return same_header(earlier, header); });
        };
        // A suffixed header can itself meet an earlier one ("_1" after a
        // blank code 1, then a stored code "_1"); another suffix parts them.
        // Appended in two steps: GCC 12 at -O3 takes "_" + std::string for
        // an overlapping copy and warns of it.
        if (header.empty() || taken())
            do {
                header += '_';
                header += std::to_string(j);
            } while (taken());
        headers[static_cast<std::size_t>(j)] = std::move(header);
    }
    return headers;
}

} // namespace

void write_report_head(ReportFormat format, const JurisdictionCodes& codes, const char* base_name,
                       std::string_view data_set)
{
    if (format == ReportFormat::sql) {
        begin_sql_script(codes, base_name, data_set);
        return;
    }
    if (format == ReportFormat::postgresql) {
        begin_postgresql_script(codes, base_name, data_set);
        return;
    }
    if (format != ReportFormat::csv)
        return;
    CsvHeaders headers = csv_headers(codes);
    std::string& out = route_text;
    out += CSV_FIXED_COLUMNS;
    for (const std::string& header : headers) {
        out += ",";
        add_csv_field(out, header);
    }
    out += "\n";
    send(out);
}

void write_route(ReportFormat format, const ReportedRoute& route)
{
    if (format == ReportFormat::dos) {
        DosLines lines;
        write_route_lines(lines, route);
        return;
    }
    if (format == ReportFormat::sql) {
        add_sql_route(route);
        return;
    }
    if (format == ReportFormat::postgresql) {
        add_postgresql_route(route);
        return;
    }
    std::string& out = route_text;
    switch (format) {
    case ReportFormat::text: {
        Utf8Lines lines(out);
        write_route_lines(lines, route);
        break;
    }
    case ReportFormat::csv: write_csv_route(out, route); break;
    case ReportFormat::json: write_json_route(out, route); break;
    case ReportFormat::dos:
    case ReportFormat::sql:
    case ReportFormat::postgresql: break;
    }
    send(out);
}

void write_report_end(ReportFormat format)
{
    if (format == ReportFormat::sql)
        end_sql_script();
    if (format == ReportFormat::postgresql)
        end_postgresql_script();
}

void write_report_failure(ReportFormat format, const char* message)
{
    if (format == ReportFormat::sql)
        fail_sql_script(message);
    if (format == ReportFormat::postgresql)
        fail_postgresql_script(message);
}
