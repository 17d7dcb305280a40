/*
 * Checks how key names and typed characters become PC keystrokes, each a character byte paired
 * with a scan code. Names go through pc_key_named and single code points through
 * pc_key_of_character, and both return an optional that is empty when there is no such key. The
 * results go to expect_key, which compares both halves, while unknown input is checked for an
 * empty result directly. The tables hold the expected values, so a change to the mapping has to be
 * matched there.
 */
#include "kartovia/terminal/pc_keys.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kartovia {

namespace {

std::string describe(const std::optional<KeyStroke>& key)
{
    if (!key)
        return "no key";
    // std::to_string turns the bytes into decimal numbers; streamed directly, a std::uint8_t would
    // print as a raw character, unreadable for codes such as 0 or 27.
    return "character " + std::to_string(key->character) + ", scan code " + std::to_string(key->scan_code);
}

void expect_key(const std::optional<KeyStroke>& key, std::uint8_t character, std::uint8_t scan_code,
                const std::string& what)
{
    // A failed ASSERT returns from this helper, so the lines below never read an empty optional.
    // It does not end the calling test, whose loop goes on to its next case.
    ASSERT_TRUE(key.has_value()) << what;
    EXPECT_EQ(key->character, character) << what << ": " << describe(key);
    EXPECT_EQ(key->scan_code, scan_code) << what << ": " << describe(key);
}

struct NamedCase {
    const char* name;
    // Zero for keys that type no character, such as the arrows and F1; the scan code alone then
    // tells them apart.
    std::uint8_t character;
    std::uint8_t scan_code;
};

// The PC keyboard's codes for the keys a script or a terminal names.
const std::vector<NamedCase> NAMED_KEYS{
    {"Enter", 13, 0x1C},  {"Esc", 27, 0x01},    {"Backspace", 8, 0x0E}, {"Tab", 9, 0x0F},
    {"Space", 32, 0x39},  {"Comma", ',', 0x33}, {"Up", 0, 0x48},        {"Down", 0, 0x50},
    {"Left", 0, 0x4B},    {"Right", 0, 0x4D},   {"Home", 0, 0x47},      {"End", 0, 0x4F},
    {"PgUp", 0, 0x49},    {"PgDn", 0, 0x51},    {"Insert", 0, 0x52},    {"Delete", 0, 0x53},
    {"F1", 0, 0x3B},      {"F2", 0, 0x3C},      {"F3", 0, 0x3D},        {"F4", 0, 0x3E},
    {"F5", 0, 0x3F},      {"F6", 0, 0x40},      {"F7", 0, 0x41},        {"F8", 0, 0x42},
    {"F9", 0, 0x43},      {"F10", 0, 0x44},
};

TEST(PcKeysTest, NamedKeysGiveThePcCharacterAndScanCode)
{
    for (const NamedCase& c : NAMED_KEYS)
        expect_key(pc_key_named(c.name), c.character, c.scan_code, c.name);
}

TEST(PcKeysTest, NamesAreReadInEitherCaseAndUnknownOnesGiveNothing)
{
    expect_key(pc_key_named("enter"), 13, 0x1C, "enter");
    expect_key(pc_key_named("ESC"), 27, 0x01, "ESC");
    expect_key(pc_key_named("pgdn"), 0, 0x51, "pgdn");
    // F0 and F11 lie just outside F1 to F10, "ab" is neither a name nor a single character, and
    // the trailing space in "Enter " must not be trimmed away. "\xC3" is the first byte of a
    // two-byte UTF-8 character with the second one absent.
    for (const char* name : {"", "Foo", "F11", "F0", "ab", "Enter ", "\xC3"})
        EXPECT_FALSE(pc_key_named(name).has_value()) << "\"" << name << "\"";
}

// The rows of a US keyboard, unshifted and shifted, with the scan code of
// each row's first key; the keys of a row have consecutive codes.
struct KeyboardRow {
    const char* unshifted;
    const char* shifted;
    // The key at index i has this code plus i: in the first row '=' is at index 11, so its code is
    // 0x02 + 11 = 0x0D.
    std::uint8_t first_scan_code;
};
const std::vector<KeyboardRow> US_KEYBOARD{
    {"1234567890-=", "!@#$%^&*()_+", 0x02},
    {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B},
};

TEST(PcKeysTest, EveryPrintableCharacterHasTheScanCodeOfItsKey)
{
    int characters_seen = 0;
    for (const KeyboardRow& row : US_KEYBOARD) {
        // Both strings of a row must list the keys in the same order, because a key keeps its scan
        // code when shifted: 'a' and 'A' both expect 0x1E.
        for (const char* keys : {row.unshifted, row.shifted}) {
            for (std::uint8_t i = 0; keys[i] != '\0'; ++i) {
                char typed = keys[i];
                auto scan_code = static_cast<std::uint8_t>(row.first_scan_code + i);
                expect_key(pc_key_of_character(static_cast<char32_t>(typed)), static_cast<std::uint8_t>(typed),
                           scan_code, std::string("typed ") + typed);
                // A one-character string must name the same key as typing that character does.
                expect_key(pc_key_named(std::string(1, typed)), static_cast<std::uint8_t>(typed), scan_code,
                           std::string("named ") + typed);
                ++characters_seen;
            }
        }
    }
    expect_key(pc_key_of_character(U' '), 32, 0x39, "space");
    // The rows hold 12, 12, 12 and 11 keys, which makes 47 keys and 94 characters; the space,
    // checked apart from them, is the 95th, as many as ASCII has from 0x20 to 0x7E.
    EXPECT_EQ(characters_seen + 1, 95) << "the rows hold every printable character";
}

TEST(PcKeysTest, ControlCharactersComeAsTheKeysThatTypeThem)
{
    struct Case {
        char32_t typed;
        std::uint8_t character;
        std::uint8_t scan_code;
        const char* what;
    };
    // Codes 8, 9, 13 and 27 are also Ctrl+H, Ctrl+I, Ctrl+M and Ctrl+[, but must come as the
    // dedicated keys: 8 gives 0x0E, not the 0x23 of the H key. The other Ctrl codes take the scan
    // code of their key in US_KEYBOARD, as J at index 6 gives 0x1E + 6 = 0x24.
    const std::vector<Case> cases{
        {13, 13, 0x1C, "carriage return is Enter"},
        {27, 27, 0x01, "escape is Esc"},
        {8, 8, 0x0E, "backspace"},
        {127, 8, 0x0E, "delete, which terminals send for Backspace"},
        {9, 9, 0x0F, "tab"},
        {1, 1, 0x1E, "Ctrl+A"},
        {26, 26, 0x2C, "Ctrl+Z"},
        {10, 10, 0x24, "line feed is Ctrl+J"},
        {0, 0, 0x03, "Ctrl+@ on the 2 key"},
        {28, 28, 0x2B, "Ctrl+backslash"},
    };
    for (const Case& c : cases)
        expect_key(pc_key_of_character(c.typed), c.character, c.scan_code, c.what);
}

TEST(PcKeysTest, CharactersBeyondAsciiComeAsTheirCodePageCodeWithoutAScanCode)
{
    expect_key(pc_key_of_character(U'\u00E9'), 0x82, 0, "e acute");
    expect_key(pc_key_of_character(U'\u00FF'), 0x98, 0, "y diaeresis");
    expect_key(pc_key_of_character(U'\u2554'), 0xC9, 0, "a box corner");
    expect_key(pc_key_named("é"), 0x82, 0, "a named e acute");
    // A character that the code page does not hold gives no key rather than a substitute.
    EXPECT_FALSE(pc_key_of_character(U'\u20AC').has_value()) << "the euro sign";
    // The scan code of 0 keeps this apart from Ctrl+A, which has the same character 1 but scan
    // code 0x1E. In the same way the house is character 0x7F, while a typed 127 comes as
    // Backspace.
    expect_key(pc_key_of_character(U'\u263A'), 0x01, 0, "the face of code 1, as if typed on the keypad");
    expect_key(pc_key_of_character(U'\u2302'), 0x7F, 0, "the house");
    // The low byte of U+0102 is 2, so cutting the code point down to a byte would wrongly yield a
    // key here.
    EXPECT_FALSE(pc_key_of_character(U'\u0102').has_value()) << "A breve";
}

} // namespace

} // namespace kartovia
