#include "terminal/key_decoder.hpp"
#include "terminal/pc_keys.hpp"
#include "terminal/terminal_constants.hpp"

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

KeyDecoder decoder_for(TypedCharacters characters = TypedCharacters::utf8)
{
    KeyDecoder decoder;
    decoder.known = KNOWN;
    decoder.characters = characters;
    return decoder;
}

std::string mouse_text(const MouseReport& mouse)
{
    return "mouse " + std::to_string(mouse.button) + " at " + std::to_string(mouse.row) + "," +
           std::to_string(mouse.column) + (mouse.released ? " released" : "");
}

// What was made of the held bytes so far, as a script: each key as its
// character and scan code, each mouse report as its button and cell, each
// dropped piece as "-" and its length. Each piece is decided once nothing
// more is to come, as after a quiet gap.
void take_apart(KeyDecoder& decoder, std::string& script)
{
    while (!decoder.held.empty()) {
        std::size_t held = decoder.held.size();
        DecodedInput decoded = next_typed_input(decoder, true);
        if (decoded.kind == DecodedKind::incomplete)
            decoded = next_typed_input(decoder, false);
        if (decoded.kind == DecodedKind::incomplete || decoded.length == 0 || decoded.length > held) {
            script += " stuck";
            return;
        }
        if (!script.empty())
            script += ' ';
        if (decoded.kind == DecodedKind::key)
            script += std::to_string(decoded.stroke.character) + "/" + std::to_string(decoded.stroke.scan_code);
        else if (decoded.kind == DecodedKind::mouse)
            script += mouse_text(decoded.mouse);
        else
            script += "-" + std::to_string(decoded.length);
    }
}

// Everything the bytes hold, given all at once.
std::string decoded_whole(std::string bytes, TypedCharacters characters = TypedCharacters::utf8)
{
    KeyDecoder decoder = decoder_for(characters);
    add_typed_bytes(decoder, bytes);
    std::string script;
    take_apart(decoder, script);
    return script;
}

// The keys that come of bytes read as the presenter reads them: in chunks,
// each piece decided as soon as the bytes held decide it, and decided with
// nothing more to come only once all have come. Dropped pieces are left out.
std::string keys_read_in_chunks(const std::string& bytes, std::size_t chunk)
{
    KeyDecoder decoder = decoder_for();
    std::string keys;
    for (std::size_t at = 0;; at += chunk) {
        bool last = at >= bytes.size();
        if (!last)
            add_typed_bytes(decoder, std::string_view(bytes).substr(at, chunk));
        for (;;) {
            DecodedInput decoded = next_typed_input(decoder, !last);
            if (decoded.kind == DecodedKind::incomplete)
                break;
            if (decoded.kind == DecodedKind::key)
                keys += (keys.empty() ? "" : " ") + std::to_string(decoded.stroke.character) + "/" +
                        std::to_string(decoded.stroke.scan_code);
        }
        if (last)
            return keys;
    }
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
        {"\x1b\r", ESC + " 13/28"},
        {"\x1b\x1b", ESC + " " + ESC}, // Esc twice, with nothing after
        {"\x1b\x1bx", ESC + " -2"},     // Esc, then Alt+x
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
        {"\x1b[1!2q" "a", "-6 97/30", "a parameter after an intermediate, still one sequence"},
        {"\x1b\x1b[A", "-4", "Alt+Up as urxvt sends it"},
        {"\x1b\x1bOA" "\x1bOB", "-4 " + DOWN, "Alt with a key the type names"},
        {"\x1b\x1b[1;5A", "-7", "Alt+Ctrl+Up"},
        {"\x1b\x1b]11;?\x07" "a", "-8 97/30", "Esc before a control string"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decoded_whole(c.bytes), c.script) << c.what;
}

// The column and row from 0; in the older form each byte is 32 above the
// number counted from 1, whatever byte that makes.
TEST(KeyDecoderTest, MouseReportsInEitherFormAreTakenWhole)
{
    struct Case {
        std::string bytes;
        std::string script;
        const char* what;
    };
    const std::vector<Case> cases{
        {"\x1b[<0;10;5M", "mouse 0 at 4,9", "a press of the left button"},
        {"\x1b[<0;10;5m", "mouse 0 at 4,9 released", "its release"},
        {"\x1b[<64;1;1M" "a", "mouse 64 at 0,0 97/30", "the wheel up in the top left cell, then a key"},
        {"\x1b[<65;80;25M", "mouse 65 at 24,79", "the wheel down in the bottom right cell"},
        {"\x1b[<18;300;2M", "mouse 18 at 1,299", "Ctrl with the right button, far to the right"},
        {"\x1b[<0;" + std::string(40, '9') + ";0005M", "mouse 0 at 4,65534", "a column too large to count"},
        {"\x9b<0;10;5M", "mouse 0 at 4,9", "with an 8-bit CSI"},
        {"\x1b[M *%", "mouse 0 at 4,9", "the older form's press"},
        {"\x1b[M#*%", "mouse 3 at 4,9 released", "the older form's release"},
        {"\x1b[M`!!", "mouse 64 at 0,0", "the older form's wheel"},
        {"\x1b[M \xff\x1b", "mouse 0 at -6,222", "the older form's bytes beyond ASCII and an Esc among them"},
        {"\x1b[M *", "-5", "the older form cut short, once nothing more comes"},
        {"\x1b\x1b[<0;10;5M", "-11", "Alt with a press"},
        {"\x1b[<0;10M", "-8", "two numbers"},
        {"\x1b[<0;;5M", "-8", "an empty number"},
        {"\x1b[<0;10;5;1M", "-12", "four numbers"},
        {"\x1b[0;10;5M", "-9", "no marker"},
        {"\x1bOM", "-3", "Esc O M, a keypad key and no report"},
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
                              "\xe2\x94", "\xf0\x9f\x98", "\x9b" "6", "\x1b\x1b", "\x1b\x1b["}) {
        SCOPED_TRACE(begun);
        KeyDecoder decoder = decoder_for();
        add_typed_bytes(decoder, begun);
        EXPECT_NE(typed_input_wait_ms(decoder), -1) << "the next bytes are waited for";
        DecodedInput waiting = next_typed_input(decoder, true);
        EXPECT_EQ(waiting.kind, DecodedKind::incomplete);
        EXPECT_EQ(decoder.held, begun) << "nothing is taken while undecided";
        DecodedInput decided = next_typed_input(decoder, false);
        EXPECT_NE(decided.kind, DecodedKind::incomplete);
        EXPECT_GE(decided.length, 1u);
        EXPECT_LE(decided.length, begun.size());
        EXPECT_EQ(decided.kind == DecodedKind::key, begun == "\x1b" || begun == "\x1b\x1b")
            << "only a lone Esc is a key";
    }
}

TEST(KeyDecoderTest, ALoneEscIsWaitedOnBrieflyAndNothingHeldIsWaitedOnForAsLongAsItTakes)
{
    KeyDecoder decoder = decoder_for();
    EXPECT_EQ(typed_input_wait_ms(decoder), -1);
    add_typed_bytes(decoder, "\x1b");
    EXPECT_EQ(typed_input_wait_ms(decoder), TERMINAL_ESCAPE_DELAY_MS);
    add_typed_bytes(decoder, "[");
    EXPECT_EQ(typed_input_wait_ms(decoder), TERMINAL_SEQUENCE_DELAY_MS);
}

// A sequence or string that runs past what the decoder holds is thrown away
// to its end however it is read, and the keys after it are keys again.
TEST(KeyDecoderTest, ASequenceOrStringLongerThanTheDecoderHoldsGivesNoKeyFromItsInside)
{
    struct Case {
        std::string bytes;
        const char* what;
    };
    const std::string many_parameters = std::string(5000, '1');
    const std::string base64 = [] {
        std::string text;
        for (int i = 0; i < 4400; ++i)
            text += "QUJD"[i % 4];
        return text;
    }();
    const std::vector<Case> cases{
        {"\x1b[" + many_parameters + "A", "a control sequence of 5,000 parameter bytes"},
        {"\x1b[?" + many_parameters + ";1 q", "its intermediate byte past the limit"},
        {"\x1b]52;c;" + base64 + "\x07", "a clipboard reply ended by BEL"},
        {"\x1bP1$r" + base64 + "\x1b\\", "a status reply ended by ST"},
        {"\x1b_" + base64 + "\x1b\\", "an application program command"},
        {"\x1b\x1b[" + many_parameters + "B", "Alt with a long sequence"},
        {"\x9b" + many_parameters + "c", "an 8-bit control sequence"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::size_t chunk : {std::size_t{1}, std::size_t{256}, std::size_t{4095}, c.bytes.size()}) {
            EXPECT_EQ(keys_read_in_chunks(c.bytes + "x" + "\x1bOA", chunk), "120/45 " + UP) << "chunks of " << chunk;
            EXPECT_EQ(keys_read_in_chunks(c.bytes, chunk), "") << "chunks of " << chunk;
        }
    }
}

TEST(KeyDecoderTest, ThrowingAwayEndsAtAQuietGapOrAtAByteNoSequenceHolds)
{
    // Cut short by a quiet gap: the next bytes are keys.
    KeyDecoder decoder = decoder_for();
    add_typed_bytes(decoder, "\x1b]52;c;" + std::string(LONGEST_SEQUENCE, 'Q'));
    std::string script;
    take_apart(decoder, script);
    EXPECT_EQ(decoder.discarding, Discarding::control_string);
    EXPECT_EQ(typed_input_wait_ms(decoder), TERMINAL_SEQUENCE_DELAY_MS);
    EXPECT_EQ(next_typed_input(decoder, false).kind, DecodedKind::incomplete);
    EXPECT_EQ(decoder.discarding, Discarding::nothing) << "a quiet gap ends it";
    add_typed_bytes(decoder, "ab");
    script.clear();
    take_apart(decoder, script);
    EXPECT_EQ(script, "97/30 98/48");

    // A long control sequence broken off by Esc: what the Esc starts is read afresh.
    EXPECT_EQ(keys_read_in_chunks("\x1b[" + std::string(5000, ';') + "\x1bOB", 256), DOWN);
    // A long string's Esc that starts no terminator ends it; ST split over two reads still ends it.
    EXPECT_EQ(keys_read_in_chunks("\x1bP" + std::string(5000, 'z') + "\x1bOB", 256), DOWN);
    std::string split = "\x1bP" + std::string(20 * 256 - 3, 'z') + "\x1b"; // the Esc ends a chunk
    EXPECT_EQ(keys_read_in_chunks(split + "\\" + "q", 256), "113/16");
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
