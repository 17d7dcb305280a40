#pragma once
// A host call that a signal interrupts before it has done anything fails
// with EINTR; DOS had no such failure, so the stand-in makes the call again.

#include <cerrno>

namespace kartovia {

template <typename HostCall>
auto retry_interrupted(HostCall call)
{
    for (;;) {
        auto result = call();
        if (!(result < 0 && errno == EINTR))
            return result;
    }
}

} // namespace kartovia
