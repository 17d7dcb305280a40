#pragma once
// Faults planted in a program run as a process, by the name of the file each
// call touches: the fault shim (test_support/io_fault_shim.cpp) preloaded
// into the program, with its rules. Where a build cannot preload it (a static
// cross build, the sanitizers' build, whose runtime must come first), a test
// skips with the reason that io_fault_shim_unavailable() gives.

#include <cstdlib>
#include <string>

#ifndef KARTOVIA_IO_FAULT_SHIM
#define KARTOVIA_IO_FAULT_SHIM ""
#endif

namespace kartovia {

// Why the shim cannot be used here; empty when it can.
inline std::string io_fault_shim_unavailable()
{
    if (std::string(KARTOVIA_IO_FAULT_SHIM).empty())
        return "this build cannot preload the fault shim (a static cross build, or the sanitizers' build)";
    return "";
}

// While it lives, every program that run_process starts has the shim
// preloaded with rules (see io_fault_shim.cpp for their form).
class PlantedIoFaults {
public:
    explicit PlantedIoFaults(const std::string& rules)
    {
        setenv("LD_PRELOAD", KARTOVIA_IO_FAULT_SHIM, 1);
        setenv("KARTOVIA_IO_FAULTS", rules.c_str(), 1);
    }
    ~PlantedIoFaults()
    {
        unsetenv("LD_PRELOAD");
        unsetenv("KARTOVIA_IO_FAULTS");
    }
    PlantedIoFaults(const PlantedIoFaults&) = delete;
    PlantedIoFaults& operator=(const PlantedIoFaults&) = delete;
};

} // namespace kartovia
