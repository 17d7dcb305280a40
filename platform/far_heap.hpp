#pragma once
// The far heap: blocks of a 32-bit size over the C++ heap, counted against a
// capacity. The capacity starts as the host's available memory (at most the
// largest 32-bit figure); tests and tools set it low to provoke a shortage.

#include <cstdint>

namespace kartovia {

// A block of at least size bytes, or nullptr when it would pass the capacity
// or the host has no memory for it. Size 0 gives nullptr.
void* far_alloc(std::uint32_t size);
// Gives a block of far_alloc back; nullptr is ignored.
void far_free(void* block);

// Bytes that far_alloc can still hand out.
std::uint32_t far_free_bytes();
std::uint32_t far_heap_capacity();
void set_far_heap_capacity(std::uint32_t bytes);

} // namespace kartovia
