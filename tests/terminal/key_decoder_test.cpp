#include "kartovia/terminal/key_decoder.hpp"
#include "kartovia/terminal/pc_keys.hpp"
#include "kartovia/terminal/terminal_constants.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <utility>
#include <vector>

namespace kartovia {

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

std::string button_text(MouseButton button)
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

std::string mouse_text(const MouseReport& mouse)
{
    return "mouse " + button_text(mouse.button) + (mouse.motion ? " moved" : "") + " at " +
           std::to_string(mouse.row) + "," + std::to_string(mouse.column) + (mouse.released ? " released" : "");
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
        {"\x1b\x1b(B", "-4", "Esc before a character set choice"},
        {"\x1b]11;?\x1bOA", "-6 " + UP, "a string broken off by the next sequence"},
        {"\x1bXhello\x1b\\" "a", "-9 97/30", "a start of string"},
        {"\x1b^note\x07", "-7", "a privacy message"},
        {"\x1b(0", "-3", "a character set choice whose final byte is a digit"},
        {"\x1b$/A", "-4", "a choice of a set of many bytes, its last intermediate byte a slash"},
        {"\x1b" "0", "-2", "Alt+0, the first of the Alt characters"},
        {"\x1b~", "-2", "Alt+~, the last of them"},
        {"\x8f" "A" "a", "-2 97/30", "an 8-bit SS3"},
        {"\x9d" "11;?\x07" "a", "-6 97/30", "an 8-bit operating system command"},
        {"\x98" "x\x07", "-3", "an 8-bit start of string"},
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
        {"\x1b[<0;10;5M", "mouse left at 4,9", "a press of the left button"},
        {"\x1b[<0;10;5m", "mouse left at 4,9 released", "its release"},
        {"\x1b[<64;1;1M" "a", "mouse wheel-up at 0,0 97/30", "the wheel up in the top left cell, then a key"},
        {"\x1b[<65;80;25M", "mouse wheel-down at 24,79", "the wheel down in the bottom right cell"},
        {"\x1b[<18;300;2M", "mouse right at 1,299", "Ctrl with the right button, far to the right"},
        {"\x1b[<0;" + std::string(40, '9') + ";0005M", "mouse left at 4,65534", "a column too large to count"},
        {"\x9b<0;10;5M", "mouse left at 4,9", "with an 8-bit CSI"},
        {"\x1b[<1;2;3M", "mouse middle at 2,1", "the middle button"},
        {"\x1b[<2;2;3m", "mouse right at 2,1 released", "the right button's release"},
        {"\x1b[<32;2;3M", "mouse left moved at 2,1", "a motion with the left button held"},
        {"\x1b[<35;2;3M", "mouse none moved at 2,1", "a motion with none held"},
        {"\x1b[<69;2;3M", "mouse wheel-down at 2,1", "Shift with the wheel down"},
        {"\x1b[<28;2;3M", "mouse left at 2,1", "Shift, Alt and Ctrl with the left button"},
        {"\x1b[<66;2;3M", "mouse other-wheel at 2,1", "the wheel tilted"},
        {"\x1b[<96;2;3M", "mouse wheel-up moved at 2,1", "the wheel with a motion"},
        {"\x1b[<128;2;3M", "mouse other at 2,1", "a button beyond the third"},
        {"\x1b[<65535;2;3M", "mouse other-wheel moved at 2,1", "the largest code"},
        {"\x1b[M *%", "mouse left at 4,9", "the older form's press"},
        {"\x1b[M\x10!!", "mouse other-wheel moved at 0,0", "the older form's button byte below 32"},
        {"\x1b[M#*%", "mouse none at 4,9 released", "the older form's release"},
        {"\x1b[MC*%", "mouse none moved at 4,9", "the older form's motion with no button, which is no release"},
        {"\x1b[M`!!", "mouse wheel-up at 0,0", "the older form's wheel"},
        {"\x1b[M \xff\x1b", "mouse left at -6,222", "the older form's bytes beyond ASCII and an Esc among them"},
        {"\x1b[M *", "-5", "the older form cut short, once nothing more comes"},
        {"\x1b\x1b[<0;10;5M", "-11", "Alt with a press"},
        {"\x1b[<0;10M", "-8", "two numbers"},
        {"\x1b[<0;;5M", "-8", "an empty number"},
        {"\x1b[<0;10;M", "-9", "an empty last number"},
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
    // The lead bytes of UTF-8 include the edges of each length (0xE0 and 0xF0
    // need a second byte above the smallest, lest the character be overlong).
    for (std::string begun : {"\x1b", "\x1bO", "\x1b[", "\x1b[2", "\x1b]11;rgb", "\x1b]11;rgb\x1b", "\xe2",
                              "\xe2\x94", "\xf0\x9f\x98", "\x9b" "6", "\x1b\x1b", "\x1b\x1b[", "\xc3", "\xe0",
                              "\xe0\xa0", "\xf0", "\xf4\x8f\xbf"}) {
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

    // Any other single byte is the start of a character or of something
    // being thrown away, and is waited on as a sequence is.
    KeyDecoder character = decoder_for();
    add_typed_bytes(character, "\xe2");
    EXPECT_EQ(typed_input_wait_ms(character), TERMINAL_SEQUENCE_DELAY_MS);
    KeyDecoder discarding = decoder_for();
    add_typed_bytes(discarding, "\x1bP" + std::string(5000, 'z'));
    while (next_typed_input(discarding, true).kind != DecodedKind::incomplete) {
    }
    add_typed_bytes(discarding, "\x1b");
    EXPECT_EQ(typed_input_wait_ms(discarding), TERMINAL_SEQUENCE_DELAY_MS) << "the Esc may start the terminator";
}

// What stands of an unfinished sequence or string is held while it is
// shorter than 4,096 bytes; at 4,096 it is dropped and the rest thrown away
// as it comes. A whole one of 4,096 bytes is dropped whole.
TEST(KeyDecoderTest, AnUnfinishedSequenceIsHeldBelowTheLimitAndThrownAwayAtIt)
{
    struct Case {
        std::string bytes;
        DecodedKind kind;
        std::size_t length;
        Discarding discarding;
        const char* what;
    };
    const std::vector<Case> cases{
        {"\x1b[" + std::string(4093, '1'), DecodedKind::incomplete, 0, Discarding::nothing, "a sequence of 4,095"},
        {"\x1b[" + std::string(4094, '1'), DecodedKind::dropped, 4096, Discarding::control_sequence,
         "a sequence of 4,096"},
        {"\x1b[" + std::string(4093, '1') + "A", DecodedKind::dropped, 4096, Discarding::nothing,
         "a whole sequence of 4,096"},
        {"\x1b]" + std::string(4093, 'Q'), DecodedKind::incomplete, 0, Discarding::nothing, "a string of 4,095"},
        {"\x1b]" + std::string(4094, 'Q'), DecodedKind::dropped, 4096, Discarding::control_string,
         "a string of 4,096"},
        {"\x1b]" + std::string(4093, 'Q') + "\x07", DecodedKind::dropped, 4096, Discarding::nothing,
         "a whole string of 4,096"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyDecoder decoder = decoder_for();
        add_typed_bytes(decoder, c.bytes);
        DecodedInput decoded = next_typed_input(decoder, true);
        EXPECT_EQ(decoded.kind, c.kind);
        EXPECT_EQ(decoded.length, c.length);
        EXPECT_EQ(decoder.discarding, c.discarding);
        EXPECT_EQ(decoder.held.size(), c.bytes.size() - c.length);
    }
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
    // Each sequence is looked at from its own beginning, also after one that
    // came in pieces and ended in the read that began the next: the Enter
    // that breaks off the next is a key.
    EXPECT_EQ(keys_read_in_chunks("\x1b[12x" "\x1b[\rA", 3), "13/28 65/30");
    // An Esc that ends what came of a long string, with nothing after it, is
    // the string's: no Esc key comes of it.
    EXPECT_EQ(keys_read_in_chunks(split, 256), "");

    // The key that breaks off a long sequence or string is a key at once,
    // not held back until a quiet gap.
    for (std::string long_one : {"\x1b[" + std::string(5000, ';'), "\x1bP" + std::string(5000, 'z')}) {
        KeyDecoder thrown = decoder_for();
        add_typed_bytes(thrown, long_one);
        while (next_typed_input(thrown, true).kind != DecodedKind::incomplete) {
        }
        ASSERT_NE(thrown.discarding, Discarding::nothing);
        add_typed_bytes(thrown, "\x1bOB");
        DecodedInput next = next_typed_input(thrown, true);
        EXPECT_EQ(next.kind, DecodedKind::key) << long_one.substr(0, 2);
        EXPECT_EQ(next.stroke.scan_code, 0x50) << long_one.substr(0, 2);
        EXPECT_EQ(thrown.discarding, Discarding::nothing);
    }
}

// A type may name a key whose sequence begins another's: the longest that
// came is the key, and a shorter one waits while the longer may still come.
TEST(KeyDecoderTest, WhereOneKnownSequenceBeginsAnotherTheLongestThatCameIsTheKey)
{
    for (bool longer_first : {true, false}) {
        SCOPED_TRACE(longer_first ? "the longer named first" : "the shorter named first");
        KeyDecoder decoder = decoder_for();
        decoder.known = {{"\x1b[1~", pc_key_of(TerminalKey::end)}, {"\x1b[1", pc_key_of(TerminalKey::home)}};
        if (!longer_first)
            std::swap(decoder.known[0], decoder.known[1]);
        struct Case {
            std::string bytes;
            std::string keys;
        };
        for (const Case& c : {Case{"\x1b[1~", "0/79"}, Case{"\x1b[1x", "0/71 120/45"}, Case{"\x1b[1", "0/71"}}) {
            KeyDecoder fresh = decoder;
            add_typed_bytes(fresh, c.bytes);
            std::string script;
            take_apart(fresh, script);
            EXPECT_EQ(script, c.keys) << c.bytes.substr(1);
        }
        add_typed_bytes(decoder, "\x1b[1");
        EXPECT_EQ(next_typed_input(decoder, true).kind, DecodedKind::incomplete) << "the longer one may still come";
    }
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

} // namespace kartovia
