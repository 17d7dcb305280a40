/*
 * Finds a user without root's rights and makes checks, or starts a program, as that user.
 * unprivileged_user_for picks the user and, under root, hands the fixture over; the result then
 * goes to as_user or run_process_as. Both change identity only in a forked child, since become
 * cannot be undone, and do without the change when the process already has that identity.
 */
#include "kartovia/test_support/unprivileged_user.hpp"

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

std::optional<UnprivilegedUser> user_named(const std::string& name)
{
    std::ifstream users("/etc/passwd");
    std::string line;
    while (std::getline(users, line)) {
        std::vector<std::string> fields;
        std::stringstream parts(line);
        std::string field;
        // "nobody:x:65534:65534:" and so on gives the name in fields[0], the user id in fields[2]
        // and the group id in fields[3]. Empty fields are kept, so the positions hold.
        while (std::getline(parts, field, ':'))
            fields.push_back(field);
        if (fields.size() < 4 || fields[0] != name)
            continue;
        UnprivilegedUser user;
        const std::string& uid = fields[2];
        const std::string& gid = fields[3];
        bool read = std::from_chars(uid.data(), uid.data() + uid.size(), user.uid).ec == std::errc() &&
                    std::from_chars(gid.data(), gid.data() + gid.size(), user.gid).ec == std::errc();
        // The first line with the name decides: if either id is not a number, the search ends with
        // nothing.
        return read ? std::optional<UnprivilegedUser>(user) : std::nullopt;
    }
    return std::nullopt;
}

bool is_current_user(const UnprivilegedUser& user)
{ return geteuid() == user.uid && getegid() == user.gid; }

bool become(const UnprivilegedUser& user)
{
    // An ordinary user may not call setgroups, so a process that already has the identity must
    // stop here.
    if (is_current_user(user))
        return true;
    // The user id goes last: once setuid has given up root, the groups could no longer be changed.
    if (setgroups(0, nullptr) == 0 && setgid(user.gid) == 0 && setuid(user.uid) == 0 && is_current_user(user))
        return true;
    std::fprintf(stderr, "cannot take on the identity of user %u: %s\n", static_cast<unsigned>(user.uid),
                 std::strerror(errno));
    return false;
}

std::string hand_over(const std::filesystem::path& fixture, const UnprivilegedUser& user)
{
    // The walk yields only what lies below the fixture, so the fixture itself is put in first.
    // Owners change only after the walk has finished.
    std::vector<std::filesystem::path> paths{fixture};
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator entry(fixture, error), end; !error && entry != end;
         entry.increment(error))
        paths.push_back(entry->path());
    if (error)
        return "cannot walk " + fixture.string() + ": " + error.message();
    for (const std::filesystem::path& path : paths)
        if (lchown(path.c_str(), user.uid, user.gid) != 0)
            return "cannot give " + path.string() + " to the user nobody: " + std::strerror(errno);
    // An empty string means success; any other result is the reason for the failure.
    return {};
}

std::optional<UnprivilegedUser> unprivileged_user_for(const std::filesystem::path& fixture)
{
    if (geteuid() != 0)
        return UnprivilegedUser{geteuid(), getegid()};
    std::string problem = "running as root, and there is no user \"nobody\" to make the check as";
    if (std::optional<UnprivilegedUser> nobody = user_named("nobody")) {
        problem = hand_over(fixture, *nobody);
        if (problem.empty())
            return nobody;
    }
    if (tests_run_in_ci())
        ADD_FAILURE() << problem;
    else
        [&] { GTEST_SKIP() << problem; }();
    return std::nullopt;
}

void as_user(const UnprivilegedUser& user, const std::function<void()>& checks)
{
    if (is_current_user(user)) {
        checks();
        return;
    }
    // Text still buffered at the fork would be printed by both processes.
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        if (!become(user))
            _exit(2);
        checks();
        std::fflush(nullptr);
        // The child's recorded failures stay in its own memory, so only the exit status carries
        // the verdict: 0 passed, 1 failed, 2 no change of identity. _exit keeps the child from
        // going on with the test run.
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    ASSERT_GT(child, 0) << "cannot start a process for the checks: " << std::strerror(errno);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    bool passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    EXPECT_TRUE(passed) << "the checks made as user " << user.uid << " failed (their failures are above)";
}

namespace {

void make_executable(const std::filesystem::path& path)
{
    std::filesystem::permissions(path, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                           std::filesystem::perms::group_exec |
                                           std::filesystem::perms::others_read |
                                           std::filesystem::perms::others_exec);
}

void copy_executable(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    // The copy takes the source's permissions, which may shut other users out, so they are set
    // anew.
    make_executable(to);
}

} // namespace

ReachableProgram::ReachableProgram(const std::string& program)
{
    // mkdtemp makes a folder that only its owner may enter; this opens it for reading and
    // searching, but not writing, by others.
    std::filesystem::permissions(folder_.path(), std::filesystem::perms::owner_all |
                                                     std::filesystem::perms::group_read |
                                                     std::filesystem::perms::group_exec |
                                                     std::filesystem::perms::others_read |
                                                     std::filesystem::perms::others_exec);
    std::string text = read_whole_file(program);
    path_ = folder_.path() / std::filesystem::path(program).filename();
    // The emulator's script ends in: 'EMULATOR' 'TARGET' "$@"
    const std::string script_end = "' \"$@\"";
    std::size_t end = text.rfind(script_end);
    // script_end begins with the quote that closes the target, so the search backwards from just
    // before it finds the opening one: in 'emu' '/b/t' "$@" the text between them is /b/t.
    std::size_t start = end == std::string::npos ? std::string::npos : text.rfind('\'', end - 1);
    // A program that does not begin with "#!", or has no such ending, is copied as it is.
    if (text.rfind("#!", 0) == 0 && start != std::string::npos) {
        std::string target = text.substr(start + 1, end - start - 1);
        std::filesystem::path target_copy = folder_.path() / "target";
        copy_executable(target, target_copy);
        // Only the text between the quotes changes; the emulator's path stays.
        text.replace(start + 1, end - start - 1, target_copy.string());
        folder_.write(path_.filename().string(), text);
        // A newly written file has no execute permission.
        make_executable(path_);
    } else {
        copy_executable(program, path_);
    }
}

ProcessResult run_process_as(const UnprivilegedUser& user, const std::string& program,
                             const std::vector<std::string>& arguments,
                             const std::filesystem::path& working_directory)
{
    if (is_current_user(user))
        return run_process(program, arguments, working_directory);
    // Must outlive the run, because its destructor removes the folder holding the copy.
    ReachableProgram reachable(program);
    // become runs in the child between fork and exec, so this process keeps root's identity.
    return run_process(reachable.path(), arguments, working_directory, nullptr, [&] { return become(user); });
}

} // namespace kartovia
