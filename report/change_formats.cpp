/*
 * Turns compared routes into text lines, CSV rows or JSON Lines on standard output. A caller picks
 * a format and the writer is driven through the head, each change in list order, and the end. The
 * base class counts a change by its kind before passing it to the format's own code, and the text
 * format prints those counts last. Each writer builds a record in its own string, which is handed
 * to the stream whole and emptied for the next one. Failed writes are not returned from here; the
 * stream remembers them.
 */
#include "kartovia/report/change_formats.hpp"

#include "kartovia/platform/text_stream.hpp"
#include "kartovia/report/format_fields.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace kartovia {

namespace {

// The order must match CsvChanges::write_change: six columns for the kind and the route, then five
// pairs of old and new values. A column added here needs its field added there at the same place.
constexpr const char* CSV_HEADER =
    "change,routing_type,origin_place,origin_name,destination_place,destination_name,"
    "old_origin_name,new_origin_name,old_destination_name,new_destination_name,"
    "old_miles,new_miles,old_note,new_note,old_jurisdictions,new_jurisdictions\n";
constexpr const char* ARROW = " \u2192 ";
// The kinds' names are left-aligned in this many columns of a text line.
constexpr std::size_t KIND_COLUMNS = 7;

// Clearing is part of the contract: the writers pass a member string that outlives the call, and
// without it each record would be sent again in front of the next.
void send(std::string& out)
{
    stream_write(TextStream::standard_output, out.data(), out.size());
    out.clear();
}

const char HEX_DIGITS[] = "0123456789abcdef";

// The text of a compared route is UTF-8 already, its control bytes made
// glyphs; these escapes keep a hand-made one that still holds some from
// breaking its field.
void add_json_string(std::string& out, std::string_view text)
{
    out += '"';
    for (char c : text) {
        // Where char is signed, the bytes of a multi-byte UTF-8 character are negative and would
        // pass the test for control bytes below; as unsigned they are 0x80 or more and are copied
        // unchanged.
        auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += HEX_DIGITS[byte >> 4];
            out += HEX_DIGITS[byte & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}

void add_csv_field(std::string& out, std::string_view text)
{
    // Only a field holding a comma, a quote or a line break is quoted. Inside the quotes a quote
    // is doubled, so that 5" line goes out as "5"" line".
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// Empty when the route has no mileage record, which the CSV uses as it is; the text format tests
// for the record first, to print words instead of a blank.
std::string miles_text(const ComparedRoute& route)
{
    std::string text;
    if (route.has_mileage_record)
        add_tenths(text, route.total);
    return text;
}

// The one value a jurisdiction has on a route, or none.
const JurisdictionMiles* jurisdiction_of(const ComparedRoute& route, std::int32_t number)
{
    for (const JurisdictionMiles& miles : route.jurisdictions)
        if (miles.number == number)
            return &miles;
    // Null means that the route has no entry for that number. Otherwise the pointer leads into the
    // route's own list and is good only while the route lives unchanged.
    return nullptr;
}

// One line a change, with only what changed on a changed route.
class TextChanges final : public ChangeWriter {
    void write_head() override {}

    void write_change(const RouteChange& change) override
    {
        std::string_view kind = change_kind_name(change.kind);
        out_ += kind;
        // Pads to the column after the widest name: a five-letter kind gets three spaces. The
        // subtraction is unsigned, so a kind's name longer than eight letters would wrap to a huge
        // count; a longer name needs KIND_COLUMNS raised.
        out_.append(KIND_COLUMNS + 1 - kind.size(), ' ');
        const ComparedRoute& route = change.current();
        out_ += route.origin_name;
        out_ += "  to  ";
        out_ += route.destination_name;
        out_ += ": ";
        // This branch dereferences both sides, so a change of this kind must carry an older and a
        // newer route. The other kinds use only the current one.
        if (change.kind == ChangeKind::changed)
            add_changed_fields(*change.older, *change.newer, change.fields);
        else if (route.has_mileage_record)
            out_ += miles_text(route) + " miles";
        else
            out_ += "no mileage record";
        out_ += '\n';
        send(out_);
    }

    // Runs for an empty list too, and then says that there were 0 changes.
    void write_end() override
    {
        const Counts& c = counts();
        std::int64_t all = c.added + c.removed + c.changed;
        add_integer(out_, all);
        out_ += all == 1 ? " change: " : " changes: ";
        add_integer(out_, c.added);
        out_ += " added, ";
        add_integer(out_, c.removed);
        out_ += " removed, ";
        add_integer(out_, c.changed);
        out_ += " changed\n";
        send(out_);
    }

    // Appends one "label old → new" item, with "; " before it unless it is the line's first, as
    // in: miles 12.5 → 13.0; note "a" → "b".
    void add_item(std::string_view label, std::string_view older, std::string_view newer)
    {
        if (!first_item_)
            out_ += "; ";
        first_item_ = false;
        out_ += label;
        out_ += ' ';
        out_ += older;
        out_ += ARROW;
        out_ += newer;
    }

    // The quotes let an empty name or note be seen, as in origin "" → "Salem". Quotes within the
    // text are not escaped.
    static std::string quoted(std::string_view text)
    {
        std::string out;
        out.reserve(text.size() + 2);
        out += '"';
        out += text;
        out += '"';
        return out;
    }

    static std::string miles_or_none(const ComparedRoute& route)
    {
        return route.has_mileage_record ? miles_text(route) : "none";
    }

    static std::string tenths_or_none(const JurisdictionMiles* miles)
    {
        std::string text;
        if (miles == nullptr)
            return "none";
        add_tenths(text, miles->tenths);
        return text;
    }

    void add_changed_fields(const ComparedRoute& older, const ComparedRoute& newer, const ChangedFields& fields)
    {
        // The writer serves many changes, so the flag is reset for each; otherwise the second
        // changed route's items would start with "; ".
        first_item_ = true;
        if (fields.origin_name)
            add_item("origin", quoted(older.origin_name), quoted(newer.origin_name));
        if (fields.destination_name)
            add_item("destination", quoted(older.destination_name), quoted(newer.destination_name));
        if (fields.miles)
            add_item("miles", miles_or_none(older), miles_or_none(newer));
        if (fields.jurisdictions)
            for (std::int32_t j = 0; j < JURISDICTION_COUNT; ++j) {
                // Going through the numbers, not through either list, pairs up entries that stand
                // at different positions and finds those present on one side only. It also prints
                // them in number order, whatever order the lists have.
                const JurisdictionMiles* was = jurisdiction_of(older, j);
                const JurisdictionMiles* is = jurisdiction_of(newer, j);
                // Skips a jurisdiction absent from both sides or with equal tenths on both. The
                // null tests come first, as they guard the dereferences. One newly entered with 98
                // tenths passes and prints as "OR none → 9.8".
                if ((was == nullptr && is == nullptr) || (was != nullptr && is != nullptr && was->tenths == is->tenths))
                    continue;
                // At least one side is not null after the test above, so the code can be taken
                // from whichever exists.
                add_item(is != nullptr ? is->code : was->code, tenths_or_none(was), tenths_or_none(is));
            }
        if (fields.note)
            add_item("note", quoted(older.note), quoted(newer.note));
    }

    // The line being built. The helpers append to it directly, and it is empty again after each
    // send.
    std::string out_;
    bool first_item_ = true;
};

// A route's jurisdictions in one field, as the report's lines show them:
// "OR:9.8; WA:172.4".
std::string jurisdictions_text(const ComparedRoute& route)
{
    std::string text;
    for (const JurisdictionMiles& miles : route.jurisdictions) {
        // The text itself tells whether an entry came before, since each entry adds at least its
        // colon.
        if (!text.empty())
            text += "; ";
        text += miles.code;
        text += ':';
        add_tenths(text, miles.tenths);
    }
    return text;
}

class CsvChanges final : public ChangeWriter {
    void write_head() override
    {
        out_ += CSV_HEADER;
        send(out_);
    }

    void write_change(const RouteChange& change) override
    {
        // The leading columns identify the route by its current side; the pairs that follow repeat
        // the names for each side, so that a renamed place shows both.
        const ComparedRoute& route = change.current();
        out_ += change_kind_name(change.kind);
        out_ += ',';
        add_csv_field(out_, route.identity.routing_type);
        out_ += ',';
        add_integer(out_, route.identity.origin);
        out_ += ',';
        add_csv_field(out_, route.origin_name);
        out_ += ',';
        add_integer(out_, route.identity.destination);
        out_ += ',';
        add_csv_field(out_, route.destination_name);
        add_pair(change, [](const ComparedRoute& r) { return r.origin_name; });
        add_pair(change, [](const ComparedRoute& r) { return r.destination_name; });
        add_pair(change, miles_text);
        add_pair(change, [](const ComparedRoute& r) { return r.note; });
        add_pair(change, jurisdictions_text);
        out_ += '\n';
        send(out_);
    }

    void write_end() override {}

    // A field's old and new values; the side a route lacks is empty.
    template <typename Field>
    void add_pair(const RouteChange& change, Field field)
    {
        // Both commas go out even when a side is missing, so that each row keeps the header's
        // sixteen columns.
        out_ += ',';
        if (change.older)
            add_csv_field(out_, field(*change.older));
        out_ += ',';
        if (change.newer)
            add_csv_field(out_, field(*change.newer));
    }

    std::string out_;
};

void add_json_place(std::string& out, std::int32_t place, const std::string& name)
{
    out += "{\"place\":";
    add_integer(out, place);
    out += ",\"name\":";
    add_json_string(out, name);
    out += "}";
}

void add_json_side(std::string& out, const std::optional<ComparedRoute>& side)
{
    // An added or a removed route has one side only; the key stays in the object with null as its
    // value.
    if (!side) {
        out += "null";
        return;
    }
    const ComparedRoute& route = *side;
    out += "{\"origin_name\":";
    add_json_string(out, route.origin_name);
    out += ",\"destination_name\":";
    add_json_string(out, route.destination_name);
    out += ",\"miles\":";
    // Null keeps a route without a mileage record apart from one whose total is zero.
    if (route.has_mileage_record)
        add_tenths(out, route.total);
    else
        out += "null";
    out += ",\"note\":";
    add_json_string(out, route.note);
    out += ",\"jurisdictions\":[";
    // Empty for the first entry and a comma from then on, so a route without jurisdictions gives a
    // plain [].
    const char* separator = "";
    for (const JurisdictionMiles& miles : route.jurisdictions) {
        out += separator;
        out += "{\"number\":";
        add_integer(out, miles.number);
        out += ",\"code\":";
        add_json_string(out, miles.code);
        out += ",\"miles\":";
        add_tenths(out, miles.tenths);
        out += "}";
        separator = ",";
    }
    out += "]}";
}

// Each change is a complete object ended by a line feed, so nothing has to be opened before the
// first or closed after the last, and an empty list writes nothing.
class JsonChanges final : public ChangeWriter {
    void write_head() override {}

    void write_change(const RouteChange& change) override
    {
        const ComparedRoute& route = change.current();
        out_ += "{\"change\":\"";
        out_ += change_kind_name(change.kind);
        out_ += "\",\"routing_type\":";
        add_json_string(out_, route.identity.routing_type);
        out_ += ",\"origin\":";
        add_json_place(out_, route.identity.origin, route.origin_name);
        out_ += ",\"destination\":";
        add_json_place(out_, route.identity.destination, route.destination_name);
        out_ += ",\"old\":";
        add_json_side(out_, change.older);
        out_ += ",\"new\":";
        add_json_side(out_, change.newer);
        out_ += "}\n";
        send(out_);
    }

    void write_end() override {}

    std::string out_;
};

} // namespace

// Not virtual, so that the counting happens for every format; a format supplies only write_change.
// A new kind needs a case here, or the totals will miss it.
void ChangeWriter::change(const RouteChange& change)
{
    switch (change.kind) {
    case ChangeKind::added: ++counts_.added; break;
    case ChangeKind::removed: ++counts_.removed; break;
    case ChangeKind::changed: ++counts_.changed; break;
    }
    write_change(change);
}

std::unique_ptr<ChangeWriter> change_writer(ChangeFormat format)
{
    switch (format) {
    case ChangeFormat::text: return std::make_unique<TextChanges>();
    case ChangeFormat::csv: return std::make_unique<CsvChanges>();
    case ChangeFormat::json: return std::make_unique<JsonChanges>();
    }
    // Reached only by a value that is none of the enumerators, which gets the text format, so the
    // caller never receives a null writer.
    return std::make_unique<TextChanges>();
}

void write_changes(ChangeFormat format, const std::vector<RouteChange>& changes)
{
    std::unique_ptr<ChangeWriter> writer = change_writer(format);
    // The head and the end are called for an empty list as well: the CSV is then its header row
    // alone.
    writer->head();
    for (const RouteChange& change : changes)
        writer->change(change);
    writer->end();
}

} // namespace kartovia
