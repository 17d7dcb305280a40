/*
 * Passes text to standard output by pointer and length, needing no terminator.
 */
#include "kartovia/report/report_writer.hpp"

#include "kartovia/platform/text_stream.hpp"

namespace kartovia {

void write_output(std::string_view text) { stream_write(TextStream::standard_output, text.data(), text.size()); }

} // namespace kartovia
