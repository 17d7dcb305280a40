#pragma once
// The console toolkit's globals as a program finds them when it starts, for
// the tests and fuzz targets that run the toolkit many times in one process
// and must begin each run where a program begins.

#include "kartovia/console/pick_list.hpp"
#include "kartovia/console/text_blocks.hpp"
#include "kartovia/console/video.hpp"
#include "kartovia/platform/bios.hpp"

#include <cstdint>

namespace kartovia {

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

ToolkitGlobals toolkit_globals();

// Read by a static initialiser, before main and so before any test or fuzz
// input: the globals are constant-initialised, so they still hold their
// start values. Runs put these back instead of values of their own, so that
// a changed start value shows in them.
extern const ToolkitGlobals TOOLKIT_AT_START;

void restore_toolkit_start_values();

} // namespace kartovia
