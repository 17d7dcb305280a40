#include "tests/toolbox/toolbox_fixture.hpp"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using KmTest = ToolboxTest;

TEST_F(KmTest, PrintsTheKilometresOfEachArgumentOneALineInArgumentOrder)
{
    ProcessResult result = run_tool({"km", "0", "1", "2", "3", "50", "100", "40705", "65535", "007"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_output, "0\r\n2\r\n3\r\n5\r\n81\r\n161\r\n65535\r\n105511\r\n11\r\n");
    EXPECT_EQ(result.standard_error, "");
}

TEST_F(KmTest, AnArgumentThatIsNotAWholeNumberOfMilesIsAUsageErrorWithNoOutput)
{
    for (const char* bad : {"65536", "-1", "+5", "1.5", "", "abc", " 7", "7 ", "0x10", "99999999999999999999"}) {
        ProcessResult result = run_tool({"km", "10", bad});
        EXPECT_EQ(result.exit_status, 2) << "\"" << bad << "\"";
        EXPECT_EQ(result.standard_output, "") << "\"" << bad << "\"";
        EXPECT_NE(result.standard_error.find("\"" + std::string(bad) + "\" is not a number of miles"),
                  std::string::npos)
            << result.standard_error;
    }
    ProcessResult none = run_tool({"km"});
    EXPECT_EQ(none.exit_status, 2);
    EXPECT_NE(none.standard_error.find("give at least one number"), std::string::npos);
}

TEST_F(KmTest, AResultThatCannotBeWrittenIsAFailure)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    ProcessResult result = run_process(TOOLS_PROGRAM, {"km", "10"}, directory.path(), "/dev/full");
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.standard_error, "kartovia-tools: the output could not be written\r\n");
}

using CopyTest = ToolboxTest;

TEST_F(CopyTest, CopiesANewDestinationAndPrintsTheTotal)
{
    std::string content(4097, 'x');
    content[4096] = '\n';
    directory.write("source.dat", content);
    ProcessResult result = run_tool({"copy", "source.dat", "copied.dat"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_output, "4097\r\n");
    EXPECT_EQ(directory.read("copied.dat"), content);
}

TEST_F(CopyTest, AppendsToAnExistingDestinationAndFindsNamesInEitherCase)
{
    directory.write("SUB/Source.TXT", "second");
    directory.write("target.txt", "first,");
    ProcessResult result = run_tool({"copy", "\\sub\\source.txt", "C:TARGET.TXT"});
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    EXPECT_EQ(result.standard_output, "6\r\n");
    EXPECT_EQ(directory.read("target.txt"), "first,second");
}

TEST_F(CopyTest, TheDriveOptionPutsTheRootElsewhere)
{
    directory.write("drive/a.txt", "abc");
    ProcessResult result = run_process(TOOLS_PROGRAM, {"--drive", (directory.path() / "drive").string(), "copy",
                                                       "/a.txt", "b.txt"},
                                       std::filesystem::temp_directory_path());
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    EXPECT_EQ(result.standard_output, "3\r\n");
    EXPECT_EQ(directory.read("drive/b.txt"), "abc");

    ProcessResult missing = run_tool({"--drive", "no-such-folder", "copy", "a.txt", "b.txt"});
    EXPECT_EQ(missing.exit_status, 1);
    EXPECT_NE(missing.standard_error.find("no-such-folder"), std::string::npos);
}

TEST_F(CopyTest, AnEmptySourceCopiesNothingAndStillCreatesTheDestination)
{
    directory.write("empty.txt", "");
    ProcessResult result = run_tool({"copy", "empty.txt", "new.txt"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_output, "0\r\n");
    EXPECT_TRUE(directory.exists("new.txt"));
}

TEST_F(CopyTest, ASourceThatCannotBeOpenedFailsWithAMessageAndCreatesNothing)
{
    std::filesystem::create_directory(directory.path() / "folder");
    for (const char* source : {"missing.txt", "folder", "nowhere/x.txt"}) {
        ProcessResult result = run_tool({"copy", source, "new.txt"});
        EXPECT_EQ(result.exit_status, 1) << source;
        EXPECT_EQ(result.standard_output, "") << source;
        EXPECT_NE(result.standard_error.find("cannot open the source " + std::string(source)), std::string::npos)
            << result.standard_error;
        EXPECT_FALSE(directory.exists("new.txt")) << source;
    }
}

// More than 32-bit signed bytes: the copy would take it for an empty file.
TEST_F(CopyTest, ASourceTooLongForItsLengthToBeTakenFailsInsteadOfCopyingNothing)
{
    std::filesystem::path huge = directory.path() / "huge.dat";
    directory.write("huge.dat", "");
    std::error_code error;
    std::filesystem::resize_file(huge, 3ull << 30, error); // sparse: no disk space taken
    if (error)
        GTEST_SKIP() << "no sparse file of 3 GiB here: " << error.message();
    ProcessResult result = run_tool({"copy", "huge.dat", "new.txt"});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.standard_output, "");
    EXPECT_NE(result.standard_error.find("cannot take the length of the source huge.dat"), std::string::npos);
    EXPECT_FALSE(directory.exists("new.txt"));
}

TEST_F(CopyTest, AFullDiskEndsWithTheLibrarysMessageAndStatus25)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    directory.write("source.txt", std::string(5000, 'y'));
    std::filesystem::create_symlink("/dev/full", directory.path() / "full.dat");
    ProcessResult result = run_tool({"copy", "source.txt", "full.dat"});
    EXPECT_EQ(result.exit_status, 25);
    EXPECT_EQ(result.standard_output, "\r\nERROR: Disk Full Execution Terminated");
}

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
    for (const Case& c : cases) {
        ProcessResult result = run_tool(c.arguments);
        EXPECT_EQ(result.exit_status, 0) << c.arguments.size();
        EXPECT_EQ(result.standard_output, "");
        EXPECT_EQ(result.standard_error, c.standard_error) << c.arguments.size();
    }
}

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

using GlobalOptionsTest = ToolboxTest;

TEST_F(GlobalOptionsTest, HelpNamesEveryCommandAndEachCommandHasItsOwn)
{
    ProcessResult help = run_tool({"--help"});
    EXPECT_EQ(help.exit_status, 0);
    for (const char* command : {"km MILES", "copy SOURCE DEST", "beep [--frequency HZ] [--duration MS]",
                                "memcheck [--free BYTES] [--allowance]", "pick [OPTION]... ITEM...", "--drive DIR",
                                "--keys K,K,...", "--dump FILE"})
        EXPECT_NE(help.standard_output.find(command), std::string::npos) << command;
    for (const char* command : {"km", "copy", "beep", "memcheck", "pick"}) {
        ProcessResult result = run_tool({command, "--help"});
        EXPECT_EQ(result.exit_status, 0) << command;
        EXPECT_NE(result.standard_output.find(std::string("Usage: kartovia-tools ")), std::string::npos) << command;
        EXPECT_NE(result.standard_output.find(command), std::string::npos) << command;
    }
}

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
