#include "terminal/key_decoder.hpp"
#include "terminal/pc_keys.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

// The sequences of an xterm-like terminal in its keypad mode.
const std::vector<KnownSequence> KNOWN{
    {"\x1bOA", pc_key_of(TerminalKey::up)},
    {"\x1bOB", pc_key_of(TerminalKey::down)},
    {"\x1b[5~", pc_key_of(TerminalKey::page_up)},
    {"\x1bOP", pc_key_of(TerminalKey::f1)},
    {"\x1b[21~", pc_key_of(TerminalKey::f10)},
};

// Everything the bytes hold, as a script of what was made of them: each key
// as its character and scan code, each dropped piece as "-" and its length.
std::string decoded_whole(std::string bytes, TypedCharacters characters = TypedCharacters::utf8)
{
    std::string script;
    while (!bytes.empty()) {
        DecodedInput decoded = decode_terminal_input(bytes, KNOWN, characters, true);
        if (decoded.kind == DecodedKind::incomplete)
            decoded = decode_terminal_input(bytes, KNOWN, characters, false);
        if (decoded.kind == DecodedKind::incomplete || decoded.length == 0 || decoded.length > bytes.size())
            return script + " stuck";
        if (!script.empty())
            script += ' ';
        if (decoded.kind == DecodedKind::key)
            script += std::to_string(decoded.stroke.character) + "/" + std::to_string(decoded.stroke.scan_code);
        else
            script += "-" + std::to_string(decoded.length);
        bytes.erase(0, decoded.length);
    }
    return script;
}

const std::string UP = "0/72";
const std::string DOWN = "0/80";
const std::string ESC = "27/1";

TEST(KeyDecoderTest, KnownSequencesCharactersAndALoneEscAreKeys)
{
    struct Case {
        std::string bytes;
        std::string keys;
    };
    const std::vector<Case> cases{
        {"\x1bOA", UP},
        {"\x1bOB\x1bOA", DOWN + " " + UP},
        {"\x1b[5~", "0/73"},
        {"\x1b[21~", "0/68"},
        {"a\r", "97/30 13/28"},
        {"\x7f", "8/14"},
        {"\xc3\xa9", "130/0"},        // é, code 0x82
        {"\xe2\x98\xba", "1/0"},      // the face of code 1
        {"\x1b", ESC},                // alone, with nothing after it
        {"\x1b\x1bOA", ESC + " " + UP},
        {"\x1b\r", ESC + " 13/28"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decoded_whole(c.bytes), c.keys) << c.keys;
}

TEST(KeyDecoderTest, UnknownSequencesAndTheTerminalsRepliesAreDroppedWhole)
{
    struct Case {
        std::string bytes;
        std::string script;
        const char* what;
    };
    const std::vector<Case> cases{
        {"\x1b[25~" "\x1bOB", "-5 " + DOWN, "F13"},
        {"\x1b[200~ab\x1b[201~", "-6 97/30 98/48 -6", "a bracketed paste"},
        {"\x1b[<0;10;5M\x1b[<0;10;5m", "-10 -10", "an SGR mouse report, pressed and released"},
        {"\x1b[?64;1;2;6;22c", "-15", "the reply to a device attributes request"},
        {"\x1b[24;80R", "-8", "a cursor position report"},
        {"\x1b]11;rgb:0000/0000/0000\x1b\\", "-25", "a colour reply ended by ST"},
        {"\x1b]10;rgb:ffff/ffff/ffff\x07", "-24", "a colour reply ended by BEL"},
        {"\x1bP1$r0m\x1b\\" "\x1bOA", "-9 " + UP, "a status string reply"},
        {"\x1b[1;5A", "-6", "Ctrl+Up, which the PC keyboard lacks"},
        {"\x1bOQ", "-3", "F2 of another description"},
        {"\x1bx", "-2", "Alt+x"},
        {"\x1b(B", "-3", "a character set choice"},
        {"\x9b" "64;1c", "-6", "a reply with an 8-bit CSI"},
        {"\x1b[12\x1bOA", "-4 " + UP, "a sequence broken off by the next one"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decoded_whole(c.bytes), c.script) << c.what;
}

TEST(KeyDecoderTest, BytesThatStartNoCharacterAreDroppedAndTheNextKeysSurvive)
{
    struct Case {
        std::string bytes;
        std::string script;
        const char* what;
    };
    const std::vector<Case> cases{
        {"\xe9j", "-1 106/36", "a Latin-1 e acute"},
        {"\xe9\x1bOB", "-1 " + DOWN, "a Latin-1 byte before an arrow"},
        {"\xff\xfe" "a", "-1 -1 97/30", "bytes that UTF-8 never uses"},
        {"\x80\xbf", "-1 -1", "lone continuation bytes"},
        {"\xc0\xaf", "-1 -1", "an overlong slash"},
        {"\xed\xa0\x80", "-1 -1 -1", "a surrogate"},
        {"\xe2\x94", "-2", "a character cut short, once nothing more comes"},
        {"\xe2\x94" "a", "-1 -1 97/30", "a character broken off by the next key"},
        {"\xe2\x82\xac", "-3", "the euro sign, which the code page lacks"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decoded_whole(c.bytes), c.script) << c.what;
}

TEST(KeyDecoderTest, ABeginningIsUndecidedWhileMoreMayComeAndDecidedWhenNoneWill)
{
    for (std::string begun : {"\x1b", "\x1bO", "\x1b[", "\x1b[2", "\x1b]11;rgb", "\x1b]11;rgb\x1b", "\xe2",
                              "\xe2\x94", "\xf0\x9f\x98", "\x9b" "6"}) {
        SCOPED_TRACE(begun);
        DecodedInput waiting = decode_terminal_input(begun, KNOWN, TypedCharacters::utf8, true);
        EXPECT_EQ(waiting.kind, DecodedKind::incomplete);
        DecodedInput decided = decode_terminal_input(begun, KNOWN, TypedCharacters::utf8, false);
        EXPECT_NE(decided.kind, DecodedKind::incomplete);
        EXPECT_GE(decided.length, 1u);
        EXPECT_LE(decided.length, begun.size());
        EXPECT_EQ(decided.kind == DecodedKind::key, begun == "\x1b") << "only a lone Esc is a key";
    }
}

TEST(KeyDecoderTest, AReplyThatNeverEndsIsDroppedAtTheLongestSequence)
{
    std::string endless = "\x1bP" + std::string(LONGEST_SEQUENCE + 100, 'x');
    DecodedInput decoded = decode_terminal_input(endless, KNOWN, TypedCharacters::utf8, true);
    EXPECT_EQ(decoded.kind, DecodedKind::dropped);
    EXPECT_EQ(decoded.length, LONGEST_SEQUENCE);
}

// In the C locale's character set only ASCII is a character.
TEST(KeyDecoderTest, OutsideUtf8TheLocalesSetDecidesAndEightBitRepliesAreDropped)
{
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    EXPECT_EQ(decoded_whole("a\xe9" "b", TypedCharacters::locale).substr(0, 5), "97/30");
    EXPECT_EQ(decoded_whole("\x9b" "?64;1c" "\x1bOA", TypedCharacters::locale), "-7 " + UP);
    EXPECT_EQ(decoded_whole("\x90" "1$r0m\x9c" "a", TypedCharacters::locale), "-7 97/30");
    std::string script = decoded_whole("\xe9\xe9" "b", TypedCharacters::locale);
    EXPECT_TRUE(script.ends_with("98/48")) << script;
}

} // namespace
