/*
 * Defines the storage behind the header's extern declaration of the buffer.
 */
#include "kartovia/platform/line_buffer.hpp"

using namespace kartovia;

char line_buffer[LINE_BUFFER_SIZE] = "";
