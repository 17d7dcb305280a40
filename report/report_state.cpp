/*
 * Defines the report's globals with their values before a run: no tables, no entries, empty texts.
 */
#include "kartovia/report/report_state.hpp"

using namespace kartovia;

char data_set_name[DATA_SET_NAME_SIZE] = "";
std::int16_t place_index = -1;
Block jurisdiction_table = nullptr;
Block override_table = nullptr;
std::int32_t override_count = 0;
char edit_note[EDIT_NOTE_BUFFER_SIZE] = "";

namespace kartovia {

std::int32_t route_batch_entries = ROUTE_BATCH_ENTRIES;

} // namespace kartovia
