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
    std::string from;    // the directory it was taken from, as messages name it
};

// The name of the data directory the report reads, the drive's held root
// (directory is the -C DIR, empty for none): the last component of the
// user's spelling of it (the -C text, relative ones from the shell's PWD,
// else PWD), "." and ".." taken from its text, when that spelling resolved
// by the kernel reaches the very directory read; otherwise the directory's
// own name from its physical path. A name that cannot serve gives the
// problem; from is the directory as messages name it.
DataSetNameChoice data_set_name_of_directory(const std::string& directory);
