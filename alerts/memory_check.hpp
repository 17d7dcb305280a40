#pragma once
// The start-up memory check: with too little free far memory it explains the
// shortage on the whole screen, sounds the alert and waits for a key.

#include <cstdint>

// Free far memory at or above which the check passes silently.
inline constexpr std::uint32_t REQUIRED_FREE_MEMORY = 320000;
// Added to the free far memory for the "available in RAM" figure of the
// shortage screen; it plays no part in the pass test.
inline constexpr std::uint32_t RAM_ALLOWANCE = 140000;

// Bytes that the far heap can still hand out.
std::uint32_t free_far_memory();

// Returns 1 at once when free_far_memory is at least REQUIRED_FREE_MEMORY,
// touching nothing. Otherwise calls video_init, shows the shortage screen,
// sounds alert_beep, waits in prompt_any_key, leaves the screen blank (light
// grey on black) with the cursor at the top left, calls on_memory_shortage
// with MEMORY_SHORTAGE_CODE and returns 1 as well.
std::int16_t check_memory(std::int16_t allowance_flag);

// Called once at the very end of the shortage screen. The routine installed
// at start does nothing; what the program does about the shortage is the
// business of the routine put here and of check_memory's caller.
extern void (*on_memory_shortage)(std::int16_t code);

namespace kartovia {

// Taken off RAM_ALLOWANCE when check_memory's allowance_flag is nonzero.
inline constexpr std::uint32_t RAM_ALLOWANCE_REDUCTION = 20000;
// The code that check_memory hands to on_memory_shortage.
inline constexpr std::int16_t MEMORY_SHORTAGE_CODE = 25;

} // namespace kartovia
