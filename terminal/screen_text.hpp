#pragma once
// The text screen as readable text: what scripts and tests compare.

#include <cstdint>
#include <span>
#include <string>

namespace kartovia {

// The 25 rows of an 80 x 25 text screen (character and attribute bytes, as
// in video memory), each as its 80 glyphs in UTF-8 and a line feed;
// attributes are left out. Memory shorter than a screen shows blanks for the
// missing cells.
std::string screen_text(std::span<const std::uint8_t> video_memory);

} // namespace kartovia
