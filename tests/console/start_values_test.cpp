#include "kartovia/tests/console/console_fixture.hpp"

#include <gtest/gtest.h>

namespace kartovia {

namespace {

TEST(ToolkitStartValuesTest, TheSettingsAndTheVideoStateStartAtTheirDocumentedValues)
{
    struct Global {
        const char* name;
        long at_start;
        long documented;
    };
    const ToolkitGlobals& start = TOOLKIT_AT_START;
    const Global globals[] = {
        // The pick list opens on row 7 at column 49, in a single-line frame.
        {"pick_row_base", start.pick_row_base, 2},
        {"pick_box_type", start.pick_box_type, 1},
        {"pick_column_slot", start.pick_column_slot, 4},
        {"pick_row_offset", start.pick_row_offset, 4},
        // Black on black: a caller sets both colours.
        {"pick_background", start.pick_background, 0},
        {"pick_foreground", start.pick_foreground, 0},
        {"text_block_background", start.text_block_background, 0},
        // Nothing is known of the video memory and the cursor until video_init.
        {"video_segment", start.video_segment, 0},
        {"saved_cursor_start", start.saved_cursor_start, 0},
        {"saved_cursor_end", start.saved_cursor_end, 0},
    };
    for (const Global& global : globals)
        EXPECT_EQ(global.at_start, global.documented) << global.name;
}

} // namespace

} // namespace kartovia
