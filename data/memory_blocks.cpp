/*
 * Passes block requests to the far heap and reports a refused nonzero size through a replaceable
 * hook.
 */
#include "kartovia/data/memory_blocks.hpp"

#include "kartovia/platform/far_heap.hpp"

namespace kartovia {

namespace {

void ignore_alloc_failure(std::uint32_t) {}

} // namespace

} // namespace kartovia

using namespace kartovia;

void (*on_alloc_failure)(std::uint32_t size) = ignore_alloc_failure;

Block mem_alloc(std::uint32_t size)
{
    if (size == 0)
        return nullptr;
    auto block = static_cast<Block>(far_alloc(size));
    // The hook may be set to null; when it returns, nothing is retried and the caller still gets
    // nullptr.
    if (block == nullptr && on_alloc_failure != nullptr)
        on_alloc_failure(size);
    return block;
}

void mem_free(Block block) { far_free(block); }
