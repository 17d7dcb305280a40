// Whether a host directory can serve as the drive's root, told before
// anything in it is opened, with the reason when it cannot.

#include "kartovia/platform/dos_path.hpp"
#include "kartovia/platform/host_directory.hpp"
#include "kartovia/platform/dos_file.hpp"
#include "kartovia/test_support/deep_directory.hpp"
#include "kartovia/test_support/temp_directory.hpp"
#include "kartovia/test_support/unprivileged_user.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <optional>
#include <string>

namespace kartovia {

namespace {

// Each test builds real directories under a TempDirectory and asks the platform code about them,
// by path or by descriptor. The first reads the verdicts of check_host_directory, the next two
// also make a directory the drive root and look at what drive_root() says afterwards, and the last
// names directories from open descriptors. The drive root outlives a single call, so the tests
// that change it save it first and set it back at the end. An empty DosError means success and
// tests as false.
TEST(HostDirectoryTest, OnlyADirectoryThatCanBeSearchedServes)
{
    TempDirectory place;
    place.write("file.txt", "a file");
    std::filesystem::create_directory(place.path() / "folder");
    std::filesystem::create_directory_symlink(place.path() / "folder", place.path() / "link");
    std::filesystem::create_symlink("gone", place.path() / "dangling");
    // This link names itself, so following it never ends and the kernel gives up with ELOOP. The
    // dangling link above resolves to a name that does not exist and is expected to read the same
    // as a missing entry.
    std::filesystem::create_symlink("loop", place.path() / "loop");
    auto at = [&place](const char* name) { return (place.path() / name).string(); };
    struct Case {
        std::string path;
        DosError error;
    };
    const Case cases[] = {
        {at("folder"), {}},
        {at("folder") + "/", {}},
        {at("link"), {}},
        {"", stand_in_error(DosReason::no_such_directory)},
        {at("missing"), stand_in_error(DosReason::no_such_directory)},
        {at("dangling"), stand_in_error(DosReason::no_such_directory)},
        {at("file.txt"), stand_in_error(DosReason::not_a_directory)},
        {at("file.txt") + "/inner", host_error(ENOTDIR)},
        {at("file.txt") + "/", host_error(ENOTDIR)},
        {at("loop"), host_error(ELOOP)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(check_host_directory(c.path), c.error) << dos_error_text(check_host_directory(c.path));
    }
    std::filesystem::create_directory(place.path() / "closed");
    // Read and write without execute lets the owner list the directory but not reach anything in
    // it.
    std::filesystem::permissions(place.path() / "closed",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // A privileged user passes search permission regardless, so the check runs as another user,
    // and is passed over when none is to be had.
    if (std::optional<UnprivilegedUser> user = unprivileged_user_for(place.path()))
        as_user(*user, [&] {
            EXPECT_EQ(check_host_directory(at("closed")), stand_in_error(DosReason::unsearchable_directory, EACCES));
        });
}

// A relative path is taken from the working directory as it is at the call;
// a directory refused leaves the drive where it was.
TEST(HostDirectoryTest, ADirectoryThatServesBecomesTheDriveRootByItsFullName)
{
    const std::string before = drive_root();
    TempDirectory place;
    std::filesystem::create_directory(place.path() / "folder");
    std::filesystem::path relative = std::filesystem::relative(place.path() / "folder");
    ASSERT_TRUE(relative.is_relative());
    EXPECT_FALSE(use_as_drive_root(relative.string()));
    // absolute() puts the working directory in front without folding "..": from /a/b, "../c" is
    // expected as /a/b/../c.
    EXPECT_EQ(std::filesystem::path(drive_root()), std::filesystem::absolute(relative));
    EXPECT_EQ(use_as_drive_root((place.path() / "missing").string()), stand_in_error(DosReason::no_such_directory));
    EXPECT_EQ(std::filesystem::path(drive_root()), std::filesystem::absolute(relative));
    set_drive_root(before);
}

// A directory whose full name is longer than PATH_MAX, as open(2) would
// refuse it whole, serves as any other: its name is followed a component at
// a time, and everything below it is reached through the directory held.
TEST(HostDirectoryTest, ADirectoryOfAnyDepthServes)
{
    const std::string before = drive_root();
    TempDirectory place;
    DeepDirectory deep(place.path(), 6200, 200, "deepest");
    ASSERT_TRUE(deep.made());
    ASSERT_TRUE(deep.write("Data.Bin", "abc"));
    const std::string path = deep.full_path();
    // Guards the test's premise: with a path no longer than PATH_MAX the cases below would prove
    // nothing about long names.
    ASSERT_GT(path.size(), static_cast<std::size_t>(PATH_MAX));
    struct Case {
        std::string path;
        DosError error;
    };
    const Case cases[] = {
        {path, {}},
        {path + "/", {}},
        {path + "/./../deepest", {}},
        {path + "/missing", stand_in_error(DosReason::no_such_directory)},
        {path + "/Data.Bin", stand_in_error(DosReason::not_a_directory)},
        {path + "/Data.Bin/inner", host_error(ENOTDIR)},
    };
    for (const Case& c : cases) {
        // Traces only what follows the long path, such as "/missing"; the first case leaves an
        // empty trace.
        SCOPED_TRACE(c.path.substr(path.size()));
        EXPECT_EQ(check_host_directory(c.path), c.error) << dos_error_text(check_host_directory(c.path));
    }
    ASSERT_FALSE(use_as_drive_root(path));
    EXPECT_EQ(drive_root(), path);
    // The file was written as Data.Bin, so opening it also shows that letter case is ignored below
    // a deep root.
    std::int16_t handle = dos_open("\\DATA.BIN", DOS_READ_ONLY | DOS_BINARY);
    ASSERT_GE(handle, 0) << dos_last_error_text();
    // Four zeroed bytes for a file of three: the read asks for 4 and gets 3, and the untouched
    // last byte ends the string compared below.
    char bytes[4] = {};
    EXPECT_EQ(dos_read(handle, bytes, 4), 3);
    EXPECT_EQ(std::string(bytes), "abc");
    EXPECT_FALSE(dos_file_change(handle).value);
    dos_close(handle);
    EXPECT_EQ(dos_file_size("data.bin"), 3);
    std::int16_t made = dos_open("new.bin", DOS_READ_WRITE | DOS_BINARY | DOS_CREATE);
    ASSERT_GE(made, 0) << dos_last_error_text();
    EXPECT_EQ(dos_write(made, "xy", 2), 2);
    dos_close(made);
    EXPECT_EQ(dos_file_size("NEW.BIN"), 2);
    EXPECT_EQ(own_name_of_directory(drive_root_descriptor()), "deepest");
    set_drive_root(before);
}

// A directory's own name is the entry its parent holds for it, links
// resolved: the root and a removed directory have none.
TEST(HostDirectoryTest, ADirectorysOwnNameIsTheOneItsParentHoldsForIt)
{
    TempDirectory place;
    std::filesystem::create_directories(place.path() / "real" / "inner");
    std::filesystem::create_directories(place.path() / "removed");
    std::filesystem::create_directory_symlink(place.path() / "real" / "inner", place.path() / "link");
    // Without O_NOFOLLOW a link is followed to its target, and O_DIRECTORY makes the open fail on
    // anything but a directory.
    auto held = [](const std::filesystem::path& path) { return open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC); };
    struct Case {
        const char* what;
        int descriptor;
        std::optional<std::string> name;
    };
    // Opened before the removal, as there is no name to open afterwards; the descriptor keeps the
    // directory alive without an entry in its parent.
    const int removed = held(place.path() / "removed");
    std::filesystem::remove(place.path() / "removed");
    // The kernel follows "link" before it takes "..", so "link/.." is the parent of inner, which
    // is real, and not the temporary folder that holds the link.
    const Case cases[] = {
        {"a directory", held(place.path() / "real"), "real"},
        {"one reached through a link", held(place.path() / "link"), "inner"},
        {"the parent of a link's target", held(place.path() / "link" / ".."), "real"},
        {"the root", held("/"), std::nullopt},
        {"a removed directory", removed, std::nullopt},
        {"one in the temporary folder", held(place.path()), place.path().filename().string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GE(c.descriptor, 0);
        EXPECT_EQ(own_name_of_directory(c.descriptor), c.name);
        close(c.descriptor);
    }
}

} // namespace

} // namespace kartovia
