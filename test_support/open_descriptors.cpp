/*
 * Lists this process's open descriptors from the numeric entries of /proc/self/fd, and gives an
 * empty set when that directory cannot be opened.
 */
#include "kartovia/test_support/open_descriptors.hpp"

#include <dirent.h>

#include <cstdlib>
#include <set>
#include <string>

namespace kartovia {

std::set<int> open_descriptors()
{
    std::set<int> found;
    DIR* listing = opendir("/proc/self/fd");
    if (listing == nullptr)
        return found;
    // Reading the directory takes a descriptor of its own, which would otherwise be counted.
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

} // namespace kartovia
