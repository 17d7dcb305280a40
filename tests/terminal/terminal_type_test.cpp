#include "kartovia/terminal/terminal_type.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kartovia {

namespace {

TEST(WithoutPaddingTest, DropsDelaysAndKeepsEveryOtherByte)
{
    struct Case {
        std::string capability;
        std::string sent;
    };
    // The second case has a delay on either side of the sequence, so stripping has to go on after
    // the first.
    const std::vector<Case> cases{
        {"\x1b[H\x1b[J$<50>", "\x1b[H\x1b[J"},
        {"$<2*/>\x1b[m$<5.5>", "\x1b[m"},
        {"\x1b[?1049h", "\x1b[?1049h"},
        // Only a delay is padding: a dollar sign otherwise is the terminal's.
        {"a$b", "a$b"},
        {"$<x>", "$<x>"},
        {"$<>", "$<>"},
        {"$<*>", "$<*>"},
        {"\x1b[2J$<5", "\x1b[2J$<5"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(without_padding(c.capability), c.sent) << c.capability;
}

} // namespace

} // namespace kartovia
