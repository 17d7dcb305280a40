#pragma once
// The report's five input files before its first route and after its last:
// geocode.alp, the .esm and the .ert opened and held for the run (held
// files), geocode.sta and the .evl loaded whole; at the end, all of it
// closed and given back. One ReportInputs owns all of it for a run, and
// closes what it still holds when it goes. Each step returns the stop or
// the warning it met, for the report to say. While they are held, the
// place index's handle, both tables and the count of entries are in the
// report's globals too (report/report_state.hpp).

#include "kartovia/data/memory_blocks.hpp"
#include "kartovia/report/held_files.hpp"
#include "kartovia/report/input_messages.hpp"
#include "kartovia/report/report_route.hpp"

#include <cstdint>
#include <string>

namespace kartovia {

class ReportInputs {
public:
    // The files of the data set base_name ("MORSHO"), in the drive's root.
    explicit ReportInputs(const char* base_name);
    ~ReportInputs();
    ReportInputs(const ReportInputs&) = delete;
    ReportInputs& operator=(const ReportInputs&) = delete;

    // Opens geocode.alp and takes its length: the stop when either fails or
    // the file is empty.
    InputStop open_place_index();
    // geocode.sta whole, and the codes of the jurisdictions from it: the
    // stop unless it loaded whole.
    InputStop load_jurisdiction_table();
    // The data set's .evl whole: the stop unless it loaded whole. A tail
    // that makes no whole entry is ignored, with a warning.
    StopOrWarning load_override_list();
    // Asks once whether the .esm (the .ert) is there, and holds it open for
    // the run when it is. A missing or empty one is a warning (its routes
    // then read nothing from it); one that is there but cannot be opened or
    // measured stops the report.
    StopOrWarning probe_mileage_file();
    StopOrWarning probe_note_file();
    // Closes the place index and the held record files, gives back both
    // tables; the place index's close's result (0 when it was not open).
    std::int16_t close();

    // Each jurisdiction's code as far as the table holds it, each up to a NUL.
    const JurisdictionCodes& codes() const { return codes_; }
    // How many jurisdictions, from 0, have a code that the table holds whole.
    std::int32_t whole_codes() const;
    std::int32_t override_count() const { return override_count_; }
    // Entry index (from 0, below override_count()) of the override list.
    OverrideEntry override_entry(std::int32_t index) const;
    HeldFiles& held() { return held_; }
    const HeldFiles& held() const { return held_; }

private:
    std::string file_name(const char* extension) const;
    StopOrWarning probe(RecordFile kind, const char* extension, std::int32_t record_size, HeldFile& held);

    const char* base_name_;
    HeldFiles held_;
    Block jurisdiction_table_ = nullptr;
    std::int32_t jurisdiction_table_length_ = 0; // the codes past it are the ones it does not hold
    JurisdictionCodes codes_ = {};
    Block override_table_ = nullptr;
    std::int32_t override_count_ = 0;
};

} // namespace kartovia
