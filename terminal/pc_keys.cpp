/*
 * Turns terminal keys, typed characters and script names into PC key strokes, and the script's
 * pointer names into pointer events. Two constant tables drive it: one ties each named key to its
 * stroke and its script name, the other gives the scan code of each printable ASCII character.
 * Script input goes through pc_input_named, which tries the pointer forms first and then
 * pc_key_named; that looks for a name and hands a single character on to pc_key_of_character. No
 * state is kept between calls.
 */
#include "kartovia/terminal/pc_keys.hpp"

#include "kartovia/platform/code_page_437.hpp"
#include "kartovia/platform/scan_codes.hpp"
#include "kartovia/platform/text_screen.hpp"
#include "kartovia/platform/utf8.hpp"

#include <array>
#include <cctype>
#include <string>

namespace kartovia {

namespace {

constexpr std::uint8_t NO_CHARACTER = 0;
constexpr char32_t CONTROL_BACKSPACE = 8;
constexpr char32_t CONTROL_TAB = 9;
constexpr char32_t CONTROL_ENTER = 13;
constexpr char32_t CONTROL_ESCAPE = 27;
constexpr char32_t DELETE_CHARACTER = 127;
// Ctrl with the key of character c gives c - 64 (Ctrl+A is 1).
constexpr char32_t CONTROL_OFFSET = 64;

struct NamedKey {
    TerminalKey key;
    KeyStroke stroke;
    std::string_view name;
};

// pc_key_of searches this table by key and pc_key_named by name, so a new TerminalKey needs a row
// here or it yields character 0 with scan code 0. The size must match the rows: a spare entry
// would have an empty name, which an empty script name would match.
constexpr std::array<NamedKey, 24> NAMED_KEYS{{
    {TerminalKey::enter, {'\r', SCAN_CODE_ENTER}, "Enter"},
    {TerminalKey::escape, {'\x1B', SCAN_CODE_ESC}, "Esc"},
    {TerminalKey::backspace, {'\b', SCAN_CODE_BACKSPACE}, "Backspace"},
    {TerminalKey::tab, {'\t', SCAN_CODE_TAB}, "Tab"},
    {TerminalKey::up, {NO_CHARACTER, SCAN_CODE_UP}, "Up"},
    {TerminalKey::down, {NO_CHARACTER, SCAN_CODE_DOWN}, "Down"},
    {TerminalKey::left, {NO_CHARACTER, SCAN_CODE_LEFT}, "Left"},
    {TerminalKey::right, {NO_CHARACTER, SCAN_CODE_RIGHT}, "Right"},
    {TerminalKey::home, {NO_CHARACTER, SCAN_CODE_HOME}, "Home"},
    {TerminalKey::end, {NO_CHARACTER, SCAN_CODE_END}, "End"},
    {TerminalKey::page_up, {NO_CHARACTER, SCAN_CODE_PAGE_UP}, "PgUp"},
    {TerminalKey::page_down, {NO_CHARACTER, SCAN_CODE_PAGE_DOWN}, "PgDn"},
    {TerminalKey::insert, {NO_CHARACTER, SCAN_CODE_INSERT}, "Insert"},
    {TerminalKey::delete_key, {NO_CHARACTER, SCAN_CODE_DELETE}, "Delete"},
    {TerminalKey::f1, {NO_CHARACTER, SCAN_CODE_F1}, "F1"},
    {TerminalKey::f2, {NO_CHARACTER, SCAN_CODE_F2}, "F2"},
    {TerminalKey::f3, {NO_CHARACTER, SCAN_CODE_F3}, "F3"},
    {TerminalKey::f4, {NO_CHARACTER, SCAN_CODE_F4}, "F4"},
    {TerminalKey::f5, {NO_CHARACTER, SCAN_CODE_F5}, "F5"},
    {TerminalKey::f6, {NO_CHARACTER, SCAN_CODE_F6}, "F6"},
    {TerminalKey::f7, {NO_CHARACTER, SCAN_CODE_F7}, "F7"},
    {TerminalKey::f8, {NO_CHARACTER, SCAN_CODE_F8}, "F8"},
    {TerminalKey::f9, {NO_CHARACTER, SCAN_CODE_F9}, "F9"},
    {TerminalKey::f10, {NO_CHARACTER, SCAN_CODE_F10}, "F10"},
}};

// Scan codes of the printable ASCII characters 32-126 on the US layout; a
// shifted character shares its key's code with the unshifted one.
constexpr std::array<std::uint8_t, 95> PRINTABLE_SCAN_CODES{
    // space ! " # $ % & ' ( ) * + , - . /
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,
    // 0 1 2 3 4 5 6 7 8 9 : ; < = > ?
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,
    // @ A B C D E F G H I J K L M N O
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    // P Q R S T U V W X Y Z [ \ ] ^ _
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,
    // ` a b c d e f g h i j k l m n o
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    // p q r s t u v w x y z { | } ~
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,
};

constexpr char32_t FIRST_PRINTABLE = 32;
constexpr char32_t LAST_PRINTABLE = 126;

// The character must be within 32 to 126, as the index is not checked: 'A' is 65, so entry 33,
// scan code 0x1E.
std::uint8_t scan_code_of_printable(char32_t character)
{
    return PRINTABLE_SCAN_CODES[character - FIRST_PRINTABLE];
}

bool same_name(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values other than EOF, and the bytes of a UTF-8 name
        // may be negative as plain char, hence the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// A cell number of a script: decimal digits only, up to last.
std::optional<std::uint8_t> cell_number(std::string_view digits, int last)
{
    // Two digits at most keep the number within 99, so neither the sum nor the cast to a byte can
    // overflow; a leading zero, as in "07", is accepted.
    if (digits.empty() || digits.size() > 2)
        return std::nullopt;
    int number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + (c - '0');
    }
    if (number > last)
        return std::nullopt;
    return static_cast<std::uint8_t>(number);
}

constexpr std::string_view CLICK_PREFIX = "Click@";

// For "Click@12:40" the cell part is "12:40", split at its first colon into row 12 and column 40.
// A second colon ends up in the column part, where cell_number refuses it.
std::optional<PointerEvent> click_named(std::string_view name)
{
    if (name.size() <= CLICK_PREFIX.size() || !same_name(name.substr(0, CLICK_PREFIX.size()), CLICK_PREFIX))
        return std::nullopt;
    std::string_view cell = name.substr(CLICK_PREFIX.size());
    std::size_t colon = cell.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    std::optional<std::uint8_t> row = cell_number(cell.substr(0, colon), TEXT_SCREEN_LAST_ROW);
    std::optional<std::uint8_t> column = cell_number(cell.substr(colon + 1), TEXT_SCREEN_LAST_COLUMN);
    if (!row || !column)
        return std::nullopt;
    return PointerEvent{PointerAction::press, *row, *column};
}

} // namespace

KeyStroke pc_key_of(TerminalKey key)
{
    for (const NamedKey& named : NAMED_KEYS) {
        if (named.key == key)
            return named.stroke;
    }
    return {NO_CHARACTER, 0};
}

std::optional<KeyStroke> pc_key_of_character(char32_t character)
{
    // These codes must be picked out before the ranges below: 13 would otherwise come out as
    // Ctrl+M, with the scan code of M (0x32), instead of Enter.
    switch (character) {
    case CONTROL_ENTER:
        return pc_key_of(TerminalKey::enter);
    case CONTROL_ESCAPE:
        return pc_key_of(TerminalKey::escape);
    case CONTROL_BACKSPACE:
    case DELETE_CHARACTER:
        return pc_key_of(TerminalKey::backspace);
    case CONTROL_TAB:
        return pc_key_of(TerminalKey::tab);
    default:
        break;
    }
    if (character >= FIRST_PRINTABLE && character <= LAST_PRINTABLE)
        return KeyStroke{static_cast<std::uint8_t>(character), scan_code_of_printable(character)};
    if (character < FIRST_PRINTABLE) {
        // Ctrl with a key: Ctrl+@ comes out as character 0 and the scan code
        // of the 2 key, which read_key takes for an extended key, as on the PC.
        char32_t key_character = character + CONTROL_OFFSET;
        // Codes 0 to 31 become 64 to 95 here, which stays inside the scan code table: Ctrl+A is 1,
        // looked up as 65, 'A', and gives 0x1E.
        return KeyStroke{static_cast<std::uint8_t>(character), scan_code_of_printable(key_character)};
    }
    std::optional<std::uint8_t> code = cp437_code_of(character);
    if (!code)
        return std::nullopt;
    return KeyStroke{*code, 0};
}

std::optional<KeyStroke> pc_key_named(std::string_view name)
{
    if (same_name(name, "Space"))
        return pc_key_of_character(' ');
    if (same_name(name, "Comma"))
        return pc_key_of_character(',');
    for (const NamedKey& named : NAMED_KEYS) {
        if (same_name(name, named.name))
            return named.stroke;
    }
    std::optional<DecodedCodePoint> decoded = utf8_decode_first(name);
    // The one character must fill the whole name: "ab" decodes to 'a' with length 1 against size 2
    // and is refused. Unlike the names above, a single character keeps its case, so "a" and "A"
    // give different characters with the same scan code.
    if (!decoded || decoded->length != name.size())
        return std::nullopt;
    return pc_key_of_character(decoded->code_point);
}

std::optional<KeyOrPointer> pc_input_named(std::string_view name)
{
    // A wheel step carries no position from the script; its row and column are just set to 0.
    if (same_name(name, "WheelUp"))
        return KeyOrPointer{{}, PointerEvent{PointerAction::wheel_up, 0, 0}};
    if (same_name(name, "WheelDown"))
        return KeyOrPointer{{}, PointerEvent{PointerAction::wheel_down, 0, 0}};
    if (std::optional<PointerEvent> click = click_named(name))
        return KeyOrPointer{{}, click};
    // A malformed click such as "Click@25:0" also gets here, and is refused because it is neither
    // a key's name nor a single character.
    if (std::optional<KeyStroke> key = pc_key_named(name))
        return KeyOrPointer{*key, std::nullopt};
    return std::nullopt;
}

} // namespace kartovia
