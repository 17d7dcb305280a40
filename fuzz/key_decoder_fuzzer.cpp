// The key decoder over what a terminal sends, read as the presenter reads
// it: in chunks, each piece decided as soon as the held bytes decide it, and
// with nothing more to come at each quiet gap.
//
// A stream of pieces, each made whole with its own bytes: typed characters,
// keys the terminal type names, a lone Esc, mouse reports in either form
// (the older one's bytes any at all), and pieces that are no key (control
// sequences, control strings and Alt keys, up to three times as long as the
// decoder holds, with bodies of any bytes they may hold; a string may also
// end before the Esc of a key that follows it). The keys and mouse reports
// that come out are exactly those put in, in order: none is taken from the
// inside of a sequence or string. Quiet gaps fall between pieces only, as a
// terminal sends each one at once.
//
// Whatever the bytes, raw ones included: with nothing more to come the held
// bytes are always decided, every piece takes bytes that were held, and the
// decoder never holds much more than its longest sequence.
//
// Input: a set-up byte (bit 0: raw bytes rather than pieces; bit 1: the
// locale's character set, the C locale's, rather than UTF-8 for raw bytes),
// a chunk size byte (chunks of 1 + 17 * n bytes), then the raw bytes, or the
// pieces, each a tag byte (bits 0-3 the kind, bit 4 a quiet gap after it,
// bit 5 the 8-bit form of its introducer, bit 6 SS3 rather than CSI)
// followed by what that kind takes.

#include "kartovia/fuzz/fuzz_input.hpp"
#include "kartovia/platform/code_page_437.hpp"
#include "kartovia/terminal/key_decoder.hpp"
#include "kartovia/terminal/pc_keys.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kartovia {

namespace {

constexpr char ESC = '\x1b';
constexpr std::size_t LONGEST_BODY = 3 * LONGEST_SEQUENCE;
// Pieces stop being added past this: longer streams only take longer.
constexpr std::size_t LONGEST_STREAM = 2 * LONGEST_BODY;
constexpr std::size_t LARGEST_CHUNK = 1 + 17 * 255;

// An xterm's keys, none the beginning of another.
const std::vector<KnownSequence> KNOWN{
    {"\x1bOA", pc_key_of(TerminalKey::up)},       {"\x1bOB", pc_key_of(TerminalKey::down)},
    {"\x1b[A", pc_key_of(TerminalKey::up)},       {"\x1b[B", pc_key_of(TerminalKey::down)},
    {"\x1bOH", pc_key_of(TerminalKey::home)},     {"\x1b[5~", pc_key_of(TerminalKey::page_up)},
    {"\x1b[2~", pc_key_of(TerminalKey::insert)},  {"\x1b[21~", pc_key_of(TerminalKey::f10)},
    {"\x1bOP", pc_key_of(TerminalKey::f1)},
};

enum PieceKind : std::uint8_t {
    PRINTABLE,
    KNOWN_KEY,
    UTF8_CHARACTER,
    LONE_ESCAPE,
    CONTROL_SEQUENCE,
    CONTROL_STRING,
    ALT_CHARACTER,
    ALT_SEQUENCE,
    CHARACTER_SET_CHOICE,
    BYTE_OF_NO_CHARACTER,
    MOUSE,
    KIND_COUNT,
};

constexpr std::uint8_t GAP_AFTER = 0x10;
constexpr std::uint8_t EIGHT_BIT = 0x20;
constexpr std::uint8_t SINGLE_SHIFT = 0x40;

std::string key_text(const KeyStroke& stroke)
{
    return std::to_string(stroke.character) + "/" + std::to_string(stroke.scan_code);
}

std::string mouse_text(std::string_view button, bool motion, bool released, int row, int column)
{
    return "mouse " + std::string(button) + (motion ? " moved" : "") + (released ? " up" : " down") + " at " +
           std::to_string(row) + "," + std::to_string(column);
}

// xterm's button code of at most 255, as the decoder is to name it: 64 is
// the wheel's bit, 128 that of the buttons beyond the third, the low two
// bits the button or the wheel's direction; 4, 8 and 16 are Shift, Alt and
// Ctrl, 32 a motion.
std::string sent_mouse_text(int code, bool released, int row, int column)
{
    constexpr std::array<const char*, 4> BUTTONS{"left", "middle", "right", "none"};
    constexpr std::array<const char*, 4> WHEEL{"wheel-up", "wheel-down", "other-wheel", "other-wheel"};
    bool beyond = (code & 128) != 0;
    bool wheel = (code & 64) != 0;
    std::size_t low = static_cast<std::size_t>(code & 3);
    const char* button = wheel ? (beyond ? "other-wheel" : WHEEL[low]) : (beyond ? "other" : BUTTONS[low]);
    return mouse_text(button, (code & 32) != 0, released, row, column);
}

std::string_view button_name(MouseButton button)
{
    switch (button) {
    case MouseButton::left: return "left";
    case MouseButton::middle: return "middle";
    case MouseButton::right: return "right";
    case MouseButton::none: return "none";
    case MouseButton::wheel_up: return "wheel-up";
    case MouseButton::wheel_down: return "wheel-down";
    case MouseButton::other_wheel: return "other-wheel";
    case MouseButton::other: return "other";
    }
    return "?";
}

// The bytes a terminal sends, the keys and mouse reports it means, each as
// a text, and where it falls quiet.
struct Stream {
    std::string bytes;
    std::vector<std::string> events;
    // Offsets into bytes after which a quiet gap comes.
    std::vector<std::size_t> gaps;

    void add_key(const KeyStroke& stroke) { events.push_back(key_text(stroke)); }
};

// length bytes made of a short pattern of the input, each byte passed
// through allowed so that it stays inside the piece's body.
template <typename Allowed>
std::string body(FuzzInput& input, Allowed allowed)
{
    std::size_t length = input.take_u16() % (LONGEST_BODY + 1);
    std::string pattern = input.take_bytes(1 + input.take_u8() % 8);
    if (pattern.empty())
        pattern = "0";
    std::string text;
    text.reserve(length);
    for (std::size_t i = 0; i < length; ++i)
        text += allowed(static_cast<unsigned char>(pattern[i % pattern.size()]));
    return text;
}

std::string control_sequence(FuzzInput& input, std::uint8_t tag)
{
    bool single_shift = (tag & SINGLE_SHIFT) != 0;
    const char* introducer = (tag & EIGHT_BIT) != 0 ? (single_shift ? "\x8f" : "\x9b") : (single_shift ? "\x1bO" : "\x1b[");
    std::string parameters = body(input, [](unsigned char byte) { return static_cast<char>(0x20 + byte % 0x20); });
    char final = static_cast<char>(0x40 + input.take_u8() % 0x3F);
    // The two beginnings of a mouse report, which the mouse pieces make.
    bool like_a_report = !single_shift && (parameters.empty() ? final == 'M'
                                                               : parameters[0] == '<' && (final == 'M' || final == 'm'));
    if (like_a_report)
        final = 'N';
    std::string sequence = introducer;
    sequence += parameters;
    sequence += final;
    return sequence;
}

// ESC [ < b ; x ; y M or m, the numbers with leading zeros or none; or
// ESC [ M and three bytes of any value, the button's below 224.
std::string mouse_report(FuzzInput& input, std::uint8_t tag, std::string* event)
{
    std::uint8_t form = input.take_u8();
    std::string report = (tag & EIGHT_BIT) != 0 ? "\x9b" : "\x1b[";
    if ((form & 1) != 0) {
        int button = input.take_u8() % 224;
        auto column_byte = input.take_u8();
        auto row_byte = input.take_u8();
        report += 'M';
        report += static_cast<char>(button + 32);
        report += static_cast<char>(column_byte);
        report += static_cast<char>(row_byte);
        bool released = (button & 3) == 3 && (button & (32 | 64)) == 0;
        if (event != nullptr)
            *event = sent_mouse_text(button, released, row_byte - 33, column_byte - 33);
        return report;
    }
    int button = input.take_u8();
    int column = input.take_u16();
    int row = input.take_u16();
    bool released = (form & 2) != 0;
    std::string zeros = (form & 4) != 0 ? "00" : "";
    report += "<" + zeros + std::to_string(button) + ";" + zeros + std::to_string(column) + ";" + zeros +
              std::to_string(row) + (released ? "m" : "M");
    if (event != nullptr)
        *event = sent_mouse_text(button, released, row - 1, column - 1);
    return report;
}

std::string control_string(FuzzInput& input, std::uint8_t tag)
{
    static constexpr std::string_view SEVEN_BIT = "P]X^_";
    static constexpr std::string_view EIGHT_BIT_FORMS = "\x90\x9d\x98\x9e\x9f";
    std::size_t which = input.take_u8() % SEVEN_BIT.size();
    std::string text;
    if ((tag & EIGHT_BIT) != 0)
        text = EIGHT_BIT_FORMS[which];
    else
        text = {ESC, SEVEN_BIT[which]};
    // Any byte but the two that end a string, whose 8-bit terminator is a
    // character's byte in UTF-8.
    text += body(input, [](unsigned char byte) {
        return byte == 0x1B || byte == 0x07 ? 'x' : static_cast<char>(byte);
    });
    return text;
}

// A string ends at BEL, at its terminator, or before an Esc that starts
// something else: here a key, which comes out.
void end_control_string(FuzzInput& input, std::string& text, Stream& stream)
{
    switch (input.take_u8() % 3) {
    case 0:
        text += '\x07';
        break;
    case 1:
        text += "\x1b\\";
        break;
    default: {
        const KnownSequence& known = KNOWN[input.take_u8() % KNOWN.size()];
        text += known.bytes;
        stream.add_key(known.stroke);
        break;
    }
    }
}

// A piece that is no key and starts with Esc in its 7-bit form, for the Alt
// key before it.
std::string whole_sequence(FuzzInput& input)
{
    switch (input.take_u8() % 5) {
    case 0:
        return control_sequence(input, 0);
    case 1:
        return control_sequence(input, SINGLE_SHIFT);
    case 2:
        return control_string(input, 0) + "\x07";
    case 3:
        return mouse_report(input, 0, nullptr);
    default:
        return KNOWN[input.take_u8() % KNOWN.size()].bytes;
    }
}

std::string character_set_choice(FuzzInput& input)
{
    std::string text(1, ESC);
    int intermediates = 1 + input.take_u8() % 3;
    for (int i = 0; i < intermediates; ++i)
        text += static_cast<char>(0x20 + input.take_u8() % 0x10);
    text += static_cast<char>(0x30 + input.take_u8() % 0x4F);
    return text;
}

std::string alt_character(FuzzInput& input)
{
    // Printable characters after Esc that start no sequence.
    static constexpr std::string_view STARTS_NOTHING =
        "0123456789:;<=>?@ABCDEFGHIJKLMNQRSTUVWYZ\\`abcdefghijklmnopqrstuvwxyz{|}~";
    return {ESC, STARTS_NOTHING[input.take_u8() % STARTS_NOTHING.size()]};
}

const KnownSequence* known_as(std::string_view bytes)
{
    for (const KnownSequence& known : KNOWN)
        if (known.bytes == bytes)
            return &known;
    return nullptr;
}

void add_piece(FuzzInput& input, Stream& stream)
{
    std::uint8_t tag = input.take_u8();
    std::string bytes;
    switch ((tag & 0x0F) % KIND_COUNT) {
    case PRINTABLE: {
        char typed = static_cast<char>(0x20 + input.take_u8() % 95);
        bytes = typed;
        stream.add_key(*pc_key_of_character(static_cast<unsigned char>(typed)));
        break;
    }
    case KNOWN_KEY: {
        const KnownSequence& known = KNOWN[input.take_u8() % KNOWN.size()];
        bytes = known.bytes;
        stream.add_key(known.stroke);
        break;
    }
    case UTF8_CHARACTER: {
        auto code = static_cast<std::uint8_t>(0x80 + input.take_u8() % 0x7F);
        bytes = cp437_utf8(code);
        stream.add_key(*pc_key_of_character(cp437_glyph(code)));
        break;
    }
    case LONE_ESCAPE:
        bytes = ESC;
        stream.add_key(pc_key_of(TerminalKey::escape));
        // Only a quiet gap tells a lone Esc from the start of a sequence.
        tag |= GAP_AFTER;
        break;
    case CONTROL_SEQUENCE:
        bytes = control_sequence(input, tag);
        if (const KnownSequence* known = known_as(bytes))
            stream.add_key(known->stroke);
        break;
    case CONTROL_STRING:
        bytes = control_string(input, tag);
        end_control_string(input, bytes, stream);
        break;
    case ALT_CHARACTER:
        bytes = alt_character(input);
        break;
    case ALT_SEQUENCE:
        bytes = ESC + whole_sequence(input);
        break;
    case CHARACTER_SET_CHOICE:
        bytes = character_set_choice(input);
        break;
    case BYTE_OF_NO_CHARACTER:
        bytes = static_cast<char>(0xF8 + input.take_u8() % 8);
        break;
    default: {
        std::string event;
        bytes = mouse_report(input, tag, &event);
        stream.events.push_back(event);
        break;
    }
    }
    stream.bytes += bytes;
    if ((tag & GAP_AFTER) != 0)
        stream.gaps.push_back(stream.bytes.size());
}

// What the decoder made of the stream, read the presenter's way.
struct Reading {
    std::vector<std::string> events;
};

void take_decided(KeyDecoder& decoder, bool more_may_come, Reading& reading)
{
    for (;;) {
        std::size_t held = decoder.held.size();
        DecodedInput decoded = next_typed_input(decoder, more_may_come);
        if (decoded.kind == DecodedKind::incomplete) {
            fuzz_require(more_may_come || decoder.held.empty(), "with nothing more to come, what is held is decided");
            fuzz_require(decoder.held.size() == held, "nothing is taken while undecided");
            return;
        }
        fuzz_require(decoded.length >= 1 && decoded.length <= held, "a piece takes bytes that were held");
        if (decoded.kind == DecodedKind::key)
            reading.events.push_back(key_text(decoded.stroke));
        if (decoded.kind == DecodedKind::mouse)
            reading.events.push_back(mouse_text(button_name(decoded.mouse.button), decoded.mouse.motion,
                                                decoded.mouse.released, decoded.mouse.row, decoded.mouse.column));
    }
}

Reading read_stream(const Stream& stream, std::size_t chunk, TypedCharacters characters)
{
    KeyDecoder decoder;
    decoder.known = KNOWN;
    decoder.characters = characters;
    Reading reading;
    std::size_t at = 0;
    std::vector<std::size_t> gaps = stream.gaps;
    gaps.push_back(stream.bytes.size());
    for (std::size_t gap : gaps) {
        while (at < gap) {
            std::size_t length = std::min(chunk, gap - at);
            add_typed_bytes(decoder, std::string_view(stream.bytes).substr(at, length));
            at += length;
            fuzz_require(decoder.held.size() <= LONGEST_SEQUENCE + LARGEST_CHUNK,
                         "the decoder holds little more than its longest sequence");
            take_decided(decoder, true, reading);
        }
        take_decided(decoder, false, reading);
    }
    return reading;
}

} // namespace

} // namespace kartovia

using namespace kartovia;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    std::uint8_t set_up = input.take_u8();
    std::size_t chunk = 1 + 17 * static_cast<std::size_t>(input.take_u8());
    if ((set_up & 1) != 0) {
        Stream raw;
        raw.bytes = input.take_rest();
        // A quiet gap after every 97th byte, wherever that falls.
        for (std::size_t at = 97; at < raw.bytes.size(); at += 97)
            raw.gaps.push_back(at);
        read_stream(raw, chunk, (set_up & 2) != 0 ? TypedCharacters::locale : TypedCharacters::utf8);
        return 0;
    }
    Stream stream;
    while (!input.empty() && stream.bytes.size() < LONGEST_STREAM)
        add_piece(input, stream);
    Reading reading = read_stream(stream, chunk, TypedCharacters::utf8);
    fuzz_require(reading.events == stream.events,
                 "the keys and mouse reports that come out are those put in, none from inside a sequence");
    return 0;
}
