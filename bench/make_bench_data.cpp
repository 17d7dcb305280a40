// Writes a benchmark data set: make-bench-data DIRECTORY full|scale|large-index
//   full         159,998 places, 5,461 overrides, every record present
//   scale        the same places, 100,000 overrides
//   large-index  the full set with a place index sixteen times its size

#include "bench/bench_data_set.hpp"

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fputs("usage: make-bench-data DIRECTORY full|scale|large-index\n", stderr);
        return 2;
    }
    if (std::strcmp(argv[2], "full") == 0)
        write_bench_data_set(argv[1], FULL_SIZE_OVERRIDES);
    else if (std::strcmp(argv[2], "scale") == 0)
        write_bench_data_set(argv[1], SCALE_OVERRIDES);
    else if (std::strcmp(argv[2], "large-index") == 0)
        write_bench_data_set(argv[1], FULL_SIZE_OVERRIDES, 16);
    else {
        std::fprintf(stderr, "make-bench-data: unknown set %s\n", argv[2]);
        return 2;
    }
    return 0;
}
