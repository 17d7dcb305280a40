#pragma once
// The alert sound and the key prompt: getting the user's attention, and
// holding a message on the screen until it has been read. Both return 1.

#include <cstdint>

// Length of the alert's speaker tone in milliseconds; 0 keeps the alert
// silent whatever the frequency. 0 at start: a program that wants an audible
// alert stores a value here itself.
extern std::uint16_t beep_duration;
// Pitch of the tone in hertz; 0 rings the console's bell (character 7 on
// standard error) instead. Below 19 Hz the speaker gives no tone, and the
// alert is a silent wait of the same length.
extern std::uint16_t beep_frequency;

// A 1 ms pause, the tone for beep_duration ms, then silence; returns after
// the tone has stopped.
std::int16_t alert_beep();

// "Hit any key to continue..." in the middle of columns 1-78 of the bottom row,
// bright white on black, the cursor out of sight while it waits for one key
// (any key), then back at the top left. The line stays on the screen.
// video_init must have run.
std::int16_t prompt_any_key();
