#pragma once
// Faults of the files a program reads, named by what they hit in a file's
// data ("bytes 4,096 to 4,099 of MORSHO.esm cannot be read", as a bad
// sector is), never by which call meets them; and what they make of a call
// of the DOS stand-in's fault seam (set_dos_fault_hook), for a program run
// in the test's own process. A file is named by the last component of its
// path, in any case: "MORSHO.esm", "geocode.alp".

#include "kartovia/platform/dos_file.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

namespace kartovia {

struct PlantedFaults {
    // Bytes first to last (inclusive, from the file's start) cannot be read:
    // a read that reaches them gives what lies before them, and the read
    // that goes on from there fails with an input/output error.
    struct FailingBytes {
        std::string file;
        std::int64_t first = 0;
        std::int64_t last = 0;
    };
    // The file gives nothing from byte at on, although its length says
    // more (as a file system whose cached length is out of date may).
    struct EndsEarly {
        std::string file;
        std::int64_t at = 0;
    };
    // Every host read of the file gives at most most bytes, as network and
    // FUSE file systems may.
    struct ShortReads {
        std::string file;
        std::int32_t most = 1;
    };
    // The open, the taking of the length or the close of the file fails
    // with an input/output error.
    struct FailingCall {
        DosOperation operation = DosOperation::open;
        std::string file;
    };

    std::vector<FailingBytes> failing_bytes;
    std::vector<EndsEarly> ends_early;
    std::vector<ShortReads> short_reads;
    std::vector<FailingCall> failing_calls;
};

std::string lower_case(std::string text);

bool same_file_name(const std::string& one, const std::string& other);

// The last component of a DOS or host path.
std::string file_name_of(const std::string& path);

// Whether the faults fail every call of operation (other than a read) on
// the file named file.
bool planted_call_fails(const PlantedFaults& faults, DosOperation operation, const std::string& file);

// What the faults make of one call of the seam: the count it may move, or -1.
std::int32_t planted_outcome(const PlantedFaults& faults, const DosCall& call);

} // namespace kartovia
