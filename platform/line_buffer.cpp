/*
 * Holds the single definition of the buffer the header declares extern.
 */
#include "platform/line_buffer.hpp"

char line_buffer[LINE_BUFFER_SIZE] = "";
