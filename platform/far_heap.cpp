#include "kartovia/platform/far_heap.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace kartovia {

namespace {

// Each block carries its size in front of it so that far_free can count it
// back; the header keeps the block aligned for any type.
constexpr std::size_t HEADER_SIZE = alignof(std::max_align_t);

std::uint64_t host_available_memory()
{
    long pages = sysconf(_SC_AVPHYS_PAGES);
    long page_size = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || page_size <= 0)
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size);
}

struct HeapState {
    std::uint32_t capacity;
    std::uint32_t in_use = 0;
};

HeapState& heap()
{
    static HeapState state{static_cast<std::uint32_t>(
        std::min<std::uint64_t>(host_available_memory(), std::numeric_limits<std::uint32_t>::max()))};
    return state;
}

} // namespace

void* far_alloc(std::uint32_t size)
{
    HeapState& state = heap();
    // On a 32-bit host the header and a size near 4 GiB would wrap round to
    // a small allocation that claims to be a large one.
    const std::uint64_t with_header = std::uint64_t{size} + HEADER_SIZE;
    if (size == 0 || size > far_free_bytes() || with_header > std::numeric_limits<std::size_t>::max())
        return nullptr;
    auto* raw = static_cast<unsigned char*>(std::malloc(HEADER_SIZE + size));
    if (raw == nullptr)
        return nullptr;
    std::memcpy(raw, &size, sizeof size);
    state.in_use += size;
    return raw + HEADER_SIZE;
}

void far_free(void* block)
{
    if (block == nullptr)
        return;
    unsigned char* raw = static_cast<unsigned char*>(block) - HEADER_SIZE;
    std::uint32_t size;
    std::memcpy(&size, raw, sizeof size);
    heap().in_use -= size;
    std::free(raw);
}

std::uint32_t far_free_bytes()
{
    const HeapState& state = heap();
    return state.capacity > state.in_use ? state.capacity - state.in_use : 0;
}

std::uint32_t far_heap_capacity() { return heap().capacity; }

void set_far_heap_capacity(std::uint32_t bytes) { heap().capacity = bytes; }

} // namespace kartovia
