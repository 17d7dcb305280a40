#pragma once
// The name of a data set as the rows of the sql and postgresql formats carry
// it, so that the releases or regions loaded into one database stay apart:
// given with --data-set, or taken from the data directory's name.

#include "kartovia/outcome/problem.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace kartovia {

// Why name cannot name a data set ("it is empty", "it is not valid UTF-8"),
// or nothing when it can.
kartovia::Problem data_set_name_problem(std::string_view name);

struct DataSetNameChoice {
    std::string name;          // the name taken; empty when problem says why none was
    kartovia::Problem problem; // a wrong command line's message, naming the directory
};

// The name given (--data-set, already judged) when there is one; otherwise
// the name of the data directory the report reads, the drive's held root
// (directory is the -C DIR, empty for none): the last component of the
// user's spelling of it (the -C text, relative ones from the shell's
// working directory, else that directory itself), "." and ".." taken from
// its text, when that spelling reaches the very directory read; otherwise
// the directory's own name from its physical path.
DataSetNameChoice choose_data_set_name(const std::optional<std::string>& given, const std::string& directory);

} // namespace kartovia
