#pragma once
// The console fixture with the rest of what the alerts reach: the alert
// settings at the values the program started with, the speaker and the clock replaced by one
// recorder that keeps every call in order (no test sleeps or sounds), and
// both standard streams captured.

#include "kartovia/alerts/alert.hpp"
#include "kartovia/platform/speaker.hpp"
#include "kartovia/platform/text_stream.hpp"
#include "kartovia/tests/console/console_fixture.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace kartovia {

struct TimerCall {
    enum Kind { wait, sound, silence };
    Kind kind;
    std::uint16_t value; // milliseconds of a wait, divisor of a sound, 0 for silence

    bool operator==(const TimerCall&) const = default;
};

inline TimerCall waited(std::uint16_t milliseconds) { return {TimerCall::wait, milliseconds}; }
inline TimerCall sounded(std::uint16_t frequency)
{
    return {TimerCall::sound, static_cast<std::uint16_t>(TIMER_CLOCK_HZ / frequency)};
}
inline TimerCall silenced() { return {TimerCall::silence, 0}; }

// The alert settings as a program finds them: read before main, like the
// toolkit's, so that the fixture puts back the real start values.
struct AlertSettings {
    std::uint16_t beep_duration;
    std::uint16_t beep_frequency;
};
inline const AlertSettings ALERTS_AT_START{beep_duration, beep_frequency};

inline void restore_alert_start_values()
{
    beep_duration = ALERTS_AT_START.beep_duration;
    beep_frequency = ALERTS_AT_START.beep_frequency;
}

inline std::ostream& operator<<(std::ostream& out, const TimerCall& call)
{
    const char* names[] = {"wait", "sound", "silence"};
    return out << names[call.kind] << "(" << call.value << ")";
}

// One standard stream written into an anonymous temporary file.
class CapturedStream {
public:
    explicit CapturedStream(TextStream stream, int host_descriptor)
        : stream_(stream), host_descriptor_(host_descriptor), file_(std::tmpfile())
    {
        if (file_ != nullptr)
            set_stream_descriptor(stream_, ::fileno(file_));
    }
    ~CapturedStream()
    {
        set_stream_descriptor(stream_, host_descriptor_);
        if (file_ != nullptr)
            std::fclose(file_);
    }
    CapturedStream(const CapturedStream&) = delete;
    CapturedStream& operator=(const CapturedStream&) = delete;

    // What the stream has sent out since the last take, its buffer flushed first.
    std::string take()
    {
        if (file_ == nullptr) {
            ADD_FAILURE() << "no temporary file for the stream";
            return {};
        }
        stream_flush(stream_);
        int descriptor = ::fileno(file_);
        std::string bytes;
        char piece[256];
        for (;;) {
            auto offset = static_cast<off_t>(bytes.size());
            ssize_t count = ::pread(descriptor, piece, sizeof piece, offset);
            if (count <= 0)
                break;
            bytes.append(piece, static_cast<std::size_t>(count));
        }
        EXPECT_EQ(::ftruncate(descriptor, 0), 0);
        EXPECT_EQ(::lseek(descriptor, 0, SEEK_SET), 0);
        return bytes;
    }

private:
    TextStream stream_;
    int host_descriptor_;
    std::FILE* file_;
};

class AlertsTest : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        restore_alert_start_values();
        set_speaker({[this](std::uint16_t divisor) { record({TimerCall::sound, divisor}); },
                     [this] { record(silenced()); }});
        set_clock([this](std::uint16_t milliseconds) { record(waited(milliseconds)); });
    }

    void TearDown() override
    {
        reset_speaker_and_clock();
        restore_alert_start_values();
        ConsoleTest::TearDown();
    }

    // Every call of the speaker and the clock, with the screen and the cursor
    // as they stood at that moment and the number of key waits before it.
    std::vector<TimerCall> timer_calls;
    std::vector<KeyWait> timer_moments;
    std::vector<std::size_t> key_waits_before_timer_call;

    CapturedStream standard_output{TextStream::standard_output, STDOUT_FILENO};
    CapturedStream standard_error{TextStream::standard_error, STDERR_FILENO};

private:
    void record(TimerCall call)
    {
        timer_calls.push_back(call);
        timer_moments.push_back({displayed_screen(), pc_cursor(), pc_must_see()});
        key_waits_before_timer_call.push_back(waits.size());
    }
};

} // namespace kartovia
