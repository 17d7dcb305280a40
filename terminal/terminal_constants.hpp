#pragma once
// What the presenter's parts share: the size a terminal needs and how long
// the bytes of one key are waited for.

#include "platform/text_screen.hpp"

// The smallest terminal that holds the whole text screen.
inline constexpr int TERMINAL_MINIMUM_ROWS = TEXT_SCREEN_ROWS;
inline constexpr int TERMINAL_MINIMUM_COLUMNS = TEXT_SCREEN_COLUMNS;
// How long a lone Esc byte is waited on before it counts as the Esc key
// rather than the start of a key's escape sequence.
inline constexpr int TERMINAL_ESCAPE_DELAY_MS = 25;
// How long the next byte of a sequence under way (a character of several
// bytes, an escape sequence past its first two bytes, a reply of the
// terminal) is waited on before what came of it is dropped. A terminal sends
// a sequence at once; the wait is generous for one behind a slow link.
inline constexpr int TERMINAL_SEQUENCE_DELAY_MS = 200;
