#pragma once
// Files the program opens for itself stay off descriptors 0, 1 and 2. A
// program started with one of them closed is handed that number by the next
// open, and its own results or messages would then go into that file.

#include <sys/types.h>

// A second descriptor above 2 for the same open file, closed on exec; -1
// when none can be had.
int duplicate_above_standard(int descriptor);
// The descriptor itself when it is above 2 (or -1); otherwise its file on a
// new descriptor above 2, the low one closed.
int move_above_standard(int descriptor);
// open(2), closed on exec, the result moved above 2.
int open_above_standard(const char* path, int flags, mode_t mode = 0);
