/*
 * Runs the kartovia-tools program as a separate process and checks what a user or a script would
 * see: the exit status, the exact text on standard output and standard error, and the files left
 * behind. Each test sets up its own input in the fixture's directory, starts the tool through one
 * of the run helpers, then compares the result. The suites share one fixture under several names,
 * so that the reports are grouped by command. Four statuses run through the tests: 0 for done, 1
 * for something that could not be done, 2 for a wrong command line and 25 for a full disk. Failure
 * cases also check that nothing was printed or created too early, which pins the order in which
 * the tool judges its words, the drive, the source and the destination.
 */
#include "kartovia/tests/toolbox/toolbox_fixture.hpp"
#include "kartovia/test_support/io_faults.hpp"
#include "kartovia/test_support/unprivileged_user.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace kartovia {

namespace {

using KmTest = ToolboxTest;

// The arguments run from zero to 65535, the largest accepted, with leading zeros at the end. The
// output is compared whole, so the order, the line ends and the absence of other text are all part
// of the contract.
TEST_F(KmTest, PrintsTheKilometresOfEachArgumentOneALineInArgumentOrder)
{
    // The last has the most digits a number may have.
    ProcessResult result =
        run_tool({"km", "0", "1", "2", "3", "50", "100", "40705", "65535", "007", "000000000000000007"});
    EXPECT_EQ(result.exit_status, 0);
    // Miles times 1.61 with a half rounded up: 50 gives 80.5 and prints 81, while 40705 gives
    // 65535.05 and prints 65535. The limit of 65535 binds the argument and not the result: 65535
    // miles give 105511.35, printed as 105511. Both spellings of 7 give 11.27 and print 11, so
    // leading zeros do not turn the number into an octal one.
    EXPECT_EQ(result.standard_output, "0\n2\n3\n5\n81\n161\n65535\n105511\n11\n11\n");
    EXPECT_EQ(result.standard_error, "");
}

// A good argument stands before the bad one in each run. Empty standard output therefore proves
// that the whole list is judged before the first result is printed, and a script cannot pick up
// half an answer.
TEST_F(KmTest, AnArgumentThatIsNotAWholeNumberOfMilesIsAUsageErrorWithNoOutput)
{
    // 65536 is one past the limit, and the longest run of nines would overflow a 64-bit integer.
    // Signs are refused even where the value would be in range, as in "-0" and "+5", and so are
    // blanks on either side. The last is only 7, but has one digit more than the longest number
    // accepted in the test above: it fails by its length, not its value.
    for (const char* bad : {"65536", "-1", "-0", "+5", "1.5", "", "abc", " 7", "7 ", "0x10", "99999999999999999999",
                            "0000000000000000007"}) {
        ProcessResult result = run_tool({"km", "10", bad});
        EXPECT_EQ(result.exit_status, 2) << "\"" << bad << "\"";
        EXPECT_EQ(result.standard_output, "") << "\"" << bad << "\"";
        // The message puts the argument in quotes, without which the empty one and those with a
        // blank could not be told apart.
        EXPECT_NE(result.standard_error.find("\"" + std::string(bad) + "\" is not a number of miles"),
                  std::string::npos)
            << result.standard_error;
    }
    // With no argument there is no word to quote, so this case has a message of its own.
    ProcessResult none = run_tool({"km"});
    EXPECT_EQ(none.exit_status, 2);
    EXPECT_NE(none.standard_error.find("give at least one number"), std::string::npos);
}

// Success may be reported only once the numbers have really left the program. A tool that ignored
// the result of its last flush would end with 0 here and the caller would lose the output
// unnoticed.
TEST_F(KmTest, AResultThatCannotBeWrittenIsAFailure)
{
    // /dev/full is a Linux device that fails each write with "No space left on device". Where the
    // system lacks it the test is skipped, as there is no other way here to provoke the error.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    // The last argument names what the child gets as its standard output. Standard error is still
    // captured, so the message can be checked.
    ProcessResult result = run_process(TOOLS_PROGRAM, {"km", "10"}, directory.path(), "/dev/full");
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.standard_error, "kartovia-tools: cannot write to standard output: No space left on device\n");
}

// Command substitution strips the line feeds at the end but would keep a carriage return, which
// would then spoil arithmetic or comparisons in the script. The brackets in the printf make such a
// leftover show.
TEST_F(KmTest, AScriptCapturesPlainNumbers)
{
    // "$0" stands for the tool in the command given to the shell. The two captures are joined by
    // && so that a failing run ends the line with its own status. The line feed between 2 and 3
    // stays because "$n" is quoted.
    ProcessResult result = run_shell("k=$(\"$0\" km 50) && n=$(\"$0\" km 1 2) && printf '[%s][%s]' \"$k\" \"$n\"");
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    EXPECT_EQ(result.standard_output, "[81][2\n3]") << "no carriage return is left in a captured number";
}

using CopyTest = ToolboxTest;

// The total on standard output is the number of bytes copied, and the copy has to match the source
// byte for byte.
TEST_F(CopyTest, CopiesANewDestinationAndPrintsTheTotal)
{
    // One byte more than 4096, so that a copy working in blocks of 4096, 1024 or 512 bytes ends on
    // a block of a single byte. That byte differs from the others: if it were dropped or replaced
    // by an older one from the buffer, the comparison would fail.
    std::string content(4097, 'x');
    content[4096] = '\n';
    directory.write("source.dat", content);
    ProcessResult result = run_tool({"copy", "source.dat", "copied.dat"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_output, "4097\n");
    EXPECT_EQ(directory.read("copied.dat"), content);
}

// An existing destination is extended, not replaced. This is the rule behind the later tests that
// look for the old content with the new bytes after it.
TEST_F(CopyTest, AppendsToAnExistingDestinationAndFindsNamesInEitherCase)
{
    directory.write("SUB/Source.TXT", "second");
    directory.write("target.txt", "first,");
    // Both names are DOS spellings: a backslash path from the root in the wrong case, and a drive
    // letter with no slash after it. They must reach SUB/Source.TXT and target.txt, although the
    // host's file system may tell upper from lower case.
    ProcessResult result = run_tool({"copy", "\\sub\\source.txt", "C:TARGET.TXT"});
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    // Only the bytes of this copy are counted: "second" has 6, while the file has grown to 12.
    EXPECT_EQ(result.standard_output, "6\n");
    EXPECT_EQ(directory.read("target.txt"), "first,second");
}

// The tool starts in the system's temporary directory instead of the fixture's, so the files can
// be found only through the option. Both the rooted "/a.txt" and the bare "b.txt" must resolve to
// the top of the given drive.
TEST_F(CopyTest, TheDriveOptionPutsTheRootElsewhere)
{
    directory.write("drive/a.txt", "abc");
    ProcessResult result = run_process(TOOLS_PROGRAM, {"--drive", (directory.path() / "drive").string(), "copy",
                                                       "/a.txt", "b.txt"},
                                       std::filesystem::temp_directory_path());
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    EXPECT_EQ(result.standard_output, "3\n");
    EXPECT_EQ(directory.read("drive/b.txt"), "abc");

}

// The drive is judged before the paths on it. There is no a.txt either, so a message about the
// source would mean that the order had changed.
TEST_F(CopyTest, ADriveThatCannotServeIsNamedWithWhatIsWrong)
{
    directory.write("plain.txt", "x");
    struct Case {
        std::string drive;
        std::string reason;
    };
    // The first two reasons are the tool's own words; the third is the system's text for a path
    // that goes on below a plain file. The drive is repeated in the message as it was typed.
    const Case cases[] = {
        {"no-such-folder", "it does not exist"},
        {"plain.txt", "it is not a directory"},
        {"plain.txt/below", "Not a directory"},
    };
    for (const Case& c : cases) {
        ProcessResult result = run_tool({"--drive", c.drive, "copy", "a.txt", "b.txt"});
        EXPECT_EQ(result.exit_status, 1) << c.drive;
        EXPECT_EQ(result.standard_output, "") << c.drive;
        EXPECT_EQ(result.standard_error, "kartovia-tools: cannot use " + c.drive + " as the drive: " + c.reason + "\n");
    }
    EXPECT_FALSE(directory.exists("b.txt"));
}

// Zero bytes is a valid copy and not an error. The destination must be created even though there
// is no byte to write, so its opening cannot depend on the first block read.
TEST_F(CopyTest, AnEmptySourceCopiesNothingAndStillCreatesTheDestination)
{
    directory.write("empty.txt", "");
    ProcessResult result = run_tool({"copy", "empty.txt", "new.txt"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_output, "0\n");
    EXPECT_TRUE(directory.exists("new.txt"));
}

// The source has to be opened and accepted before the destination is touched. In the other order
// each of these runs would leave an empty new.txt behind.
TEST_F(CopyTest, ASourceThatCannotBeOpenedFailsWithAMessageAndCreatesNothing)
{
    std::filesystem::create_directory(directory.path() / "folder");
    // A missing file, a directory and a file in a missing folder. The checks stop at the colon
    // after the name, which leaves the wording of the reason open.
    for (const char* source : {"missing.txt", "folder", "nowhere/x.txt"}) {
        ProcessResult result = run_tool({"copy", source, "new.txt"});
        EXPECT_EQ(result.exit_status, 1) << source;
        EXPECT_EQ(result.standard_output, "") << source;
        EXPECT_TRUE(result.standard_error.starts_with("kartovia-tools: cannot open the source " +
                                                      std::string(source) + ": "))
            << result.standard_error;
        EXPECT_FALSE(directory.exists("new.txt")) << source;
    }
}

// More than 32-bit signed bytes: the copy would take it for an empty file.
TEST_F(CopyTest, ASourceTooLongForItsLengthToBeTakenFailsInsteadOfCopyingNothing)
{
    // 3 GiB is 3,221,225,472 bytes, while a signed 32-bit length ends at 2,147,483,647. The same
    // bits read as signed would be a negative number, so the length has to be refused before it
    // steers the copy.
    std::filesystem::path huge = directory.path() / "huge.dat";
    directory.write("huge.dat", "");
    std::error_code error;
    // The shift is done in unsigned long long because 3 << 30 does not fit an int. The overload
    // with an error code is used so that a file system without such large files leads to the skip
    // below instead of an exception.
    std::filesystem::resize_file(huge, 3ull << 30, error); // sparse: no disk space taken
    if (error)
        GTEST_SKIP() << "no sparse file of 3 GiB here: " << error.message();
    ProcessResult result = run_tool({"copy", "huge.dat", "new.txt"});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.standard_output, "");
    EXPECT_NE(result.standard_error.find("cannot take the length of the source huge.dat"), std::string::npos);
    // The refusal comes before the destination is opened, as it does for a source that cannot be
    // opened.
    EXPECT_FALSE(directory.exists("new.txt"));
}

// A full disk has its own status and its text goes to standard output, unlike the other failures
// of copy, which end with 1 and write to standard error. The count is not printed in this case:
// the output is compared whole.
TEST_F(CopyTest, AFullDiskEndsWithTheLibrarysMessageAndStatus25)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    directory.write("source.txt", std::string(5000, 'y'));
    // The link gives the device an ordinary name on the drive, so that the open succeeds and the
    // failure comes from the write.
    std::filesystem::create_symlink("/dev/full", directory.path() / "full.dat");
    ProcessResult result = run_tool({"copy", "source.txt", "full.dat"});
    EXPECT_EQ(result.exit_status, 25);
    EXPECT_EQ(result.standard_output, "\nERROR: Disk Full Execution Terminated\n");
}

// A wrong destination is no full disk: the copy says which file and why,
// writes nothing anywhere and leaves the source alone.
TEST_F(CopyTest, ADestinationThatCannotBeOpenedFailsWithAMessageNamingIt)
{
    // The source is a good one with bytes to copy, so a run can fail only over its destination.
    directory.write("source.txt", std::string(5000, 's'));
    std::filesystem::create_directory(directory.path() / "folder");
    directory.write("locked.txt", "locked");
    // Only the owner's right to read is left. The owner can still read the content for the check
    // at the end, but an ordinary user's open for writing is denied.
    std::filesystem::permissions(directory.path() / "locked.txt", std::filesystem::perms::owner_read);
    struct Case {
        std::string destination;
        std::string reason; // empty: any reason the DOS layer gives
        bool as_ordinary_user = false; // root writes to a read-only file all the same
    };
    const std::vector<Case> cases{
        {"folder", ""}, {"nowhere/new.txt", "No such file or directory"}, {"locked.txt", "Permission denied", true}};
    for (const Case& c : cases) {
        // Holds a user only for the case that needs one. Where none can be had, that case is
        // passed over and the remaining ones still run; a skip of the whole test would lose their
        // results.
        std::optional<UnprivilegedUser> user;
        if (c.as_ordinary_user && !(user = unprivileged_user_for(directory.path())))
            continue;
        std::vector<std::string> arguments{"copy", "source.txt", c.destination};
        ProcessResult result =
            user ? run_process_as(*user, TOOLS_PROGRAM, arguments, directory.path()) : run_tool(arguments);
        EXPECT_EQ(result.exit_status, 1) << c.destination;
        EXPECT_EQ(result.standard_output, "") << c.destination;
        std::string start = "kartovia-tools: cannot open the destination " + c.destination + ": ";
        EXPECT_TRUE(result.standard_error.starts_with(start)) << result.standard_error;
        // The extra 1 is the line feed at the end. A message holding only the start and that line
        // feed has exactly start.size() + 1 characters, so anything longer contains a reason.
        EXPECT_GT(result.standard_error.size(), start.size() + 1) << "a reason follows";
        if (!c.reason.empty()) {
            EXPECT_EQ(result.standard_error, start + c.reason + "\n");
        }
    }
    // Checked once after the loop, which covers the three runs together: no file made inside the
    // folder, no missing folder created on the way, and both existing files unchanged.
    EXPECT_TRUE(std::filesystem::is_empty(directory.path() / "folder"));
    EXPECT_FALSE(directory.exists("nowhere"));
    EXPECT_EQ(directory.read("locked.txt"), "locked");
    EXPECT_EQ(directory.read("source.txt"), std::string(5000, 's'));
}

// A device is accepted as a destination though it is refused as a source. The total counts the
// bytes handed over, so it is 5000 even though /dev/null keeps none of them.
TEST_F(CopyTest, ACharacterDeviceTakesTheCopy)
{
    if (!std::filesystem::exists("/dev/null"))
        GTEST_SKIP() << "no /dev/null here";
    directory.write("source.txt", std::string(5000, 'n'));
    std::filesystem::create_symlink("/dev/null", directory.path() / "null");
    ProcessResult result = run_tool({"copy", "source.txt", "null"});
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    EXPECT_EQ(result.standard_output, "5000\n");
}

// A host device named by its own path is taken as it is, with no --drive,
// when the drive holds nothing of that name.
TEST_F(CopyTest, AHostDeviceNamedByItsPathTakesTheCopy)
{
    // The fixture's directory has no dev folder, which is what lets the host's device be reached
    // by this path.
    directory.write("source.txt", std::string(5000, 'd'));
    ProcessResult null = run_tool({"copy", "source.txt", "/dev/null"});
    EXPECT_EQ(null.exit_status, 0) << null.standard_error;
    EXPECT_EQ(null.standard_output, "5000\n");
    if (std::filesystem::exists("/dev/full")) {
        // The write error of a device named directly must take the same way as one reached through
        // a link: status 25 and the disk full text, not a message about the destination.
        ProcessResult full = run_tool({"copy", "source.txt", "/dev/full"});
        EXPECT_EQ(full.exit_status, 25);
        EXPECT_EQ(full.standard_output, "\nERROR: Disk Full Execution Terminated\n");
    }
    // The path only resembles that of a device. It gets no special treatment and is looked up on
    // the drive, where it fails with the hint about DOS paths.
    ProcessResult mistyped = run_tool({"copy", "source.txt", "/dev/nul/x"});
    EXPECT_EQ(mistyped.exit_status, 1);
    EXPECT_NE(mistyped.standard_error.find("paths are DOS paths"), std::string::npos) << mistyped.standard_error;
}

// A device is no file to copy, by any name: /dev/null would pass for an
// empty file, /dev/zero and /dev/urandom for files of no length. Each is
// refused before the destination is made.
TEST_F(CopyTest, ADeviceIsNeverASource)
{
    // The link checks that the kind of file is judged at the end of the link and not by the name
    // on the drive. The upper-case spelling in the list below checks the same after a search that
    // ignores case.
    std::filesystem::create_symlink("/dev/zero", directory.path() / "zero.bin");
    for (const char* source : {"/dev/zero", "/dev/urandom", "/dev/null", "zero.bin", "ZERO.BIN"}) {
        ProcessResult result = run_tool({"copy", source, "out.bin"});
        EXPECT_EQ(result.exit_status, 1) << source;
        EXPECT_EQ(result.standard_output, "") << source;
        EXPECT_EQ(result.standard_error,
                  "kartovia-tools: cannot open the source " + std::string(source) + ": not a regular file\n");
        EXPECT_FALSE(directory.exists("out.bin")) << source;
    }
}

// A link to a missing target (a share that is not mounted) is not a missing
// file: the message gives the target, so the user sees what is not there.
TEST_F(CopyTest, ALinkToNothingIsNamedWithItsTarget)
{
    // The share folder is not created, so the link exists while its target does not. The target is
    // an absolute path because the message is expected to show it in full.
    const std::string target = (directory.path() / "share" / "data.bin").string();
    std::filesystem::create_symlink(target, directory.path() / "data.bin");
    directory.write("source.txt", "abc");
    // Typed in upper case although the link is called data.bin: the message must repeat the user's
    // spelling, while the target after it comes from the link.
    ProcessResult source = run_tool({"copy", "DATA.BIN", "out.bin"});
    EXPECT_EQ(source.exit_status, 1);
    EXPECT_EQ(source.standard_output, "");
    EXPECT_EQ(source.standard_error, "kartovia-tools: cannot open the source DATA.BIN: a symbolic link to " + target +
                                         ", which does not exist\n");
    EXPECT_FALSE(directory.exists("out.bin"));
}

// A destination that is a link to nothing is refused before anything is
// made, whether the folder it leads into is there (the empty mount point of
// a share that is not mounted) or not; a link to a file that exists takes
// the copy at its end.
TEST_F(CopyTest, NothingIsWrittenThroughADestinationLinkToNothing)
{
    // A second directory outside the drive stands for the other end of the links. Whatever the
    // tool made by following one would appear there.
    TempDirectory elsewhere;
    std::filesystem::create_directory(elsewhere.path() / "mount");
    elsewhere.write("existing.bin", "old");
    directory.write("source.txt", "abc");
    // The harder of the two cases: the folder exists, so an ordinary open that may create files
    // would succeed and put data.bin into the empty mount point. With no_folder below, such an
    // open would fail by itself.
    const std::string into_folder = (elsewhere.path() / "mount" / "data.bin").string();
    const std::string no_folder = (elsewhere.path() / "share" / "data.bin").string();
    std::filesystem::create_symlink(into_folder, directory.path() / "mounted.bin");
    std::filesystem::create_symlink(no_folder, directory.path() / "data.bin");
    std::filesystem::create_symlink(elsewhere.path() / "existing.bin", directory.path() / "kept.bin");
    struct Case {
        const char* destination;
        int status;
        std::string output;
        std::string error;
    };
    // The two dead links fail with the same wording, the first also when typed in upper case. The
    // last row is the counterpart: its target exists, so the 3 bytes of "abc" go through the link.
    const Case cases[] = {
        {"mounted.bin", 1, "",
         "kartovia-tools: cannot open the destination mounted.bin: a symbolic link to " + into_folder +
             ", which does not exist\n"},
        {"MOUNTED.BIN", 1, "",
         "kartovia-tools: cannot open the destination MOUNTED.BIN: a symbolic link to " + into_folder +
             ", which does not exist\n"},
        {"data.bin", 1, "",
         "kartovia-tools: cannot open the destination data.bin: a symbolic link to " + no_folder +
             ", which does not exist\n"},
        {"kept.bin", 0, "3\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destination);
        ProcessResult result = run_tool({"copy", "source.txt", c.destination});
        EXPECT_EQ(result.exit_status, c.status);
        EXPECT_EQ(result.standard_output, c.output);
        EXPECT_EQ(result.standard_error, c.error);
    }
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path() / "mount")) << "nothing made through the link";
    EXPECT_FALSE(elsewhere.exists("share"));
    // The link must still be a link. A tool that removed it and wrote a plain file in its place
    // would also leave the mount folder empty, so the check on the folder alone is not enough.
    EXPECT_TRUE(std::filesystem::is_symlink(directory.path() / "mounted.bin"));
    // The old 3 bytes followed by the 3 new ones: the link's target is appended to like any other
    // existing file.
    EXPECT_EQ(elsewhere.read("existing.bin"), "oldabc");
}

// A file system that reports a write error only at the close (a network
// share, a quota): the count of what was written, then why it is no success.
TEST_F(CopyTest, ADestinationThatFailsToCloseIsAFailureAfterTheCount)
{
    // The helper returns the reason why faults cannot be planted here, or an empty string when
    // they can.
    if (std::string reason = io_fault_shim_unavailable(); !reason.empty())
        GTEST_SKIP() << reason;
    directory.write("source.txt", std::string(5000, 'c'));
    // Has to be planted before the tool is started and kept in scope during the run. The fault is
    // tied to the name out.bin, so the close of the source is not meant to fail.
    PlantedIoFaults faults("out.bin:close-fails");
    ProcessResult result = run_tool({"copy", "source.txt", "out.bin"});
    EXPECT_EQ(result.exit_status, 1);
    // The count is printed although the run fails, because the bytes were accepted by the writes.
    // A script therefore has to look at the status and not only at the number.
    EXPECT_EQ(result.standard_output, "5000\n");
    EXPECT_EQ(result.standard_error, "kartovia-tools: cannot close the destination out.bin: Input/output error "
                                     "(it may not hold all that was written to it)\n");
    // Here only the close fails, so the bytes are in fact there. The tool cannot know that, which
    // is why its message says only that the file may not hold them all.
    EXPECT_EQ(directory.read("out.bin"), std::string(5000, 'c'));
}

// A file-size limit makes the write past it fail, as a full disk does,
// instead of ending the program by a signal.
TEST_F(CopyTest, AFileSizeLimitGivesTheDiskFullStop)
{
    // More than twice the larger of the two possible limits, so the copy is cut short whichever
    // unit the shell uses.
    const std::string bytes(20000, 'u');
    directory.write("source.txt", bytes);
    // 8 blocks: 4,096 or 8,192 bytes, whichever unit the shell counts in.
    ProcessResult result = run_shell("ulimit -f 8 && exec \"$0\" copy source.txt out.bin");
    // A process ended by a signal is reported as 128 plus the signal's number, and SIGXFSZ is 25
    // on Linux, hence 153. A plain 25 shows that the tool outlived the failed write and chose its
    // status itself.
    EXPECT_EQ(result.exit_status, 25) << "153 is death by SIGXFSZ";
    EXPECT_EQ(result.standard_output, "\nERROR: Disk Full Execution Terminated\n");
    std::string kept = directory.read("out.bin");
    // How much gets written depends on the shell's unit and on the size of the writes, so no exact
    // length is expected. What is there must be an unbroken beginning of the source.
    EXPECT_LT(kept.size(), bytes.size());
    EXPECT_EQ(kept, bytes.substr(0, kept.size())) << "what was written stays";
}

// Appending a file to itself would read what it has just written: the copy
// is refused, under any name of the file, before anything is written.
TEST_F(CopyTest, ADestinationThatIsTheSourceIsRefused)
{
    directory.write("notes.txt", "abc");
    // A hard link is a second name with nothing in its text to connect it to the first. Comparing
    // paths would miss it; the tool has to recognise the file itself.
    std::filesystem::create_hard_link(directory.path() / "notes.txt", directory.path() / "link.txt");
    // There is no sub folder, so the last path works only if ".." is resolved in the text of the
    // path, before the host's file system is asked.
    for (const char* destination : {"notes.txt", "NOTES.TXT", "link.txt", "./sub/../notes.txt"}) {
        ProcessResult result = run_tool({"copy", "notes.txt", destination});
        EXPECT_EQ(result.exit_status, 1) << destination;
        EXPECT_EQ(result.standard_output, "") << destination;
        EXPECT_EQ(result.standard_error, "kartovia-tools: the destination " + std::string(destination) +
                                             " is the source itself: nothing copied\n");
        // An append that had started would have left "abcabc" or more. The check stands inside the
        // loop so that the failing name is reported.
        EXPECT_EQ(directory.read("notes.txt"), "abc") << destination;
    }
}

// Opening a FIFO for reading would wait for a writer that never comes; the
// source is refused instead, once, without a hang.
TEST_F(CopyTest, ASourceThatIsNotARegularFileIsRefusedWithoutWaiting)
{
    // A FIFO can be missing on some file systems, which is a reason to skip and not to fail.
    if (mkfifo((directory.path() / "pipe").c_str(), 0600) != 0)
        GTEST_SKIP() << "no FIFO here";
    // The time limit turns a blocked open into a failed test with status 124 instead of a test run
    // that does not end. It has to stay for as long as this test has a FIFO as its source.
    ProcessResult result = run_tool_within(10, {"copy", "pipe", "new.txt"});
    EXPECT_EQ(result.exit_status, 1) << "124 is a hang ended by the timeout";
    EXPECT_EQ(result.standard_output, "");
    EXPECT_TRUE(result.standard_error.starts_with("kartovia-tools: cannot open the source pipe: "))
        << result.standard_error;
    EXPECT_FALSE(directory.exists("new.txt"));
}

// A host path is not a path on the drive; the message says where the drive is.
TEST_F(CopyTest, AHostPathThatIsNotOnTheDriveGetsAHintAboutTheDrive)
{
    directory.write("drive/a.txt", "abc");
    // The hint gives the root with its symbolic links resolved. A temporary directory may itself
    // lie behind a link, so the expected text has to be resolved in the same way before the two
    // are compared.
    std::string root = std::filesystem::canonical(directory.path() / "drive").string();
    const std::string hint = " (paths are DOS paths on the drive, whose root is " + root + ")\n";
    // Here --drive stands after the command's own words, in the later runs before the command; the
    // message must not depend on that.
    ProcessResult source = run_tool({"copy", "/home/user/a.txt", "b.txt", "--drive", root});
    EXPECT_EQ(source.exit_status, 1);
    EXPECT_EQ(source.standard_error,
              "kartovia-tools: cannot open the source /home/user/a.txt: No such file or directory" + hint);

    ProcessResult relative_drive = run_tool({"--drive", "drive", "copy", "/home/user/a.txt", "b.txt"});
    EXPECT_EQ(relative_drive.standard_error,
              "kartovia-tools: cannot open the source /home/user/a.txt: No such file or directory" + hint)
        << "a relative drive is named by its whole path";

    // A file of the drive where the host path has a directory: missing too.
    ProcessResult through_a_file = run_tool({"copy", "/a.txt/user/a.txt", "b.txt", "--drive", root});
    // The system's reason differs because a.txt exists on the drive and is a plain file. The hint
    // must follow this reason as well as "No such file or directory".
    EXPECT_EQ(through_a_file.standard_error,
              "kartovia-tools: cannot open the source /a.txt/user/a.txt: Not a directory" + hint);

    // The source is good this time, so the message has to name the destination and carry the same
    // hint.
    ProcessResult destination = run_tool({"--drive", root, "copy", "a.txt", "/home/user/b.txt"});
    EXPECT_EQ(destination.exit_status, 1);
    EXPECT_EQ(destination.standard_error,
              "kartovia-tools: cannot open the destination /home/user/b.txt: No such file or directory" + hint);

    ProcessResult on_drive = run_tool({"--drive", root, "copy", "/a.txt", "/b.txt"});
    EXPECT_EQ(on_drive.exit_status, 0) << "a rooted path that is on the drive is copied";
    EXPECT_EQ(directory.read("drive/b.txt"), "abc");
    // A bare name cannot be mistaken for a host path, so the hint would only distract and must be
    // absent.
    ProcessResult relative = run_tool({"--drive", root, "copy", "missing.txt", "b.txt"});
    EXPECT_EQ(relative.standard_error.find("paths are DOS paths"), std::string::npos) << relative.standard_error;
}

// Too few paths, too many, and an option that copy does not have. None of the named files exists,
// so status 2 instead of 1 shows that the words are judged before any file is looked for.
TEST_F(CopyTest, AWrongCountOfPathsOrAnOptionIsAUsageError)
{
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"copy"}, {"copy", "a"}, {"copy", "a", "b", "c"}, {"copy", "--fast", "a", "b"}}) {
        ProcessResult result = run_tool(arguments);
        EXPECT_EQ(result.exit_status, 2) << arguments.size();
        EXPECT_EQ(result.standard_output, "");
        EXPECT_NE(result.standard_error.find("kartovia-tools copy: "), std::string::npos) << result.standard_error;
    }
}

using BeepTest = ToolboxTest;

// The duration decides first: 0 means silence whatever the frequency. With a duration, a frequency
// of 0 rings the bell and another value asks for a tone. The bell is the character "\a" on
// standard error, which keeps standard output empty for a caller that captures it.
TEST_F(BeepTest, TheSettingsDecideBetweenSilenceTheBellAndATone)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* standard_error;
    };
    const std::vector<Case> cases{
        {{"beep"}, ""},                                          // both 0: silent
        {{"beep", "--duration", "5"}, "\a"},                     // no frequency: the bell
        {{"beep", "--frequency", "440"}, ""},                    // no duration: silent
        {{"beep", "--frequency", "440", "--duration", "2"}, ""}, // a tone, silent off a console
        {{"beep", "--frequency", "18", "--duration", "2"}, ""},  // too low for a tone
    };
    // Status 0 is expected even where nothing can be heard: an alert that stays silent is no
    // failure.
    for (const Case& c : cases) {
        ProcessResult result = run_tool(c.arguments);
        EXPECT_EQ(result.exit_status, 0) << c.arguments.size();
        EXPECT_EQ(result.standard_output, "");
        EXPECT_EQ(result.standard_error, c.standard_error) << c.arguments.size();
    }
}

// Both settings take 0 to 65535, so 65536 and -1 lie just outside. The other rows are an option
// with its value missing, an option that does not exist, and a number with no option to belong to.
TEST_F(BeepTest, ValuesOutsideSixteenBitsAndStrayWordsAreUsageErrors)
{
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"beep", "--duration", "65536"}, {"beep", "--frequency", "-1"},
          {"beep", "--duration"}, {"beep", "--loud"}, {"beep", "440"}}) {
        ProcessResult result = run_tool(arguments);
        EXPECT_EQ(result.exit_status, 2) << arguments.back();
        EXPECT_EQ(result.standard_output, "");
        EXPECT_NE(result.standard_error.find("kartovia-tools beep: "), std::string::npos) << result.standard_error;
    }
}

TEST_F(BeepTest, ABellThatCannotBeWrittenIsAFailure)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    // Standard error is the stream that fails here, so a message about the failure has nowhere to
    // go. The status is the only sign left to the caller.
    ProcessResult full = run_shell("exec \"$0\" beep --frequency 0 --duration 5 2>/dev/full");
    EXPECT_EQ(full.exit_status, 1);
    EXPECT_EQ(full.standard_output, "");
    // No duration is given, so it is 0 and no bell is due. The device that fails each write goes
    // unnoticed because nothing is written to it.
    ProcessResult silent = run_shell("exec \"$0\" beep --frequency 0 2>/dev/full");
    EXPECT_EQ(silent.exit_status, 0) << "a silent alert writes nothing that could fail";
}

using GlobalOptionsTest = ToolboxTest;

// The names for which the help test below asks for a page. A command missing from this list would
// have its own help go unchecked by that loop.
const std::vector<std::string> COMMANDS{"km", "copy", "beep", "memcheck", "pick", "help"};

// Help that was asked for is a result: it goes to standard output with status 0. The usage errors
// further down go to standard error with status 2.
TEST_F(GlobalOptionsTest, HelpNamesEveryCommandAndOptionAndTheStatuses)
{
    ProcessResult help = run_tool({"--help"});
    EXPECT_EQ(help.exit_status, 0);
    EXPECT_EQ(help.standard_error, "");
    EXPECT_TRUE(help.standard_output.starts_with(
        "Usage: kartovia-tools [GLOBAL OPTION]... COMMAND [ARGUMENT]...\n"))
        << help.standard_output;
    // The texts include blanks and line feeds, so they also fix the layout. Wrapping a paragraph
    // of the help differently makes this test fail even when no word has changed.
    for (const char* text : {"  km MILES...", "  copy SOURCE DEST", "  beep [--frequency HZ] [--duration MS]",
                             "  memcheck [--free BYTES] [--allowance]\n", "  pick [OPTION]... ITEM...",
                             "  help [COMMAND]", "  --drive DIR  ", "  --keys K,K,...", "  --dump FILE",
                             "  -h, --help", "  --version", "Output lines\nend in LF",
                             "Exit status: 0 done; 1 something could not be done",
                             "2 a wrong command line; 25 copy found the\ndisk full, or memcheck showed the shortage screen.\n"})
        EXPECT_NE(help.standard_output.find(text), std::string::npos) << text;
    EXPECT_EQ(help.standard_output.find('\r'), std::string::npos);
    EXPECT_EQ(help.standard_output.find("DIR:"), std::string::npos);
    // After a word that names no command, --help is the program's.
    for (const std::vector<std::string>& same :
         {std::vector<std::string>{"-h"}, {"help"}, {"--drive", ".", "help"}, {"fly", "--bogus", "--help"}}) {
        // Each of these must give the same page to the byte. "fly" alone is a usage error with
        // status 2, but --help after it wins over both the unknown command and the unknown option.
        ProcessResult other = run_tool(same);
        EXPECT_EQ(other.exit_status, 0) << same.back();
        EXPECT_EQ(other.standard_output, help.standard_output) << same.back();
    }
}

// The command's --help and the program's are one row of its options, so
// that --hel is no more ambiguous than it is before the command.
TEST_F(GlobalOptionsTest, EachCommandHasOneHelpReachedFiveWays)
{
    for (const std::string& command : COMMANDS) {
        // This page is the model for the four other ways in the loop below. For the command help
        // itself, "help help" gives the page about help, while a bare "help" gives the program's
        // page.
        ProcessResult help = run_tool({command, "--help"});
        EXPECT_EQ(help.exit_status, 0) << command;
        EXPECT_EQ(help.standard_error, "") << command;
        EXPECT_TRUE(help.standard_output.starts_with("Usage: kartovia-tools " + command))
            << help.standard_output;
        EXPECT_NE(help.standard_output.find("  -h, --help"), std::string::npos) << command;
        EXPECT_EQ(help.standard_output.find('\r'), std::string::npos) << command;
        for (const std::vector<std::string>& same :
             {std::vector<std::string>{command, "-h"}, {"help", command}, {"--drive", ".", command, "--help"},
              {command, "--hel"}}) {
            // The shortened --hel is accepted only if one option fits it. Were --help listed twice
            // among a command's options, the short form would fit two and be refused.
            ProcessResult other = run_tool(same);
            EXPECT_EQ(other.exit_status, 0) << command;
            EXPECT_EQ(other.standard_output, help.standard_output) << command << " " << same.front();
        }
    }
    // Each page keeps its statuses and notes.
    struct Note {
        std::string command;
        std::string text;
    };
    const std::vector<Note> notes{
        {"km", "miles times 1.61, rounded to the\nnearest kilometre, a half upwards."},
        {"copy", "Exit status: 0 copied; 1 the source or the destination cannot be opened"},
        {"copy", "25 the disk is full"},
        {"beep", "  --frequency HZ  the pitch of the speaker tone; 0 rings the terminal's bell\n"},
        {"beep", "1 the\nbell could not be written to standard error."},
        {"memcheck", "  --free BYTES  sets the far heap"},
        {"memcheck", "Exit status: 0 the memory suffices; 25 the shortage screen was shown"},
        {"pick", "  --width W       the width of every item, 1 to 74;"},
        {"pick", "pulled left so that it fits (start 4)"},
        {"pick", "(start values 2 and 4)"},
        {"pick", "  --              ends the options: the words after it are items"},
        {"pick", "Exit status: 0 an item was chosen; 1 Esc"},
    };
    // The search is for the exact text, line breaks included, so a page that is wrapped anew needs
    // its notes changed here as well.
    for (const Note& note : notes) {
        ProcessResult help = run_tool({"help", note.command});
        EXPECT_NE(help.standard_output.find(note.text), std::string::npos) << note.command << ": " << note.text;
    }
}

TEST_F(GlobalOptionsTest, VersionGivesTheNameAndTheVersionNumber)
{
    // "km" without a number would be a usage error, so the second row shows that --version is
    // answered before the command's own words are judged.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--version"}, {"km", "--version"}}) {
        ProcessResult result = run_tool(arguments);
        EXPECT_EQ(result.exit_status, 0);
        // regex_match demands that the whole output fit the pattern: one line with three numbers
        // and nothing before or after. The numbers themselves are left open so that a new version
        // does not break the test.
        EXPECT_TRUE(std::regex_match(result.standard_output, std::regex("kartovia-tools [0-9]+\\.[0-9]+\\.[0-9]+\n")))
            << result.standard_output;
        EXPECT_EQ(result.standard_error, "");
    }
}

// Help and version text is subject to the same rule as the results of km: if it cannot be written,
// the status is 1 and the message the same.
TEST_F(GlobalOptionsTest, HelpThatCannotBeWrittenIsAFailure)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--help"}, {"help", "pick"}, {"--version"}}) {
        ProcessResult result = run_process(TOOLS_PROGRAM, arguments, directory.path(), "/dev/full");
        EXPECT_EQ(result.exit_status, 1) << arguments.front();
        EXPECT_EQ(result.standard_error, "kartovia-tools: cannot write to standard output: No space left on device\n");
    }
}

TEST_F(GlobalOptionsTest, ValuesFollowAnEqualsSignOrStandAloneAndGlobalsMayFollowTheCommand)
{
    directory.write("drive/a.txt", "abc");
    // An absolute path, so the option means the same folder wherever it stands on the command
    // line.
    std::string drive = (directory.path() / "drive").string();
    struct Case {
        std::vector<std::string> arguments;
        std::string standard_output;
        std::string standard_error;
    };
    // The row with two drives shows that an earlier value is dropped without being checked:
    // no-such-folder would otherwise end the run with 1. In the pick rows the output is the number
    // of the chosen item, counted from 1, so Down and Enter on a fresh list give 2. With "[a,b]"
    // taken as a list of two, the key c would find its item at 3 instead of 2.
    const std::vector<Case> cases{
        {{"beep", "--duration=5"}, "", "\a"},
        {{"beep", "--frequency=0", "--duration", "5"}, "", "\a"},
        {{"copy", "a.txt", "b.txt", "--drive", drive}, "3\n", ""},
        {{"copy", "--drive=" + drive, "a.txt", "c.txt"}, "3\n", ""},
        {{"km", "50", "--drive", drive, "100"}, "81\n161\n", ""},
        {{"--drive", "no-such-folder", "copy", "a.txt", "d.txt", "--drive", drive}, "3\n", ""}, // the last counts
        {{"pick", "--initial=2", "a", "b", "--keys=Enter"}, "2\n", ""},
        {{"pick", "a", "b", "--keys", "Down,Enter"}, "2\n", ""},
        // After the marker, words are items.
        {{"pick", "--keys", "Down,Enter", "--", "a", "--keys"}, "2\n", ""},
        // A word in brackets is one item, not a list; "-" and a digit is a word.
        {{"pick", "--keys", "c", "[a,b]", "c"}, "2\n", ""},
        {{"pick", "--keys=Down,Enter", "-1", "-2"}, "2\n", ""},
    };
    for (const Case& c : cases) {
        ProcessResult result = run_tool(c.arguments);
        EXPECT_EQ(result.exit_status, 0) << c.arguments.front() << ": " << result.standard_error;
        EXPECT_EQ(result.standard_output, c.standard_output) << c.arguments.front();
        EXPECT_EQ(result.standard_error, c.standard_error) << c.arguments.front();
    }
    // Read from the drive folder and not from the directory the tool ran in, so a --drive that was
    // accepted but ignored would be caught here.
    EXPECT_EQ(directory.read("drive/b.txt"), "abc");
    EXPECT_EQ(directory.read("drive/c.txt"), "abc");
    EXPECT_EQ(directory.read("drive/d.txt"), "abc");
}

// Every wrong command line: status 2, nothing on standard output, and a
// message that says what is wrong and where the help is.
TEST_F(GlobalOptionsTest, MissingValuesAndOptionsACommandDoesNotTakeAreUsageErrors)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string message; // the whole of standard error
    };
    // The start of a message shows how far the reading had come: "kartovia-tools:" for a fault
    // before a command is known, "kartovia-tools km:" once it belongs to km, and the last line
    // points to the matching help page. "--keys Enter copy a b" is blamed on copy although the
    // option comes first, because only the command decides whether it takes keys.
    const std::vector<Case> cases{
        {{"--drive"}, "kartovia-tools: --drive needs a directory\nTry 'kartovia-tools --help'.\n"},
        {{"km", "1", "--drive"}, "kartovia-tools km: --drive needs a directory\nTry 'kartovia-tools km --help'.\n"},
        {{"--drive", "km", "5"},
         "kartovia-tools: --drive takes a directory, not the command km\nTry 'kartovia-tools --help'.\n"},
        {{"beep", "--frequency"},
         "kartovia-tools beep: --frequency needs a whole number from 0 to 65535\nTry 'kartovia-tools beep --help'.\n"},
        {{"beep", "--frequency="},
         "kartovia-tools beep: --frequency needs a whole number from 0 to 65535\nTry 'kartovia-tools beep --help'.\n"},
        // Nothing after "=" is no value: the next word is not taken for it.
        {{"pick", "--initial=", "2", "a", "b", "c"},
         "kartovia-tools pick: --initial needs a whole number from 1 to 32767\nTry 'kartovia-tools pick --help'.\n"},
        {{"--drive=", "km", "1"}, "kartovia-tools: --drive needs a directory\nTry 'kartovia-tools --help'.\n"},
        // The next word is the value, whatever it is.
        {{"beep", "--frequency", "--duration", "5"},
         "kartovia-tools beep: --frequency takes a whole number from 0 to 65535, not \"--duration\"\n"
         "Try 'kartovia-tools beep --help'.\n"},
        {{"memcheck", "--allowance=yes"},
         "kartovia-tools memcheck: --allowance takes no value\nTry 'kartovia-tools memcheck --help'.\n"},
        {{"km", "1", "--bogus=3"}, "kartovia-tools km: unknown option '--bogus=3'\nTry 'kartovia-tools km --help'.\n"},
        {{"copy", "a", "b", "c"}, "kartovia-tools copy: unexpected words: c\nTry 'kartovia-tools copy --help'.\n"},
        {{"km", "-5"},
         "kartovia-tools km: \"-5\" is not a number of miles (a whole number from 0 to 65535)\n"
         "Try 'kartovia-tools km --help'.\n"},
        // Every word is judged before the drive is looked at.
        {{"--drive", "no-such-folder", "km", "abc"},
         "kartovia-tools km: \"abc\" is not a number of miles (a whole number from 0 to 65535)\n"
         "Try 'kartovia-tools km --help'.\n"},
        {{"fly"},
         "kartovia-tools: unknown command \"fly\" (the commands: km, copy, beep, memcheck, pick or help)\n"
         "Try 'kartovia-tools --help'.\n"},
        {{"pick", "a", "--keys"}, "kartovia-tools pick: --keys needs a list of keys\nTry 'kartovia-tools pick --help'.\n"},
        {{"beep", "--frequency=+5"},
         "kartovia-tools beep: --frequency takes a whole number from 0 to 65535, not \"+5\"\n"
         "Try 'kartovia-tools beep --help'.\n"},
        {{"km", "50", "--dump", "screens.txt"},
         "kartovia-tools km: --dump is for a screen: only memcheck and pick take it\nTry 'kartovia-tools km --help'.\n"},
        {{"--keys", "Enter", "copy", "a", "b"},
         "kartovia-tools copy: --keys is for a screen: only memcheck and pick take it\n"
         "Try 'kartovia-tools copy --help'.\n"},
        {{"beep", "--keys=x"},
         "kartovia-tools beep: --keys is for a screen: only memcheck and pick take it\nTry 'kartovia-tools beep --help'.\n"},
        {{"beep", "--free", "5"}, "kartovia-tools beep: unknown option '--free'\nTry 'kartovia-tools beep --help'.\n"},
        {{"km", "--initial", "1"}, "kartovia-tools km: unknown option '--initial'\nTry 'kartovia-tools km --help'.\n"},
        {{"--verbose", "km", "1"}, "kartovia-tools: unknown option '--verbose'\nTry 'kartovia-tools --help'.\n"},
        {{"help", "fly"},
         "kartovia-tools help: unknown command \"fly\" (the commands: km, copy, beep, memcheck, pick or help)\n"
         "Try 'kartovia-tools help --help'.\n"},
    };
    for (const Case& c : cases) {
        ProcessResult result = run_tool(c.arguments);
        EXPECT_EQ(result.exit_status, 2) << c.message;
        EXPECT_EQ(result.standard_output, "") << c.message;
        // Compared whole, so that a second message or a missing hint also fails. Changing the
        // wording of one of these errors in the tool means changing its row here.
        EXPECT_EQ(result.standard_error, c.message);
    }
    // The row with km and --dump must be refused before the dump file is created.
    EXPECT_FALSE(directory.exists("screens.txt"));
}

// Here the search is only for the pointer to the program's own help page, because these faults lie
// before or outside a command. This includes a bad --keys list before pick: an unknown key name
// and an empty place between two commas are both refused, and neither is passed over.
TEST_F(GlobalOptionsTest, AMissingOrUnknownCommandOrOptionIsAUsageError)
{
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {"--drive", "."}, {"fly"}, {"--verbose", "km", "1"}, {"--keys"},
          {"--keys", "Enter,Nothing", "pick", "a"}, {"--keys", "Enter,,Esc", "pick", "a"}}) {
        ProcessResult result = run_tool(arguments);
        EXPECT_EQ(result.exit_status, 2) << arguments.size();
        EXPECT_EQ(result.standard_output, "");
        EXPECT_NE(result.standard_error.find("Try 'kartovia-tools --help'."), std::string::npos)
            << result.standard_error;
    }
}

} // namespace

} // namespace kartovia
