/*
 * Checks the eds command of plexor-cli, which writes an EDS file from a configuration folder. The
 * fixture sets up three small documents, and tests replace one of them to see a fault reported.
 * Most runs call the command inside the test process, while one starts the real executable and
 * must give the same bytes. A failed run is judged by its exit code, its message and the absence
 * of the target file: 1 for a document or target that cannot be used, 2 for wrong usage or a
 * folder that is no configuration.
 */
#include <gtest/gtest.h>


#include <filesystem>
#include <string>
#include <vector>

#include "cli_run.h"
#include "support/configuration_document.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

using plexor::test_support::element_document;
using plexor::test_support::read_file;
using plexor::test_support::table_document;
using plexor::test_support::TempFolder;
using plexor::test_support::write_file;

using plexor::cli::testing::CliRun;
using plexor::cli::testing::run_binary;
using plexor::cli::testing::run_in_process;
using plexor::cli::testing::shell_words;

// plexor-cli eds with `args`, in this process.
CliRun run_cli(const TempFolder&, std::vector<std::string> args) {
    // The in-process entry takes the same words as the executable, so the command name goes in
    // front.
    args.insert(args.begin(), "eds");
    return run_in_process(args);
}

class EdsCommandTest : public testing::Test {
  protected:
    // Each document leaves a trace that the tests look for: the device type selects the data
    // objects, the single rpdodef row gives NrOfRXPDO=1, and Index 0x2000 with SubIndex 1 gives
    // the section [2000sub1].
    void SetUp() override {
        write_file(project / "ParGen.xml",
                   element_document("GeneralParameter", {{"Device_Type", "1"}}));
        write_file(project / "rpdodef.xml",
                   table_document("rpdodef", {{{"cobid", "0x201"}, {"dimension", "2"}}}));
        write_file(project / "sdo_server.xml",
                   table_document("SDO_Server",
                                  {{{"Index", "0x2000"}, {"SubIndex", "1"}, {"nByte", "2"}}}));
    }
    std::string project_dir() const { return project.path().string(); }

    TempFolder project;
    TempFolder scratch;
    // Built from scratch, so it has to be declared after it. The fixture only names the file; it
    // exists once a run has written it.
    fs::path target = scratch.path() / "device.eds";
};

TEST_F(EdsCommandTest, RunEds_TimestampGivesIdenticalFiles) {
    const fs::path second = scratch.path() / "second.eds";

    // Once as the real executable.
    const CliRun first_run = run_binary(
        {"eds", project_dir(), target.string(), "--timestamp", "2024-03-07T12:30"}, scratch.path());
    // The option stands before the paths here and after them in the first run; both orders must be
    // accepted.
    const CliRun second_run =
        run_cli(scratch, {"--timestamp", "2024-03-07T12:30", project_dir(), second.string()});

    ASSERT_EQ(first_run.exit_code, 0) << first_run.err;
    ASSERT_EQ(second_run.exit_code, 0) << second_run.err;
    EXPECT_TRUE(first_run.err.empty());
    const std::string text = read_file(target);
    // The two files have different names, so they can only be equal if the text holds neither the
    // output name nor the time of the run.
    EXPECT_EQ(text, read_file(second));
    // The date goes month first, 2024-03-07 becoming 03-07-2024, and the hour 12 is written as 00
    // with PM.
    EXPECT_NE(text.find("CreationTime=00:30PM\r\nCreationDate=03-07-2024\r\n"), std::string::npos);
    // Device type 1 from ParGen.xml selects the 0x7000 data objects.
    EXPECT_NE(text.find("\r\n[7000]\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n[2000sub1]\r\n"), std::string::npos);
}

TEST_F(EdsCommandTest, RunEds_WithoutTimestampUsesTheClock) {
    const CliRun run = run_cli(scratch, {project_dir(), target.string()});

    ASSERT_EQ(run.exit_code, 0) << run.err;
    // The creation time differs from run to run, so only a line that does not depend on it is
    // compared.
    EXPECT_NE(read_file(target).find("NrOfRXPDO=1\r\n"), std::string::npos);
}

TEST_F(EdsCommandTest, RunEds_FaultyDocumentFailsWithoutFile) {
    // The row is well-formed XML but lacks the dimension attribute. The message counts rows from
    // 1.
    write_file(project.path() / "rpdodef.xml", "<rpdodef><row cobid=\"0x201\"/></rpdodef>");

    const CliRun run =
        run_cli(scratch, {project_dir(), target.string(), "--timestamp", "2024-03-07T12:30"});

    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("rpdodef.xml, row 1: attribute \"dimension\" is missing"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(target));
}

// The root element is never closed, so the document is not well-formed although Device_Type itself
// is complete.
TEST_F(EdsCommandTest, RunEds_UnreadableParGenRefusedRatherThanTakenForTheOtherDevice) {
    // Read as missing, it would give device type 0 and the 0x6000 objects.
    write_file(project.path() / "ParGen.xml", "<GeneralParameter><Device_Type>1</Device_Type>");

    const CliRun run =
        run_cli(scratch, {project_dir(), target.string(), "--timestamp", "2024-03-07T12:30"});

    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("ParGen.xml cannot be read"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(target));
}

// The two failures differ in exit code: a PROJECT that is no configuration folder counts as wrong
// usage, 2, while a target that cannot be opened is a failed run, 1.
TEST_F(EdsCommandTest, RunEds_NoConfigurationOrUnwritable) {
    const CliRun missing_project =
        run_cli(scratch, {(project.path() / "nothing").string(), target.string()});
    const CliRun unwritable =
        run_cli(scratch, {project_dir(), (scratch.path() / "no" / "device.eds").string()});

    EXPECT_EQ(missing_project.exit_code, 2);
    EXPECT_NE(missing_project.err.find("is not a configuration folder"), std::string::npos);
    EXPECT_EQ(unwritable.exit_code, 1);
    EXPECT_NE(unwritable.err.find("cannot be written"), std::string::npos) << unwritable.err;
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(EdsCommandTest, RunEds_BadUsage) {
    // The time must have the exact form YYYY-MM-DDThh:mm and name a real moment: 2023 has no 29
    // February, April has no 31st, and hour 24 and minute 60 are one past the end. A repeated
    // option is refused even when both values agree.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {project_dir()},
        {project_dir(), target.string(), "extra"},
        {project_dir(), target.string(), "--timestamp"},
        {project_dir(), target.string(), "--timestamp", "2024-03-07 12:30"},
        {project_dir(), target.string(), "--timestamp", "2024-3-07T12:30"},
        {project_dir(), target.string(), "--timestamp", "2024-13-07T12:30"},
        {project_dir(), target.string(), "--timestamp", "2023-02-29T12:30"},
        {project_dir(), target.string(), "--timestamp", "2024-04-31T12:30"},
        {project_dir(), target.string(), "--timestamp", "2024-03-07T24:00"},
        {project_dir(), target.string(), "--timestamp", "2024-03-07T12:60"},
        {project_dir(), target.string(), "--timestamp", "2024-03-07T12:30Z"},
        {project_dir(), target.string(), "--timestamp", "2024-03-07T12:30", "--timestamp",
         "2024-03-07T12:30"},
        {project_dir(), target.string(), "--stamp", "2024-03-07T12:30"},
    };
    for (const std::vector<std::string>& args : cases) {
        const CliRun run = run_cli(scratch, args);

        EXPECT_EQ(run.exit_code, 2) << testing::PrintToString(args);
        EXPECT_NE(run.err.find("Usage: plexor-cli eds"), std::string::npos);
    }
    // Has to come before the leap-day run below, which succeeds and writes this very file.
    EXPECT_FALSE(fs::exists(target));
    // A leap day is a real date.
    EXPECT_EQ(run_cli(scratch, {project_dir(), target.string(), "--timestamp", "2024-02-29T00:00"})
                  .exit_code,
              0);
}

}  // namespace
