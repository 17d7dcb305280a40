#pragma once
// The three files the report holds open for the run, geocode.alp, the .esm
// and the .ert, each with the records of it that the last batch read: the
// report's inputs open and close them, each batch reads them and then asks
// whether they are still as they were opened.

#include "kartovia/report/input_messages.hpp"
#include "kartovia/report/record_windows.hpp"

#include <array>
#include <cstdint>
#include <string>

namespace kartovia {

// No other file is ever read in a held file's place: the report's output
// comes from the files as they were when it opened them, or it says that it
// does not.
struct HeldFile {
    std::int16_t handle = -1; // -1 when it is not open
    std::string name;         // as messages give it
    RecordWindows records;
};

struct HeldFiles {
    HeldFile places; // geocode.alp
    HeldFile mileages;
    HeldFile notes;
    // All three, in the order a route reads them: mileage, names, note.
    std::array<HeldFile*, 3> in_route_order() { return {&mileages, &places, &notes}; }
};

// Closes the file when it is open; what the close says changes nothing the
// report has read.
void close_held(HeldFile& file);

// Whether each held file that is open is still as it was opened (its size,
// its times, the file under its name): "NAME in DIR changed while the
// report read it", or why that cannot be told; nothing when all are.
InputStop held_files_stop(HeldFiles& files);

} // namespace kartovia
