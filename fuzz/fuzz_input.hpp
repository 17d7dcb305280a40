#pragma once
// Reading a fuzzer's input as a stream of fields. Past the end every field
// reads as zero and every byte run as empty, so any input decodes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kartovia {

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return at_ >= size_; }
    std::size_t remaining() const { return size_ - at_; }

    std::uint8_t take_u8() { return empty() ? 0 : data_[at_++]; }
    std::int8_t take_i8() { return static_cast<std::int8_t>(take_u8()); }
    std::uint16_t take_u16()
    {
        std::uint16_t low = take_u8();
        return static_cast<std::uint16_t>(low | take_u8() << 8);
    }
    std::int16_t take_i16() { return static_cast<std::int16_t>(take_u16()); }
    std::int32_t take_i32()
    {
        std::uint32_t low = take_u16();
        return static_cast<std::int32_t>(low | static_cast<std::uint32_t>(take_u16()) << 16);
    }
    // Up to count bytes, fewer at the end of the input.
    std::string take_bytes(std::size_t count)
    {
        std::size_t taken = count < remaining() ? count : remaining();
        std::string bytes(reinterpret_cast<const char*>(data_ + at_), taken);
        at_ += taken;
        return bytes;
    }
    std::string take_rest() { return take_bytes(remaining()); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// An invariant of a fuzz target: when it does not hold, the input is a
// finding, and the run stops here so that the fuzzer keeps it.
inline void fuzz_require(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "fuzz invariant failed: %s\n", what);
    std::abort();
}

} // namespace kartovia
