#pragma once
// The three files the report holds open for the run, geocode.alp, the .esm
// and the .ert, each with the records of it that the last batch read: the
// input files open and close them, each batch reads them and then asks
// whether they are still as they were opened.

#include "report/input_messages.hpp"
#include "report/record_windows.hpp"

#include <array>
#include <cstdint>
#include <string>

struct HeldFile {
    std::int16_t& handle; // where its handle is kept; -1 when it is not open
    std::string name;     // as messages give it
    RecordWindows records;
};

extern HeldFile held_place_index; // its handle is place_index
extern HeldFile held_mileage_file;
extern HeldFile held_note_file;
// All three, in the order a route reads them: mileage, names, note.
inline const std::array<HeldFile*, 3> HELD_FILES = {&held_mileage_file, &held_place_index, &held_note_file};

// Closes the file when it is open; what the close says changes nothing the
// report has read.
void close_held(HeldFile& file);

// Whether each held file that is open is still as it was opened (its size,
// its times, the file under its name): "NAME in DIR changed while the
// report read it", or why that cannot be told; nothing when all are.
InputStop held_files_stop();
