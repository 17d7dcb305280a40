#pragma once
// The PC speaker and the timer's millisecond wait.
//
// A tone is timer channel 2 counting down a divisor of the timer's input
// clock, gated to the speaker until it is stopped. Here the host's speaker is
// the Linux console's own tone control, used only where standard error is a
// virtual console; anywhere else tones are silent. Waits
// really wait. Tests and presenters can put their own speaker and clock in.

#include <cstdint>
#include <functional>

namespace kartovia {

// Input clock of the PC's timer: a tone of f Hz counts down TIMER_CLOCK_HZ / f.
inline constexpr std::uint32_t TIMER_CLOCK_HZ = 1193181;
// Below this the divisor no longer fits the timer's 16 bits (18 Hz would take 66,287).
inline constexpr std::uint16_t LOWEST_TONE_FREQUENCY = 19;

// Sounds a continuous tone until stop_tone. No tone starts for a frequency
// below LOWEST_TONE_FREQUENCY, 0 included.
void start_tone(std::uint16_t frequency);
void stop_tone();
// Tells the time-wait observer, then lets the clock pass the time.
void wait_milliseconds(std::uint16_t milliseconds);

// What sounds the tones: sound gets the timer divisor when a tone starts,
// silence is called by every stop_tone.
struct Speaker {
    std::function<void(std::uint16_t divisor)> sound;
    std::function<void()> silence;
};
// A speaker with an empty member puts the host's speaker back.
void set_speaker(Speaker speaker);
// What passes the time of a wait; an empty function puts the real sleep back.
void set_clock(std::function<void(std::uint16_t milliseconds)> clock);
// Called with its length each time the program is about to wait, before the
// clock is asked: a presenter brings the screen up to date there.
void set_time_wait_observer(std::function<void(std::uint16_t milliseconds)> observer);
// The host's speaker, the real sleep and no observer, as at program start.
void reset_speaker_and_clock();

} // namespace kartovia
