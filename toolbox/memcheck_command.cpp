/*
 * Builds the memcheck command: an option can set how much far memory is free, the check runs
 * inside a screen session, and the code it reports becomes the exit status. One settings object is
 * shared by the option rows, which point into it, and by the two handlers. The words must be taken
 * before the run, because that step turns the option's text into the number the run tests.
 */
#include "kartovia/toolbox/commands.hpp"

#include "kartovia/alerts/memory_check.hpp"
#include "kartovia/platform/far_heap.hpp"
#include "kartovia/toolbox/tool_arguments.hpp"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace kartovia {

namespace {

constexpr std::int64_t LARGEST_FIGURE = std::numeric_limits<std::uint32_t>::max();

constexpr const char* INTRODUCTION =
    "Runs the start-up memory check. With 320000 or more bytes of far memory free\n"
    "it passes silently; with less it shows the shortage screen on the terminal,\n"
    "sounds the alert and waits for a key.\n";

constexpr const char* NOTES =
    "The global options --keys and --dump drive the screen from a script.\n"
    "Exit status: 0 the memory suffices; 25 the shortage screen was shown (the\n"
    "code the check hands on); 1 the screen could not be shown.\n";

constexpr std::string_view COMMAND = "memcheck";

struct MemcheckSettings {
    NumberOption free_given{"free", 0, LARGEST_FIGURE};
    bool allowance = false;
    std::int64_t free_bytes = -1; // none given: the host's figure
};

// The code of the shortage, 0 while there has been none: the check hands it
// to a plain function, which can hold nothing of its own.
std::int16_t shortage_code = 0;

void record_shortage(std::int16_t code) { shortage_code = code; }

// The capacity that leaves exactly wanted bytes free over what is in use already.
void make_free(std::uint32_t wanted)
{
    // Added up in 64 bits so that the sum cannot wrap: with 100000 bytes in use, a wish for
    // 4294967295 gives 4295067295, which is over the limit and refused, where 32 bits would have
    // made it 99999.
    std::uint64_t in_use = far_heap_capacity() - far_free_bytes();
    std::uint64_t capacity = in_use + wanted;
    if (capacity > LARGEST_FIGURE)
        fail("cannot make " + std::to_string(wanted) + " bytes free: " + std::to_string(in_use) +
             " are in use already");
    set_far_heap_capacity(static_cast<std::uint32_t>(capacity));
}

void take_memcheck_words(MemcheckSettings& settings)
{
    settings.free_bytes = settings.free_given.value_or(COMMAND, -1);
}

int run_memcheck(const MemcheckSettings& settings, const ScreenSettings& screen)
{
    // Zero is a real request, for no free memory at all; only the -1 of an option not given leaves
    // the heap as it is.
    if (settings.free_bytes >= 0)
        make_free(static_cast<std::uint32_t>(settings.free_bytes));
    // Set before the check, which reports through it. The handler only stores the code and
    // returns, so the session can still be closed before the code is handed on.
    on_memory_shortage = record_shortage;
    start_screen_session(screen);
    check_memory(settings.allowance ? 1 : 0);
    end_screen_session();
    return shortage_code;
}

} // namespace

ToolCommand memcheck_command()
{
    auto settings = std::make_shared<MemcheckSettings>();
    return {.name = std::string(COMMAND),
            .summary = "the start-up memory check; its shortage screen\n"
                       "is shown on the terminal",
            .introduction = INTRODUCTION,
            .options = {settings->free_given.row("BYTES",
                                                 "sets the far heap so that exactly BYTES (0 to 4294967295) are\n"
                                                 "free; without it the free figure is the host's"),
                        {"allowance", '\0', "", "",
                         "takes the smaller RAM allowance (120000 bytes, not 140000)\n"
                         "into the \"You have\" figure",
                         &settings->allowance}},
            .operands = "",
            .most_operands = 0,
            .notes = NOTES,
            .use = ToolUse::screen,
            .take_words = [settings](const std::vector<std::string>&) { take_memcheck_words(*settings); },
            .run = [settings](const ScreenSettings& screen) { return run_memcheck(*settings, screen); }};
}

} // namespace kartovia
