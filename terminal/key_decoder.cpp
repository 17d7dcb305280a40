#include "kartovia/terminal/key_decoder.hpp"

#include "kartovia/platform/utf8.hpp"
#include "kartovia/terminal/pc_keys.hpp"
#include "kartovia/terminal/terminal_constants.hpp"

#include <algorithm>
#include <array>
#include <cwchar>
#include <optional>

namespace kartovia {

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

// A control sequence's body: its parameter bytes (0x30-0x3F) and
// intermediate bytes (0x20-0x2F). A terminal's parser takes them in any
// order up to the final byte, a malformed order only making the sequence
// one it ignores, so they are one sequence here too.
bool in_sequence_body(unsigned char byte) { return within(byte, 0x20, 0x3F); }
bool is_final_byte(unsigned char byte) { return within(byte, 0x40, 0x7E); }

DecodedInput key(KeyStroke stroke, std::size_t length) { return {DecodedKind::key, stroke, length}; }
DecodedInput mouse(const MouseReport& report, std::size_t length)
{
    return {DecodedKind::mouse, {}, length, report};
}
DecodedInput dropped(std::size_t length) { return {DecodedKind::dropped, {}, length}; }
DecodedInput incomplete() { return {}; }

// What stands so far of something that more bytes may finish: undecided
// while they may come, dropped once they will not.
DecodedInput unfinished(std::size_t length, bool more_may_come)
{
    return more_may_come ? incomplete() : dropped(length);
}

DecodedInput decode_first(KeyDecoder& decoder, std::string_view bytes, bool more_may_come);

// A sequence arriving a byte at a time is looked at again with each byte:
// the look goes on where the last one stopped, so that a long one costs its
// length and not its square. The bytes looked at always end the held bytes,
// and an unfinished beginning is followed the same way however many bytes
// come after it.
std::size_t resume_point(const KeyDecoder& decoder, std::string_view bytes, std::size_t start)
{
    std::size_t offset = decoder.held.size() - bytes.size();
    return decoder.scanned > offset + start ? decoder.scanned - offset : start;
}

DecodedInput unfinished_at(KeyDecoder& decoder, std::string_view bytes, std::size_t look_again_at,
                           std::size_t length, bool more_may_come)
{
    if (more_may_come)
        decoder.scanned = decoder.held.size() - bytes.size() + look_again_at;
    return unfinished(length, more_may_come);
}

constexpr unsigned char MOUSE_PRESS_FINAL = 'M';
constexpr unsigned char MOUSE_RELEASE_FINAL = 'm';
constexpr unsigned char SGR_MOUSE_MARKER = '<';
constexpr int MOUSE_BYTE_OFFSET = 32;
constexpr std::size_t OLDER_MOUSE_BYTES = 3;
// The parts of xterm's button code: 0 to 2 the left, middle and right
// button (3 none), 64 and 65 the wheel up and down, and added to it 4 for
// Shift, 8 for Alt, 16 for Ctrl and 32 for a motion.
constexpr int MOUSE_MODIFIER_BITS = 4 | 8 | 16;
constexpr int MOUSE_MOTION_BIT = 32;
constexpr int MOUSE_WHEEL_BIT = 64;
// In the older form a release is button 3, whatever Shift, Alt and Ctrl add;
// a motion (32) or the wheel (64) with those low bits is none.
constexpr int OLDER_RELEASE_BITS = 3 | MOUSE_MOTION_BIT | MOUSE_WHEEL_BIT;
constexpr int OLDER_RELEASE = 3;

// A code with the wheel's bit is the wheel's whatever else it holds; the
// older form's bytes below 32 make a negative code, which has that bit too.
MouseButton button_of(int code)
{
    int button = code & ~(MOUSE_MODIFIER_BITS | MOUSE_MOTION_BIT);
    if ((button & MOUSE_WHEEL_BIT) != 0) {
        if (button == MOUSE_WHEEL_BIT)
            return MouseButton::wheel_up;
        return button == MOUSE_WHEEL_BIT + 1 ? MouseButton::wheel_down : MouseButton::other_wheel;
    }
    switch (button) {
    case 0: return MouseButton::left;
    case 1: return MouseButton::middle;
    case 2: return MouseButton::right;
    case 3: return MouseButton::none;
    default: return MouseButton::other;
    }
}

MouseReport mouse_report_of(int code, bool released, int row, int column)
{
    return {button_of(code), released, (code & MOUSE_MOTION_BIT) != 0, row, column};
}

// ESC [ M, then the button, the column and the row, each a byte 32 above
// it, the column and row counted from 1. The three bytes may be any.
DecodedInput older_mouse_report(std::string_view bytes, std::size_t start, bool more_may_come)
{
    if (bytes.size() < start + OLDER_MOUSE_BYTES)
        return unfinished(bytes.size(), more_may_come);
    int code = byte_at(bytes, start) - MOUSE_BYTE_OFFSET;
    int column = byte_at(bytes, start + 1) - MOUSE_BYTE_OFFSET - 1;
    int row = byte_at(bytes, start + 2) - MOUSE_BYTE_OFFSET - 1;
    bool released = (code & OLDER_RELEASE_BITS) == OLDER_RELEASE;
    return mouse(mouse_report_of(code, released, row, column), start + OLDER_MOUSE_BYTES);
}

// The numbers of ESC [ < b ; x ; y M: three runs of digits, no more and none
// empty; a run too long to count stops at MOUSE_LARGEST_NUMBER.
std::optional<MouseReport> sgr_mouse_report(std::string_view numbers, bool released)
{
    std::array<int, 3> values{};
    std::size_t index = 0;
    bool digits_seen = false;
    for (char c : numbers) {
        if (c == ';') {
            if (!digits_seen || ++index == values.size())
                return std::nullopt;
            digits_seen = false;
        } else if (c >= '0' && c <= '9') {
            values[index] = std::min(values[index] * 10 + (c - '0'), MOUSE_LARGEST_NUMBER);
            digits_seen = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digits_seen || index + 1 != values.size())
        return std::nullopt;
    return mouse_report_of(values[0], released, values[2] - 1, values[1] - 1);
}

// A whole control sequence from start to its final byte at end: a mouse
// report when it is one, else dropped.
DecodedInput finished_sequence(std::string_view bytes, std::size_t start, std::size_t end, bool introduced_by_csi,
                               bool more_may_come)
{
    unsigned char final = byte_at(bytes, end);
    if (introduced_by_csi && final == MOUSE_PRESS_FINAL && end == start)
        return older_mouse_report(bytes, end + 1, more_may_come);
    if (introduced_by_csi && (final == MOUSE_PRESS_FINAL || final == MOUSE_RELEASE_FINAL) && end > start &&
        byte_at(bytes, start) == SGR_MOUSE_MARKER) {
        std::optional<MouseReport> report =
            sgr_mouse_report(bytes.substr(start + 1, end - start - 1), final == MOUSE_RELEASE_FINAL);
        if (report)
            return mouse(*report, end + 1);
    }
    return dropped(end + 1);
}

// A control sequence from its body on (CSI and SS3 alike), up to and with
// its final byte. A byte that can stand in no sequence (a control
// character, Esc, a byte beyond ASCII) breaks it off before that byte, which
// is read afresh. A body that runs past what is held is dropped as far as it
// came, and the rest of it as it comes.
DecodedInput control_sequence(KeyDecoder& decoder, std::string_view bytes, std::size_t start, bool introduced_by_csi,
                              bool more_may_come)
{
    std::size_t end = resume_point(decoder, bytes, start);
    while (end < bytes.size() && in_sequence_body(byte_at(bytes, end)))
        ++end;
    if (end < bytes.size()) {
        if (is_final_byte(byte_at(bytes, end)))
            return finished_sequence(bytes, start, end, introduced_by_csi, more_may_come);
        return dropped(end);
    }
    if (end >= LONGEST_SEQUENCE) {
        decoder.discarding = Discarding::control_sequence;
        return dropped(end);
    }
    return unfinished_at(decoder, bytes, end, end, more_may_come);
}

bool ends_control_string(unsigned char byte, TypedCharacters characters)
{
    return byte == BEL || (byte == C1_ST && characters == TypedCharacters::locale);
}

// A control string (a device's reply, an operating system command), ended by
// the string terminator or, as terminals also end them, by BEL. An Esc that
// starts anything else ends the string before it.
DecodedInput control_string(KeyDecoder& decoder, std::string_view bytes, std::size_t start, bool more_may_come)
{
    for (std::size_t end = resume_point(decoder, bytes, start); end < bytes.size(); ++end) {
        unsigned char byte = byte_at(bytes, end);
        if (ends_control_string(byte, decoder.characters))
            return dropped(end + 1);
        if (byte == ESC) {
            if (end + 1 == bytes.size())
                return unfinished_at(decoder, bytes, end, end + 1, more_may_come);
            return byte_at(bytes, end + 1) == '\\' ? dropped(end + 2) : dropped(end);
        }
    }
    if (bytes.size() >= LONGEST_SEQUENCE) {
        decoder.discarding = Discarding::control_string;
        return dropped(bytes.size());
    }
    return unfinished_at(decoder, bytes, bytes.size(), bytes.size(), more_may_come);
}

// How far the held bytes go on with what is being thrown away, and whether
// it ended there.
struct DiscardedRun {
    std::size_t length = 0;
    bool ended = false;
};

DiscardedRun rest_of_control_sequence(std::string_view bytes)
{
    DiscardedRun run;
    while (run.length < bytes.size() && in_sequence_body(byte_at(bytes, run.length)))
        ++run.length;
    if (run.length < bytes.size()) {
        run.ended = true;
        if (is_final_byte(byte_at(bytes, run.length)))
            ++run.length;
    }
    return run;
}

DiscardedRun rest_of_control_string(std::string_view bytes, TypedCharacters characters, bool more_may_come)
{
    DiscardedRun run;
    for (; run.length < bytes.size(); ++run.length) {
        unsigned char byte = byte_at(bytes, run.length);
        if (ends_control_string(byte, characters))
            return {run.length + 1, true};
        if (byte == ESC) {
            // The byte after it tells a string terminator from the start of
            // something new; with none to come, the Esc ends the string.
            if (run.length + 1 == bytes.size())
                return more_may_come ? run : DiscardedRun{run.length + 1, true};
            return {run.length + (byte_at(bytes, run.length + 1) == '\\' ? 2 : 0), true};
        }
    }
    return run;
}

// A quiet gap ends the run too: a terminal sends a sequence at once.
DecodedInput go_on_discarding(KeyDecoder& decoder, std::string_view bytes, bool more_may_come)
{
    DiscardedRun run = decoder.discarding == Discarding::control_sequence
                           ? rest_of_control_sequence(bytes)
                           : rest_of_control_string(bytes, decoder.characters, more_may_come);
    if (run.length == bytes.size() && !more_may_come)
        run.ended = true;
    if (run.ended)
        decoder.discarding = Discarding::nothing;
    if (run.length > 0)
        return dropped(run.length);
    return run.ended ? decode_first(decoder, bytes, more_may_come) : incomplete();
}

bool starts_control_string(unsigned char byte) { return byte == 'P' || byte == ']' || byte == 'X' || byte == '^' || byte == '_'; }

// The longest known sequence that the bytes start with, and whether a longer
// one could still follow from them.
struct KnownMatch {
    const KnownSequence* sequence = nullptr;
    bool longer_possible = false;
};

KnownMatch match_known(std::string_view bytes, const std::vector<KnownSequence>& known)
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

// Whether bytes, an Esc and at least one more, begin a whole sequence rather
// than a lone Esc or an Alt key.
bool starts_sequence_after_escape(const KeyDecoder& decoder, std::string_view bytes)
{
    unsigned char second = byte_at(bytes, 1);
    if (second == '[' || second == 'O' || starts_control_string(second) || within(second, 0x20, 0x2F))
        return true;
    KnownMatch match = match_known(bytes, decoder.known);
    return match.sequence != nullptr || match.longer_possible;
}

// Esc and then a whole sequence is what urxvt and others send for Alt with
// a key that has one: a key the PC's BIOS would give without a character,
// dropped whole as Alt with a character is.
DecodedInput escape_before_escape(KeyDecoder& decoder, std::string_view bytes, bool more_may_come)
{
    std::string_view rest = bytes.substr(1);
    if (rest.size() == 1)
        return more_may_come ? incomplete() : key(pc_key_of(TerminalKey::escape), 1);
    if (!starts_sequence_after_escape(decoder, rest))
        return key(pc_key_of(TerminalKey::escape), 1);
    DecodedInput sequence = decode_first(decoder, rest, more_may_come);
    if (sequence.kind == DecodedKind::incomplete)
        return incomplete();
    return dropped(1 + sequence.length);
}

DecodedInput escape_sequence(KeyDecoder& decoder, std::string_view bytes, bool more_may_come)
{
    if (bytes.size() == 1)
        return more_may_come ? incomplete() : key(pc_key_of(TerminalKey::escape), 1);
    unsigned char second = byte_at(bytes, 1);
    if (second == '[' || second == 'O')
        return control_sequence(decoder, bytes, 2, second == '[', more_may_come);
    if (starts_control_string(second))
        return control_string(decoder, bytes, 2, more_may_come);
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
    if (second == ESC)
        return escape_before_escape(decoder, bytes, more_may_come);
    // Esc before a control character or a character beyond ASCII: the Esc
    // key, typed on its own.
    return key(pc_key_of(TerminalKey::escape), 1);
}

std::optional<DecodedInput> eight_bit_sequence(KeyDecoder& decoder, std::string_view bytes, bool more_may_come)
{
    switch (byte_at(bytes, 0)) {
    case C1_CSI:
    case C1_SS3:
        return control_sequence(decoder, bytes, 1, byte_at(bytes, 0) == C1_CSI, more_may_come);
    case C1_DCS:
    case C1_SOS:
    case C1_OSC:
    case C1_PM:
    case C1_APC:
        return control_string(decoder, bytes, 1, more_may_come);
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

// The first piece of bytes (never empty), nothing being thrown away.
DecodedInput decode_first(KeyDecoder& decoder, std::string_view bytes, bool more_may_come)
{
    KnownMatch match = match_known(bytes, decoder.known);
    if (match.longer_possible && more_may_come)
        return incomplete();
    if (match.sequence != nullptr)
        return key(match.sequence->stroke, match.sequence->bytes.size());
    unsigned char first = byte_at(bytes, 0);
    if (first == ESC)
        return escape_sequence(decoder, bytes, more_may_come);
    if (std::optional<DecodedInput> sequence = eight_bit_sequence(decoder, bytes, more_may_come))
        return *sequence;
    if (first < 0x80)
        return character(first, 1);
    return decoder.characters == TypedCharacters::utf8 ? utf8_character(bytes, more_may_come)
                                                       : locale_character(bytes, more_may_come);
}

} // namespace

void add_typed_bytes(KeyDecoder& decoder, std::string_view bytes) { decoder.held.append(bytes); }

DecodedInput next_typed_input(KeyDecoder& decoder, bool more_may_come)
{
    if (decoder.held.empty()) {
        if (!more_may_come)
            decoder.discarding = Discarding::nothing;
        decoder.scanned = 0;
        return incomplete();
    }
    DecodedInput decoded = decoder.discarding != Discarding::nothing
                               ? go_on_discarding(decoder, decoder.held, more_may_come)
                               : decode_first(decoder, decoder.held, more_may_come);
    if (decoded.kind != DecodedKind::incomplete)
        decoder.scanned = 0;
    decoder.held.erase(0, decoded.length);
    return decoded;
}

int typed_input_wait_ms(const KeyDecoder& decoder)
{
    if (decoder.discarding == Discarding::nothing) {
        if (decoder.held.empty())
            return -1;
        if (decoder.held == "\x1b")
            return TERMINAL_ESCAPE_DELAY_MS;
    }
    return TERMINAL_SEQUENCE_DELAY_MS;
}

} // namespace kartovia
