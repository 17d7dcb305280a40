#pragma once
// The name of a data set as the rows of the sql and postgresql formats carry
// it, so that the releases or regions loaded into one database stay apart:
// given with --data-set, or taken from the data directory's name.

#include <string>
#include <string_view>

// Why name cannot name a data set ("it is empty", "it is not valid UTF-8"),
// or "" when it can.
std::string data_set_name_problem(std::string_view name);

struct DataSetNameChoice {
    std::string name;    // the name taken; empty when problem says why none was
    std::string problem; // for a message after "cannot name the data set after DIR: "
    std::string from;    // the directory it was taken from, as absolute as it was made
};

// The last component of the data directory as given: directory (the -C
// DIR, empty for none) made absolute from the working directory as the
// shell names it, without resolving links, and "." and ".." taken as
// written. A name that cannot serve gives the problem.
DataSetNameChoice data_set_name_of_directory(const std::string& directory);
