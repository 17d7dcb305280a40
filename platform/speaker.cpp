#include "kartovia/platform/speaker.hpp"

#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <utility>

namespace kartovia {

namespace {

constexpr int NO_CONSOLE = -1;
// The console's tone control takes a timer count; 0 switches the tone off.
constexpr unsigned long CONSOLE_TONE_OFF = 0;

bool is_virtual_console(int descriptor)
{
    char keyboard_type = 0;
    return ::ioctl(descriptor, KDGKBTYPE, &keyboard_type) == 0;
}

// The descriptor of the virtual console whose tone control the host's speaker
// uses, or NO_CONSOLE. Only a program that runs on a console sounds it: one on
// a terminal window or a remote session stays silent rather than sound the
// machine's speaker for someone else. Looked for once, at the first tone.
int host_console()
{
    static const int console = is_virtual_console(STDERR_FILENO) ? STDERR_FILENO : NO_CONSOLE;
    return console;
}

// A console that refuses the tone (no permission) leaves the program silent, nothing more.
void set_console_tone(unsigned long timer_count)
{
    int console = host_console();
    if (console != NO_CONSOLE)
        (void)::ioctl(console, KIOCSOUND, timer_count);
}

void sound_host_speaker(std::uint16_t divisor) { set_console_tone(divisor); }

void silence_host_speaker() { set_console_tone(CONSOLE_TONE_OFF); }

void sleep_milliseconds(std::uint16_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

struct TimerState {
    Speaker speaker{sound_host_speaker, silence_host_speaker};
    std::function<void(std::uint16_t)> clock = sleep_milliseconds;
    std::function<void(std::uint16_t)> time_wait_observer;
};

TimerState& timer()
{
    static TimerState state;
    return state;
}

} // namespace

void start_tone(std::uint16_t frequency)
{
    if (frequency < LOWEST_TONE_FREQUENCY)
        return;
    auto divisor = static_cast<std::uint16_t>(TIMER_CLOCK_HZ / frequency);
    // Called through a copy: a speaker may replace itself.
    std::function<void(std::uint16_t)> sound = timer().speaker.sound;
    sound(divisor);
}

void stop_tone()
{
    std::function<void()> silence = timer().speaker.silence;
    silence();
}

void wait_milliseconds(std::uint16_t milliseconds)
{
    std::function<void(std::uint16_t)> observer = timer().time_wait_observer;
    if (observer)
        observer(milliseconds);
    std::function<void(std::uint16_t)> clock = timer().clock;
    clock(milliseconds);
}

void set_speaker(Speaker speaker)
{
    if (!speaker.sound || !speaker.silence)
        speaker = Speaker{sound_host_speaker, silence_host_speaker};
    timer().speaker = std::move(speaker);
}

void set_clock(std::function<void(std::uint16_t milliseconds)> clock)
{
    timer().clock = clock ? std::move(clock) : sleep_milliseconds;
}

void set_time_wait_observer(std::function<void(std::uint16_t milliseconds)> observer)
{
    timer().time_wait_observer = std::move(observer);
}

void reset_speaker_and_clock() { timer() = TimerState{}; }

} // namespace kartovia
