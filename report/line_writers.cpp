#include "kartovia/report/line_writers.hpp"

#include "kartovia/platform/line_buffer.hpp"
#include "kartovia/platform/text_stream.hpp"
#include "kartovia/report/format_fields.hpp"
#include "kartovia/report/route_fields.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

namespace kartovia {

namespace {

constexpr const char* NO_MILEAGE_TEXT = " (no mileage record)";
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

void add_miles_text(std::string& out, long long quotient, long long remainder)
{
    char text[MILES_TEXT_SIZE];
    out += miles_text(text, quotient, remainder);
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

class DosWriter final : public ReportWriter {
public:
    void head(const ReportHead&) override {}
    void route(const ReportedRoute& route) override
    {
        DosLines lines;
        write_route_lines(lines, route);
    }
    void end() override {}
    void fail(const char*) override {}
};

class TextWriter final : public ReportWriter {
public:
    void head(const ReportHead&) override {}
    // One route's output, gathered in one piece and handed to the text
    // stream at once. The buffer is kept from route to route, so that a
    // route costs no allocation once the longest has been met.
    void route(const ReportedRoute& route) override
    {
        Utf8Lines lines(route_text_);
        write_route_lines(lines, route);
        write_output(route_text_);
        route_text_.clear();
    }
    void end() override {}
    void fail(const char*) override {}

private:
    std::string route_text_;
};

} // namespace

std::unique_ptr<ReportWriter> make_dos_writer() { return std::make_unique<DosWriter>(); }
std::unique_ptr<ReportWriter> make_text_writer() { return std::make_unique<TextWriter>(); }

} // namespace kartovia
