#include "kartovia/report/row_writers.hpp"

#include "kartovia/report/format_fields.hpp"
#include "kartovia/report/route_fields.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>

namespace kartovia {

namespace {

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

constexpr RowSyntax CSV_ROW = {",", "", add_csv_field};

void add_json_string(std::string& out, std::string_view text)
{
    out += '"';
    add_utf8_text(out, text, Quoting::json_string);
    out += '"';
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

void write_csv_route(std::string& out, const ReportedRoute& route)
{
    add_route_fields(out, route, CSV_ROW);
    for (std::int32_t j = 0; j < JURISDICTION_COUNT; ++j) {
        out += ",";
        if (has_miles_in(route, j))
            add_tenths(out, route.mileage->mileage[j]);
    }
    out += "\n";
}

// A route's text is gathered in one piece and handed to the text stream at
// once; the buffer is kept from route to route, so that a route costs no
// allocation once the longest has been met.
class CsvWriter final : public ReportWriter {
public:
    void head(const ReportHead& head) override
    {
        text_ = route_field_names(",");
        for (const std::string& header : csv_headers(head.codes)) {
            text_ += ",";
            add_csv_field(text_, header);
        }
        text_ += "\n";
        send();
    }
    void route(const ReportedRoute& route) override
    {
        write_csv_route(text_, route);
        send();
    }
    void end() override {}
    void fail(const char*) override {}

private:
    void send()
    {
        write_output(text_);
        text_.clear();
    }
    std::string text_;
};

class JsonWriter final : public ReportWriter {
public:
    void head(const ReportHead&) override {}
    void route(const ReportedRoute& route) override
    {
        write_json_route(text_, route);
        write_output(text_);
        text_.clear();
    }
    void end() override {}
    void fail(const char*) override {}

private:
    std::string text_;
};

} // namespace

std::unique_ptr<ReportWriter> make_csv_writer() { return std::make_unique<CsvWriter>(); }
std::unique_ptr<ReportWriter> make_json_writer() { return std::make_unique<JsonWriter>(); }

} // namespace kartovia
