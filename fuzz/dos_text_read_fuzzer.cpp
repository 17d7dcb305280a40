// Text-mode reads of the DOS stand-in: a fuzzed file read through a text
// handle by a fuzzed run of seeks, reads and length queries, each result
// compared with a plain account of text mode (carriage returns dropped, a
// read stops at Ctrl-Z and leaves the file on it, no data until the next
// seek). Every read gets a buffer of exactly the count asked, so that a
// byte written past it is caught.
//
// Input: the file's size as a 16-bit number and its bytes, then operations:
// one byte whose value modulo 4 chooses a seek (a 32-bit offset follows), a
// read (a 16-bit count follows), a short read (an 8-bit count follows) or a
// length query.

#include "kartovia/fuzz/fuzz_input.hpp"
#include "kartovia/test_support/fuzz_scratch.hpp"
#include "kartovia/platform/dos_file.hpp"
#include "kartovia/platform/dos_path.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace kartovia {

namespace {

constexpr char CARRIAGE_RETURN = '\r';
constexpr char CONTROL_Z = '\x1A';

struct TextFileAccount {
    const std::string& bytes;
    std::size_t position = 0;
    bool at_control_z = false;

    std::int32_t seek(std::int32_t offset)
    {
        if (offset < 0)
            return -1;
        position = static_cast<std::size_t>(offset);
        at_control_z = false;
        return offset;
    }

    std::string read(std::uint16_t count)
    {
        if (at_control_z || position >= bytes.size())
            return "";
        std::string raw = bytes.substr(position, count);
        std::string kept;
        std::size_t consumed = 0;
        for (; consumed < raw.size(); ++consumed) {
            if (raw[consumed] == CONTROL_Z) {
                at_control_z = true;
                break;
            }
            if (raw[consumed] != CARRIAGE_RETURN)
                kept += raw[consumed];
        }
        position += consumed;
        return kept;
    }
};

void check_read(std::int16_t handle, TextFileAccount& account, std::uint16_t count)
{
    // new[] of 0 bytes still gives a distinct pointer that may not be touched.
    std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[count]);
    std::int32_t got = dos_read(handle, buffer.get(), count);
    std::string expected = account.read(count);
    fuzz_require(got == static_cast<std::int32_t>(expected.size()),
                 "a text read returns the count of text mode");
    fuzz_require(got <= count, "a text read moves no more than it was asked");
    fuzz_require(std::memcmp(buffer.get(), expected.data(), expected.size()) == 0,
                 "a text read delivers the bytes of text mode");
}

} // namespace

} // namespace kartovia

using namespace kartovia;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::string bytes = input.take_bytes(input.take_u16());
    const std::filesystem::path drive = fuzz_scratch_directory();
    write_scratch_file(drive / "TEXT.DAT", bytes);
    set_drive_root(drive.string());

    std::int16_t handle = dos_open("text.dat", DOS_READ_ONLY);
    fuzz_require(handle >= 0, "the file opens as text");
    TextFileAccount account{bytes};
    while (!input.empty()) {
        switch (input.take_u8() % 4) {
        case 0: {
            std::int32_t offset = input.take_i32();
            fuzz_require(dos_seek(handle, offset) == account.seek(offset),
                         "a seek gives its offset, or -1 before the start");
            break;
        }
        case 1: check_read(handle, account, input.take_u16()); break;
        case 2: check_read(handle, account, input.take_u8()); break;
        default:
            fuzz_require(dos_file_length(handle) == static_cast<std::int32_t>(bytes.size()),
                         "the length is the file's, whatever was read");
            break;
        }
    }
    fuzz_require(dos_close(handle) == 0, "the handle closes");
    return 0;
}
