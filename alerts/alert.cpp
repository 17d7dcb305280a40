#include "kartovia/alerts/alert.hpp"

#include "kartovia/console/cell_output.hpp"
#include "kartovia/console/video.hpp"
#include "kartovia/platform/pc_colours.hpp"
#include "kartovia/platform/pc_machine.hpp"
#include "kartovia/platform/speaker.hpp"
#include "kartovia/platform/text_screen.hpp"
#include "kartovia/platform/text_stream.hpp"

std::uint16_t beep_duration = 0;
std::uint16_t beep_frequency = 0;

namespace kartovia {

namespace {

constexpr char BELL = 7;
// Kept on purpose: the tone starts after this pause, so an audible alert
// lasts 1 ms longer than beep_duration.
constexpr std::uint16_t PAUSE_BEFORE_TONE_MS = 1;

constexpr char ANY_KEY_PROMPT[] =
    "                         Hit any key to continue...                           ";
static_assert(sizeof ANY_KEY_PROMPT - 1 == 78, "the prompt fills columns 1 to 78");

constexpr std::int16_t PROMPT_ROW = TEXT_SCREEN_LAST_ROW;
constexpr std::int16_t PROMPT_COLUMN = 1;
constexpr ScreenArea PROMPT_LINE{PROMPT_ROW, PROMPT_COLUMN, PROMPT_ROW, PROMPT_COLUMN + sizeof ANY_KEY_PROMPT - 2};
// Reaches the BIOS as row 255, column 255: off the screen, so no cursor shows.
constexpr std::int16_t OFF_SCREEN = -1;

} // namespace

} // namespace kartovia

using namespace kartovia;

std::int16_t alert_beep()
{
    if (beep_duration == 0)
        return 1;
    if (beep_frequency == 0) {
        stream_write(TextStream::standard_error, &BELL, 1);
        return 1;
    }
    wait_milliseconds(PAUSE_BEFORE_TONE_MS);
    start_tone(beep_frequency);
    wait_milliseconds(beep_duration);
    stop_tone();
    return 1;
}

std::int16_t prompt_any_key()
{
    put_text(ANY_KEY_PROMPT, WHITE, BLACK, PROMPT_ROW, PROMPT_COLUMN);
    // The prompt's line must be seen beside whatever it holds on the screen.
    std::optional<ScreenArea> area_before = pc_must_see();
    set_pc_must_see(joined_areas(area_before, PROMPT_LINE));
    set_cursor(OFF_SCREEN, OFF_SCREEN);
    (void)read_key();
    set_cursor(0, 0);
    set_pc_must_see(area_before);
    return 1;
}
