#pragma once
// What went wrong, in words, or nothing: the answer of a step that has no
// value to give back but may refuse (a command line, a terminal to take, a
// name for a data set). Success is the empty Problem, never an empty
// string, so that a reason is always said and a success never looks like
// one with its text lost.

#include <string>
#include <utility>

namespace kartovia {

class [[nodiscard]] Problem {
public:
    // Nothing went wrong.
    Problem() = default;
    // Something did; reason says what, for a message ("unknown option '--bogus'").
    static Problem because(std::string reason) { return Problem(std::move(reason)); }

    explicit operator bool() const { return failed_; }
    // The reason; empty only when nothing went wrong.
    const std::string& reason() const { return reason_; }

    bool operator==(const Problem&) const = default;

private:
    explicit Problem(std::string reason) : reason_(std::move(reason)), failed_(true) {}

    std::string reason_;
    bool failed_ = false;
};

} // namespace kartovia
