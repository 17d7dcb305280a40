// A small program that prints with C's own printf and has the libraries
// write on standard output too, for the test of their order on a pipe:
//   output-order-probe full SOURCE DESTINATION
//       prints a line, then copies SOURCE onto DESTINATION (a full device),
//       which stops the program with the disk-full message
//   output-order-probe interleaved
//       prints lines in turn with printf and through the text stream, with
//       C's stdout flushed between them, and returns from main

#include "kartovia/data/file_copy.hpp"
#include "kartovia/platform/dos_path.hpp"
#include "kartovia/platform/text_stream.hpp"

#include <cstdio>
#include <cstring>

using namespace kartovia;

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "full") == 0) {
        set_drive_root(".");
        std::printf("the program's own line\n");
        std::printf("copied %ld\n", static_cast<long>(copy_file(argv[2], argv[3])));
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "interleaved") == 0) {
        std::printf("1 printf\n");
        stream_printf(TextStream::standard_output, "2 stream\n");
        std::printf("3 printf\n");
        std::fflush(stdout);
        stream_printf(TextStream::standard_output, "4 stream\n");
        std::printf("5 printf\n");
        return 0;
    }
    std::fprintf(stderr, "usage: output-order-probe full SOURCE DESTINATION | interleaved\n");
    return 2;
}
