#pragma once
// The host descriptors a process holds open, for a test that checks a run
// left none behind: the whole set, so that one left open above a freed one
// is seen too.

#include <dirent.h>

#include <cstdlib>
#include <set>
#include <string>

inline std::set<int> open_descriptors()
{
    std::set<int> found;
    DIR* listing = opendir("/proc/self/fd");
    if (listing == nullptr)
        return found;
    int own = dirfd(listing);
    while (const dirent* entry = readdir(listing)) {
        std::string name = entry->d_name;
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        int descriptor = std::atoi(name.c_str());
        if (descriptor != own)
            found.insert(descriptor);
    }
    closedir(listing);
    return found;
}
