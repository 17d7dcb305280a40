/*
 * Ends the process through std::exit, so static destructors and atexit handlers run after both
 * flushes.
 */
#include "kartovia/platform/dos_process.hpp"

#include "kartovia/platform/text_stream.hpp"

#include <cstdlib>

namespace kartovia {

void dos_exit(int status)
{
    stream_flush(TextStream::standard_output);
    stream_flush(TextStream::standard_error);
    std::exit(status);
}

} // namespace kartovia
