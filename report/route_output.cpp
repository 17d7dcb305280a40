#include "report/route_output.hpp"

#include "platform/code_page_437.hpp"
#include "platform/line_buffer.hpp"
#include "platform/text_stream.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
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

// One output line composed in line_buffer, never past its end, and printed
// at once with its line feed.
class BufferedLine {
public:
    BufferedLine() { line_buffer[0] = '\0'; }

    void add(std::string_view text)
    {
        std::size_t room = sizeof line_buffer - 2 - used_; // the line feed and the terminator
        std::size_t taken = std::min(text.size(), room);
        std::memcpy(line_buffer + used_, text.data(), taken);
        used_ += taken;
        line_buffer[used_] = '\0';
    }

    void add_miles(long long quotient, long long remainder)
    {
        char text[MILES_TEXT_SIZE];
        add(miles_text(text, quotient, remainder));
    }

    void print()
    {
        line_buffer[used_] = '\n';
        stream_write(TextStream::standard_output, line_buffer, used_ + 1);
        line_buffer[used_] = '\0';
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

// The route as the original printed it, code page 437 bytes as stored, each
// line composed in line_buffer.
void write_dos_route(const ReportedRoute& route)
{
    BufferedLine route_line;
    route_line.add(route.origin_name);
    route_line.add("  to  ");
    route_line.add(route.destination_name);
    if (route.mileage != nullptr) {
        route_line.add(" ");
        route_line.add_miles(route.total / 10, route.total % 10);
        route_line.add(" miles");
    } else {
        route_line.add(NO_MILEAGE_TEXT);
    }
    route_line.print();
    BufferedLine note_line;
    note_line.add(route.note);
    note_line.print();
    for (std::int32_t j = 0; j < JURISDICTION_COUNT; ++j) {
        if (!has_miles_in(route, j))
            continue;
        std::int32_t tenths = route.mileage->mileage[j];
        const char* code = (*route.codes)[j];
        BufferedLine jurisdiction_line;
        jurisdiction_line.add(code_indent(code));
        jurisdiction_line.add(code);
        jurisdiction_line.add(":");
        jurisdiction_line.add_miles(tenths / 10, tenths % 10);
        jurisdiction_line.print();
    }
    stream_write(TextStream::standard_output, "\n", 1);
}

// How text taken from the data files is made safe for its place.
enum class Quoting { none, csv, json };

// One route's output, gathered in one piece and handed to the text stream
// at once; what does not fit goes out early, so nothing is ever cut.
class RouteText {
public:
    void add(std::string_view bytes)
    {
        if (bytes.size() > sizeof bytes_ - used_)
            send();
        if (bytes.size() > sizeof bytes_) {
            stream_write(TextStream::standard_output, bytes.data(), bytes.size());
            return;
        }
        std::memcpy(bytes_ + used_, bytes.data(), bytes.size());
        used_ += bytes.size();
    }

    // Code page 437 text as UTF-8; every byte that is not printable ASCII
    // becomes its glyph, so no raw control byte (a line feed in a damaged
    // name, say) reaches the output.
    void add_decoded(std::string_view text, Quoting quoting)
    {
        std::size_t plain = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            auto byte = static_cast<unsigned char>(text[i]);
            std::string_view escaped = escape_of(byte, quoting);
            bool printable = byte >= 0x20 && byte < 0x7F;
            if (printable && escaped.empty())
                continue;
            add(text.substr(plain, i - plain));
            add(escaped.empty() ? cp437_utf8(byte) : escaped);
            plain = i + 1;
        }
        add(text.substr(plain));
    }

    void add_integer(std::int64_t value)
    {
        char digits[24];
        auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
        (void)error; // 24 characters hold every 64-bit value
        add(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    }

    // Tenths as a decimal with one digit after the point, from the integer.
    void add_tenths(std::int64_t tenths)
    {
        std::uint64_t magnitude = tenths < 0 ? 0 - static_cast<std::uint64_t>(tenths)
                                             : static_cast<std::uint64_t>(tenths);
        if (tenths < 0)
            add("-");
        char digits[24];
        auto [end, error] = std::to_chars(digits, digits + sizeof digits, magnitude / 10);
        (void)error;
        *end++ = '.';
        *end++ = static_cast<char>('0' + magnitude % 10);
        add(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    }

    void add_miles(long long quotient, long long remainder)
    {
        char text[MILES_TEXT_SIZE];
        add(miles_text(text, quotient, remainder));
    }

    void send()
    {
        stream_write(TextStream::standard_output, bytes_, used_);
        used_ = 0;
    }

private:
    static std::string_view escape_of(unsigned char byte, Quoting quoting)
    {
        if (quoting == Quoting::csv && byte == '"')
            return "\"\"";
        if (quoting == Quoting::json && byte == '"')
            return "\\\"";
        if (quoting == Quoting::json && byte == '\\')
            return "\\\\";
        return {};
    }

    char bytes_[4096];
    std::size_t used_ = 0;
};

// Names and codes lose their trailing blanks in the data formats; leading
// ones may mean something and stay.
std::string_view without_trailing_blanks(const char* text)
{
    std::string_view view(text);
    while (!view.empty() && view.back() == ' ')
        view.remove_suffix(1);
    return view;
}

void add_csv_field(RouteText& out, std::string_view text)
{
    // Line breaks cannot occur: they are written as their glyphs.
    if (text.find_first_of(",\"") == std::string_view::npos) {
        out.add_decoded(text, Quoting::none);
        return;
    }
    out.add("\"");
    out.add_decoded(text, Quoting::csv);
    out.add("\"");
}

void add_json_string(RouteText& out, std::string_view text)
{
    out.add("\"");
    out.add_decoded(text, Quoting::json);
    out.add("\"");
}

void write_text_route(RouteText& out, const ReportedRoute& route)
{
    out.add_decoded(route.origin_name, Quoting::none);
    out.add("  to  ");
    out.add_decoded(route.destination_name, Quoting::none);
    if (route.mileage != nullptr) {
        out.add(" ");
        out.add_miles(route.total / 10, route.total % 10);
        out.add(" miles");
    } else {
        out.add(NO_MILEAGE_TEXT);
    }
    out.add("\n");
    out.add_decoded(route.note, Quoting::none);
    out.add("\n");
    for (std::int32_t j = 0; j < JURISDICTION_COUNT; ++j) {
        if (!has_miles_in(route, j))
            continue;
        // Right-aligned in three characters, which are bytes before decoding.
        const char* code = (*route.codes)[j];
        out.add(code_indent(code));
        out.add_decoded(code, Quoting::none);
        out.add(":");
        std::int32_t tenths = route.mileage->mileage[j];
        out.add_miles(tenths / 10, tenths % 10);
        out.add("\n");
    }
    out.add("\n");
}

void write_csv_route(RouteText& out, const ReportedRoute& route)
{
    out.add_integer(route.entry.origin);
    out.add(",");
    add_csv_field(out, without_trailing_blanks(route.origin_name));
    out.add(",");
    out.add_integer(route.entry.destination);
    out.add(",");
    add_csv_field(out, without_trailing_blanks(route.destination_name));
    out.add(",");
    out.add_integer(route.entry.record_number);
    out.add(",");
    if (route.mileage != nullptr)
        out.add_tenths(route.total);
    out.add(",");
    add_csv_field(out, route.note);
    for (std::int32_t j = 0; j < JURISDICTION_COUNT; ++j) {
        out.add(",");
        if (has_miles_in(route, j))
            out.add_tenths(route.mileage->mileage[j]);
    }
    out.add("\n");
}

void add_json_place(RouteText& out, std::int32_t place, const char* name)
{
    out.add("{\"place\":");
    out.add_integer(place);
    out.add(",\"name\":");
    add_json_string(out, without_trailing_blanks(name));
    out.add("}");
}

void write_json_route(RouteText& out, const ReportedRoute& route)
{
    out.add("{\"origin\":");
    add_json_place(out, route.entry.origin, route.origin_name);
    out.add(",\"destination\":");
    add_json_place(out, route.entry.destination, route.destination_name);
    out.add(",\"record\":");
    out.add_integer(route.entry.record_number);
    out.add(",\"miles\":");
    if (route.mileage != nullptr)
        out.add_tenths(route.total);
    else
        out.add("null");
    out.add(",\"note\":");
    add_json_string(out, route.note);
    out.add(",\"jurisdictions\":[");
    const char* separator = "";
    for (std::int32_t j = 0; j < JURISDICTION_COUNT; ++j) {
        if (!has_miles_in(route, j))
            continue;
        out.add(separator);
        out.add("{\"number\":");
        out.add_integer(j);
        out.add(",\"code\":");
        add_json_string(out, without_trailing_blanks((*route.codes)[j]));
        out.add(",\"miles\":");
        out.add_tenths(route.mileage->mileage[j]);
        out.add("}");
        separator = ",";
    }
    out.add("]}\n");
}

} // namespace

void write_report_head(ReportFormat format, const JurisdictionCodes& codes)
{
    if (format != ReportFormat::csv)
        return;
    RouteText out;
    out.add(CSV_FIXED_COLUMNS);
    for (std::int32_t j = 0; j < JURISDICTION_COUNT; ++j) {
        out.add(",");
        // A jurisdiction without a code is headed by its number.
        std::string_view code = without_trailing_blanks(codes[j]);
        if (code.empty())
            out.add_integer(j);
        else
            add_csv_field(out, code);
    }
    out.add("\n");
    out.send();
}

void write_route(ReportFormat format, const ReportedRoute& route)
{
    if (format == ReportFormat::dos) {
        write_dos_route(route);
        return;
    }
    RouteText out;
    switch (format) {
    case ReportFormat::text: write_text_route(out, route); break;
    case ReportFormat::csv: write_csv_route(out, route); break;
    case ReportFormat::json: write_json_route(out, route); break;
    case ReportFormat::dos: break;
    }
    out.send();
}
