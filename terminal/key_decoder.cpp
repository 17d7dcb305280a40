#include "terminal/key_decoder.hpp"

#include "platform/utf8.hpp"
#include "terminal/pc_keys.hpp"

#include <cwchar>
#include <optional>

namespace {

constexpr unsigned char ESC = 0x1B;
constexpr unsigned char BEL = 0x07;
// The 8-bit forms of the sequence introducers, sent by a terminal set to
// 8-bit controls. In UTF-8 none of them can start a character, so they mean
// the same there.
constexpr unsigned char C1_DCS = 0x90;
constexpr unsigned char C1_SOS = 0x98;
constexpr unsigned char C1_CSI = 0x9B;
constexpr unsigned char C1_ST = 0x9C;
constexpr unsigned char C1_OSC = 0x9D;
constexpr unsigned char C1_PM = 0x9E;
constexpr unsigned char C1_APC = 0x9F;
constexpr unsigned char C1_SS3 = 0x8F;

bool within(unsigned char byte, unsigned char low, unsigned char high) { return byte >= low && byte <= high; }

unsigned char byte_at(std::string_view bytes, std::size_t index) { return static_cast<unsigned char>(bytes[index]); }

DecodedInput key(KeyStroke stroke, std::size_t length) { return {DecodedKind::key, stroke, length}; }
DecodedInput dropped(std::size_t length) { return {DecodedKind::dropped, {}, length}; }
DecodedInput incomplete() { return {}; }

// What stands so far of something that more bytes may finish: undecided
// while they may come, dropped once they will not.
DecodedInput unfinished(std::size_t length, bool more_may_come)
{
    return more_may_come ? incomplete() : dropped(length);
}

// A control sequence from its parameters on (CSI and SS3 alike): parameter
// bytes, intermediate bytes, one final byte. A byte that belongs to none
// breaks the sequence off before it, and that byte is read afresh.
DecodedInput control_sequence(std::string_view bytes, std::size_t start, bool more_may_come)
{
    std::size_t end = start;
    while (end < bytes.size() && within(byte_at(bytes, end), 0x30, 0x3F))
        ++end;
    while (end < bytes.size() && within(byte_at(bytes, end), 0x20, 0x2F))
        ++end;
    if (end >= LONGEST_SEQUENCE)
        return dropped(end);
    if (end == bytes.size())
        return unfinished(end, more_may_come);
    if (within(byte_at(bytes, end), 0x40, 0x7E))
        return dropped(end + 1);
    return dropped(end);
}

// A control string (a device's reply, an operating system command), ended by
// the string terminator or, as terminals also end them, by BEL.
DecodedInput control_string(std::string_view bytes, std::size_t start, TypedCharacters characters,
                            bool more_may_come)
{
    for (std::size_t end = start; end < bytes.size() && end < LONGEST_SEQUENCE; ++end) {
        unsigned char byte = byte_at(bytes, end);
        if (byte == BEL || (byte == C1_ST && characters == TypedCharacters::locale))
            return dropped(end + 1);
        if (byte == ESC) {
            if (end + 1 == bytes.size())
                return unfinished(end + 1, more_may_come);
            return byte_at(bytes, end + 1) == '\\' ? dropped(end + 2) : dropped(end);
        }
    }
    if (bytes.size() >= LONGEST_SEQUENCE)
        return dropped(LONGEST_SEQUENCE);
    return unfinished(bytes.size(), more_may_come);
}

bool starts_control_string(unsigned char byte) { return byte == 'P' || byte == ']' || byte == 'X' || byte == '^' || byte == '_'; }

DecodedInput escape_sequence(std::string_view bytes, TypedCharacters characters, bool more_may_come)
{
    if (bytes.size() == 1)
        return more_may_come ? incomplete() : key(pc_key_of(TerminalKey::escape), 1);
    unsigned char second = byte_at(bytes, 1);
    if (second == '[' || second == 'O')
        return control_sequence(bytes, 2, more_may_come);
    if (starts_control_string(second))
        return control_string(bytes, 2, characters, more_may_come);
    if (within(second, 0x20, 0x2F)) {
        // Intermediate bytes, then a final byte (a character set choice).
        std::size_t end = 2;
        while (end < bytes.size() && within(byte_at(bytes, end), 0x20, 0x2F))
            ++end;
        if (end == bytes.size())
            return unfinished(end, more_may_come);
        return within(byte_at(bytes, end), 0x30, 0x7E) ? dropped(end + 1) : dropped(end);
    }
    // Esc and a printable character: what a terminal sends for Alt with
    // the key, which the PC's BIOS would give as a key without a character.
    if (within(second, 0x30, 0x7E))
        return dropped(2);
    // Esc before a control character, another Esc or a character beyond
    // ASCII: the Esc key, typed on its own.
    return key(pc_key_of(TerminalKey::escape), 1);
}

std::optional<DecodedInput> eight_bit_sequence(std::string_view bytes, TypedCharacters characters,
                                               bool more_may_come)
{
    switch (byte_at(bytes, 0)) {
    case C1_CSI:
    case C1_SS3:
        return control_sequence(bytes, 1, more_may_come);
    case C1_DCS:
    case C1_SOS:
    case C1_OSC:
    case C1_PM:
    case C1_APC:
        return control_string(bytes, 1, characters, more_may_come);
    default:
        return std::nullopt;
    }
}

DecodedInput character(char32_t typed, std::size_t length)
{
    std::optional<KeyStroke> stroke = pc_key_of_character(typed);
    return stroke ? key(*stroke, length) : dropped(length);
}

// Whether the bytes could start a well-formed UTF-8 character that they
// are too short for: completed with the smallest bytes that could follow,
// they must decode.
bool starts_utf8_character(std::string_view bytes)
{
    auto lead = byte_at(bytes, 0);
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (bytes.size() >= length)
        return false;
    std::string completed(bytes);
    if (completed.size() == 1) {
        unsigned char second = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
        completed += static_cast<char>(second);
    }
    completed.resize(length, static_cast<char>(0x80));
    std::optional<DecodedCodePoint> decoded = utf8_decode_first(completed);
    return decoded && decoded->length == length;
}

DecodedInput utf8_character(std::string_view bytes, bool more_may_come)
{
    std::optional<DecodedCodePoint> decoded = utf8_decode_first(bytes);
    if (decoded)
        return character(decoded->code_point, decoded->length);
    if (starts_utf8_character(bytes))
        return unfinished(bytes.size(), more_may_come);
    return dropped(1);
}

DecodedInput locale_character(std::string_view bytes, bool more_may_come)
{
    std::mbstate_t state{};
    wchar_t typed = 0;
    std::size_t length = std::mbrtowc(&typed, bytes.data(), bytes.size(), &state);
    if (length == static_cast<std::size_t>(-2))
        return unfinished(bytes.size(), more_may_come);
    if (length == static_cast<std::size_t>(-1) || length == 0)
        return dropped(1);
    return character(static_cast<char32_t>(typed), length);
}

// The longest known sequence that the bytes start with, and whether a longer
// one could still follow from them.
struct KnownMatch {
    const KnownSequence* sequence = nullptr;
    bool longer_possible = false;
};

KnownMatch match_known(std::string_view bytes, std::span<const KnownSequence> known)
{
    KnownMatch match;
    for (const KnownSequence& entry : known) {
        std::string_view sequence = entry.bytes;
        if (sequence.empty())
            continue;
        if (bytes.substr(0, sequence.size()) == sequence) {
            if (match.sequence == nullptr || sequence.size() > match.sequence->bytes.size())
                match.sequence = &entry;
        } else if (sequence.size() > bytes.size() && sequence.substr(0, bytes.size()) == bytes) {
            match.longer_possible = true;
        }
    }
    return match;
}

} // namespace

DecodedInput decode_terminal_input(std::string_view bytes, std::span<const KnownSequence> known,
                                   TypedCharacters characters, bool more_may_come)
{
    if (bytes.empty())
        return incomplete();
    KnownMatch match = match_known(bytes, known);
    if (match.longer_possible && more_may_come)
        return incomplete();
    if (match.sequence != nullptr)
        return key(match.sequence->stroke, match.sequence->bytes.size());
    unsigned char first = byte_at(bytes, 0);
    if (first == ESC)
        return escape_sequence(bytes, characters, more_may_come);
    if (std::optional<DecodedInput> sequence = eight_bit_sequence(bytes, characters, more_may_come))
        return *sequence;
    if (first < 0x80)
        return character(first, 1);
    return characters == TypedCharacters::utf8 ? utf8_character(bytes, more_may_come)
                                               : locale_character(bytes, more_may_come);
}
