#pragma once
// Memory blocks of a 32-bit size from the far heap. A block belongs to
// whoever received it until it is handed to mem_free.

#include <cstdint>

using Block = std::uint8_t*;

// A block of at least size bytes, or nullptr. Size 0 gives nullptr without
// calling the failure hook; any other refusal calls it with the size asked.
Block mem_alloc(std::uint32_t size);
// Releases a block of mem_alloc or of a loader; nullptr is ignored.
void mem_free(Block block);

// Called with the size asked each time mem_alloc cannot give a block. The
// routine installed at start does nothing; a program or test may put its own.
extern void (*on_alloc_failure)(std::uint32_t size);
