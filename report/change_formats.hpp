#pragma once
// A list of what changed between two releases, in one of three formats,
// written to standard output through its buffered text stream, one change
// at a time, in UTF-8 with LF line ends (the caller sets the stream's line
// end):
//   text  one readable line a change, its changed fields old → new, and a
//         last line counting each kind;
//   csv   a header row, then one row a change: the kind, the route, and
//         every field old and new (old empty for an added route, new for a
//         removed one);
//   json  JSON Lines, one object a change: the kind, the route, and "old"
//         and "new", each the route's fields or null.

#include "kartovia/report/release_changes.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace kartovia {

enum class ChangeFormat { text, csv, json };

class ChangeWriter {
public:
    virtual ~ChangeWriter() = default;

    void head() { write_head(); }
    void change(const RouteChange& change);
    // After the last change: the text format's counts.
    void end() { write_end(); }

protected:
    struct Counts {
        std::int64_t added = 0;
        std::int64_t removed = 0;
        std::int64_t changed = 0;
    };
    const Counts& counts() const { return counts_; }

private:
    virtual void write_head() = 0;
    virtual void write_change(const RouteChange& change) = 0;
    virtual void write_end() = 0;

    Counts counts_;
};

std::unique_ptr<ChangeWriter> change_writer(ChangeFormat format);

// The head, every change and the end, in format.
void write_changes(ChangeFormat format, const std::vector<RouteChange>& changes);

} // namespace kartovia
