#pragma once
// Checks that only an ordinary user meets: a file it may not read or write,
// a directory it may not list or search. The superuser passes every such
// check, so where the tests run as root, as CI does, the check is made as
// the user "nobody": its fixture is handed to that user, then the check runs
// in a child process that takes on that user's identity (as_user), or the
// program under test is started as that user (run_process_as).
//
// Where there is no such user the check is skipped, with the reason; under
// CI=true that is a failure instead, so that CI never passes a check it did
// not make.

#include "kartovia/test_support/ci_run.hpp"
#include "kartovia/test_support/run_process.hpp"
#include "kartovia/test_support/temp_directory.hpp"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace kartovia {

struct UnprivilegedUser {
    uid_t uid = 0;
    gid_t gid = 0;
};

// The user of that name in the password file. The file is read rather than
// asked of the C library, whose lookup a statically linked test (the cross
// builds') could only make through the shared libraries it left out.
std::optional<UnprivilegedUser> user_named(const std::string& name);

bool is_current_user(const UnprivilegedUser& user);

// Takes on the user's identity for good: no supplementary groups, its group,
// then its user, so that nothing of root's is left to fall back on. Says on
// standard error why it could not.
bool become(const UnprivilegedUser& user);

// Gives a directory and everything below it to the user: the user can then
// reach it, and the permissions a test sets on what it holds are the
// owner's, which is the user. Symbolic links are given, not followed.
std::string hand_over(const std::filesystem::path& fixture, const UnprivilegedUser& user);

// The user a permission check is made as: the one running the tests, unless
// that is root; then "nobody", with the fixture (a directory of the test's
// own, made whole before this call) handed to it. Nothing when the check
// cannot be made here, the test then skipped with the reason (failed in CI).
std::optional<UnprivilegedUser> unprivileged_user_for(const std::filesystem::path& fixture);

// Runs checks as the user: in this process when it is that user already,
// otherwise in a child that takes on the user's identity first. The child's
// failures are printed as they happen, and fail the test here.
void as_user(const UnprivilegedUser& user, const std::function<void()>& checks);

// A copy of a program that the user can start. The superuser's build may lie
// where no other user may go (a clone in root's own home, which only root
// may enter), so the program is copied into a folder that anyone may enter;
// for a cross build, whose program is a script that hands the target's
// program to the emulator, the target's program is copied and the script
// written anew to start the copy.
class ReachableProgram {
public:
    explicit ReachableProgram(const std::string& program);

    std::string path() const { return path_.string(); }

private:
    TempDirectory folder_;
    std::filesystem::path path_;
};

// run_process, the program started as the user (a copy of it that the user
// can reach, when the tests run as another).
ProcessResult run_process_as(const UnprivilegedUser& user, const std::string& program,
                             const std::vector<std::string>& arguments,
                             const std::filesystem::path& working_directory);

} // namespace kartovia
