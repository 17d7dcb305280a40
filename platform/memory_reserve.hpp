#pragma once
// Room a program keeps from its start and gives back when memory has run
// out, so that it can still end its output and say why; and the program's
// last resort, a fixed line said with no memory asked for, for when even
// that fails.

#include <cstddef>

namespace kartovia {

class MemoryReserve {
public:
    // Enough for a message, the failing end of a script and a throw or two;
    // the streams' own buffers are had at the start.
    static constexpr std::size_t BYTES = 64 * 1024;

    MemoryReserve() = default;
    ~MemoryReserve() { release(); }
    MemoryReserve(const MemoryReserve&) = delete;
    MemoryReserve& operator=(const MemoryReserve&) = delete;

    // Takes the room, unless it is held already; false when it cannot be had.
    [[nodiscard]] bool take();
    // Gives the room back for what the program still has to do.
    void release();
    bool held() const { return room_ != nullptr; }

    // Writes line on standard error as it is, asking for no memory; whether
    // it went out is not told, as there is nowhere left to tell it.
    static void say_last_resort(const char* line);

private:
    void* room_ = nullptr;
};

} // namespace kartovia
