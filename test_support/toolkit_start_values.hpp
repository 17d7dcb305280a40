#pragma once
// The console toolkit's globals as a program finds them when it starts, for
// the tests and fuzz targets that run the toolkit many times in one process
// and must begin each run where a program begins.

#include "console/pick_list.hpp"
#include "console/text_blocks.hpp"
#include "console/video.hpp"
#include "platform/bios.hpp"

#include <cstdint>

// The toolkit's globals: its video state, the register block of its BIOS
// calls and the settings that callers assign.
struct ToolkitGlobals {
    std::uint16_t video_segment;
    std::uint16_t saved_cursor_start;
    std::uint16_t saved_cursor_end;
    RegisterBlock reg_block;
    std::int16_t text_block_background;
    std::int16_t pick_row_base;
    std::int16_t pick_box_type;
    std::int16_t pick_column_slot;
    std::int16_t pick_row_offset;
    std::int16_t pick_background;
    std::int16_t pick_foreground;
};

inline ToolkitGlobals toolkit_globals()
{
    return {video_segment,   saved_cursor_start,    saved_cursor_end,
            reg_block,       text_block_background, pick_row_base,
            pick_box_type,   pick_column_slot,      pick_row_offset,
            pick_background, pick_foreground};
}

// Read by a static initialiser, before main and so before any test or fuzz
// input: the globals are constant-initialised, so they still hold their
// start values. Runs put these back instead of values of their own, so that
// a changed start value shows in them.
inline const ToolkitGlobals TOOLKIT_AT_START = toolkit_globals();

inline void restore_toolkit_start_values()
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
