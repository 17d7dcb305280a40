// Whether a host directory can serve as the drive's root, told before
// anything in it is opened, with the reason when it cannot.

#include "platform/dos_path.hpp"
#include "platform/host_directory.hpp"
#include "test_support/temp_directory.hpp"
#include "test_support/unprivileged_user.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>

namespace {

// Builds real files, directories and symbolic links in a temporary directory and compares what
// check_host_directory gives for each path with the error expected, an empty DosError meaning that
// the directory serves. The second test goes through use_as_drive_root and reads the result back
// with drive_root. The root outlives the test that sets it, so that test saves the old one first
// and puts it back at the end.
TEST(HostDirectoryTest, OnlyADirectoryThatCanBeSearchedServes)
{
    TempDirectory place;
    place.write("file.txt", "a file");
    std::filesystem::create_directory(place.path() / "folder");
    std::filesystem::create_directory_symlink(place.path() / "folder", place.path() / "link");
    std::filesystem::create_symlink("gone", place.path() / "dangling");
    // The link names itself, so following it never reaches a file and the host answers ELOOP.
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
        {at("loop"), host_error(ELOOP)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(check_host_directory(c.path), c.error) << dos_error_text(check_host_directory(c.path));
    }
    std::filesystem::create_directory(place.path() / "closed");
    // Read and write without execute: the mode lets the owner list the names but not search the
    // directory for one.
    std::filesystem::permissions(place.path() / "closed",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The superuser is not held back by mode bits, so the refusal has to be seen as another user;
    // without one this check is left out.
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
    // False means no error here: the directory was accepted.
    EXPECT_FALSE(use_as_drive_root(relative.string()));
    EXPECT_EQ(std::filesystem::path(drive_root()), std::filesystem::absolute(relative));
    EXPECT_EQ(use_as_drive_root((place.path() / "missing").string()), stand_in_error(DosReason::no_such_directory));
    EXPECT_EQ(std::filesystem::path(drive_root()), std::filesystem::absolute(relative));
    set_drive_root(before);
}

} // namespace
