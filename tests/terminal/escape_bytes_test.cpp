#include "kartovia/terminal/terminal_signals.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace kartovia {

namespace {

// What the signal handlers send is prepared beforehand in 1,024 bytes: a
// text that fits in the room left is added whole, a longer one not at all.
TEST(EscapeBytesTest, TextUpToTheRoomLeftIsAddedWholeAndLongerTextNotAtAll)
{
    struct Case {
        std::size_t first;
        bool first_added;
        std::size_t second;
        bool second_added;
    };
    const std::vector<Case> cases{
        {1024, true, 0, true},   {1024, true, 1, false}, {1023, true, 1, true},
        {1023, true, 2, false},  {1025, false, 1024, true}, {0, true, 1025, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second));
        EscapeBytes prepared;
        EXPECT_EQ(prepared.append(std::string(c.first, 'a')), c.first_added);
        EXPECT_EQ(prepared.append(std::string(c.second, 'b')), c.second_added);
        std::string expected = (c.first_added ? std::string(c.first, 'a') : "") +
                               (c.second_added ? std::string(c.second, 'b') : "");
        EXPECT_EQ(prepared.text(), expected);
    }
}

} // namespace

} // namespace kartovia
