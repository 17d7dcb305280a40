// Writes a benchmark data set: make-bench-data DIRECTORY SET
//   full           159,998 places, 5,461 overrides, every record present,
//                  the files named as the report spells them
//   full-capitals  the same set with every file name in capitals
//   scale          the same places, 100,000 overrides
//   large-index    the full set with a place index sixteen times its size
//   million        the same places, 1,000,000 overrides

#include "kartovia/bench/bench_data_set.hpp"

#include <cstdio>
#include <cstring>

namespace kartovia {

namespace {

struct SetKind {
    const char* name;
    std::int32_t overrides;
    FileNaming naming;
    int place_index_copies;
};

constexpr SetKind SETS[] = {
    {"full", FULL_SIZE_OVERRIDES, FileNaming::as_spelled, 1},
    {"full-capitals", FULL_SIZE_OVERRIDES, FileNaming::capitals, 1},
    {"scale", SCALE_OVERRIDES, FileNaming::as_spelled, 1},
    {"large-index", FULL_SIZE_OVERRIDES, FileNaming::as_spelled, 16},
    {"million", MILLION_OVERRIDES, FileNaming::as_spelled, 1},
};

} // namespace

} // namespace kartovia

using namespace kartovia;

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fputs("usage: make-bench-data DIRECTORY full|full-capitals|scale|large-index|million\n", stderr);
        return 2;
    }
    for (const SetKind& set : SETS) {
        if (std::strcmp(argv[2], set.name) == 0) {
            write_bench_data_set(argv[1], set.overrides, set.naming, set.place_index_copies);
            return 0;
        }
    }
    std::fprintf(stderr, "make-bench-data: unknown set %s\n", argv[2]);
    return 2;
}
