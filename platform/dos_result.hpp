#pragma once
// What a call of the DOS stand-in gave: its value, and why it failed when it
// did. A result is failed exactly when its error is set, so that no caller
// reads a value that was never made as if it were one.

#include "kartovia/platform/dos_error.hpp"

#include <type_traits>

namespace kartovia {

// A signed number (a handle, a count, a position, a descriptor) starts as -1,
// what the plain DOS calls answer a failure with; any other value as its own
// default.
template <class Value>
constexpr Value unset_dos_value()
{
    if constexpr (std::is_signed_v<Value>)
        return Value(-1);
    else
        return Value{};
}

template <class Value>
struct [[nodiscard]] DosResult {
    Value value = unset_dos_value<Value>();
    DosError error;
    bool failed() const { return static_cast<bool>(error); }
};

} // namespace kartovia
