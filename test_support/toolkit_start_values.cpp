/*
 * Gathers the toolkit's globals into one snapshot during static initialisation and copies it back
 * on demand. A global added to the struct has to be added to both functions, or it carries over
 * from one run to the next.
 */
#include "kartovia/test_support/toolkit_start_values.hpp"

#include <cstdint>

namespace kartovia {

ToolkitGlobals toolkit_globals()
{
    // Filled by position, so the order must match the struct's members; neighbours share types,
    // and a swapped pair would still compile.
    return {video_segment,   saved_cursor_start,    saved_cursor_end,
            reg_block,       text_block_background, pick_row_base,
            pick_box_type,   pick_column_slot,      pick_row_offset,
            pick_background, pick_foreground};
}

const ToolkitGlobals TOOLKIT_AT_START = toolkit_globals();

void restore_toolkit_start_values()
{
    video_segment = TOOLKIT_AT_START.video_segment;
    saved_cursor_start = TOOLKIT_AT_START.saved_cursor_start;
    saved_cursor_end = TOOLKIT_AT_START.saved_cursor_end;
    reg_block = TOOLKIT_AT_START.reg_block;
    text_block_background = TOOLKIT_AT_START.text_block_background;
    pick_row_base = TOOLKIT_AT_START.pick_row_base;
    pick_box_type = TOOLKIT_AT_START.pick_box_type;
    pick_column_slot = TOOLKIT_AT_START.pick_column_slot;
    pick_row_offset = TOOLKIT_AT_START.pick_row_offset;
    pick_background = TOOLKIT_AT_START.pick_background;
    pick_foreground = TOOLKIT_AT_START.pick_foreground;
}

} // namespace kartovia
