#include "kartovia/platform/memory_reserve.hpp"

#include "kartovia/platform/host_descriptors.hpp"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace kartovia {

// malloc, not new: a program that replaces new to fail on purpose still
// has its reserve, and a reserve that cannot be had throws nothing.
bool MemoryReserve::take()
{
    if (room_ == nullptr)
        room_ = std::malloc(BYTES);
    return room_ != nullptr;
}

void MemoryReserve::release()
{
    std::free(room_);
    room_ = nullptr;
}

void MemoryReserve::say_last_resort(const char* line)
{
    // A failure here has no one left to hear of it.
    (void)write_all(STDERR_FILENO, std::string_view(line));
}

} // namespace kartovia
