#pragma once
// What the report says of its input files, in words and without the
// program's name: a stop ("cannot read MORSHO.esm in /data: Input/output
// error"), after which the run writes no further route and ends with status
// 1, or a warning, after which it goes on. Files are named as the report
// opens them ("geocode.alp", "MORSHO.esm"), in the drive's root.
//
// The rules a script can rely on: an input file that cannot be opened, read
// or measured, that is empty (the mileage and note files excepted) or that
// changes under the report stops it, status 1; a place name or a
// jurisdiction code that the file does not hold whole is printed as far as
// it goes, with one warning per file, status 1; a missing or empty mileage
// or note file, and a record number past the end of either, give the
// routes' documented lines and status 0.

#include "kartovia/data/file_access.hpp"
#include "kartovia/platform/dos_error.hpp"
#include "kartovia/report/record_windows.hpp"
#include "kartovia/report/report_route.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace kartovia {

struct InputStop {
    std::string message; // empty when nothing stopped the run
    bool stopped() const { return !message.empty(); }
};

struct InputWarning {
    std::string message; // empty when there is nothing to say
    // The output is not all the files should give (a name or a code cut
    // short by the file's end): status 1, though every route is written.
    bool fails_run = false;
    bool given() const { return !message.empty(); }
};

// What a step that can warn came to: a stop, a warning, or neither.
struct StopOrWarning {
    InputStop stop;
    InputWarning warning;
};

InputStop cannot_open(const std::string& name, const DosError& error);
InputStop cannot_read(const std::string& name, const DosError& error);
InputStop file_is_empty(const std::string& name);
InputStop file_changed(const std::string& name);
// Why a whole-file load did not give the file whole; nothing when it did.
InputStop load_stop(const std::string& name, const Load& load);
// Why a record of a held file was lost; nothing for none.
InputStop record_stop(const std::string& name, const RecordFailure* failure);

// The two record files, whose warnings say what the routes lack without them.
enum class RecordFile { mileages, notes };
InputWarning record_file_cannot_open(RecordFile file, const std::string& name, const DosError& error);
InputWarning record_file_is_empty(RecordFile file, const std::string& name);
InputWarning override_list_tail(const std::string& name, std::int32_t tail_bytes);

// Which files' warnings about a route have been given: each once per run.
struct WarnedFiles {
    bool place_names = false;
    bool jurisdiction_codes = false;
};
// After a route is written: the warnings its names and codes call for.
std::vector<InputWarning> route_warnings(const ReportedRoute& route, WarnedFiles& warned);

} // namespace kartovia
