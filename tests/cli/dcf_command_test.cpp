/*
 * Runs the dcf command of plexor-cli as a real process and judges it by exit code, messages and
 * the files left on disk. Before each test the fixture writes a small valid configuration into a
 * folder named Line7; a test may then rewrite ParGen.xml between two runs to make it faulty or
 * doubtful. Output goes to a separate scratch folder, so the configuration's own documents can be
 * compared before and after. Exit code 1 stands for a refused configuration or target, 2 for wrong
 * usage or a missing configuration.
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

// Runs the real executable's dcf command with `args` in the folder `cwd`.
CliRun run_dcf(const fs::path& cwd, const std::vector<std::string>& args) {
    // The command name has to come first; the rest are the command's own arguments in the order
    // given.
    std::vector<std::string> arguments{"dcf"};
    arguments.insert(arguments.end(), args.begin(), args.end());
    return plexor::cli::testing::run_binary(arguments, cwd, cwd);
}

class DcfCommandTest : public testing::Test {
  protected:
    void SetUp() override {
        write_par_gen("4");
        write_file(project / "rpdodef.xml", table_document("rpdodef", {{{"cobid", "0x201"},
                                                                        {"id_dev_orig", "1"},
                                                                        {"dimension", "2"},
                                                                        {"posind", "0"},
                                                                        {"n_tpdo", "0"},
                                                                        {"TimeOut", "0"},
                                                                        {"Mnemonic", ""}}}));
    }
    // Replaces the whole document, so a call without can_id also puts the valid 0x21 back. The
    // values are plain text and go in unchecked, which lets a test write an ID such as 200.
    void write_par_gen(const char* can_br, const char* can_id = "0x21") const {
        write_file(project / "ParGen.xml",
                   element_document("GeneralParameter", {{"Device_Type", "1"},
                                                         {"CAN_ID", can_id},
                                                         {"CAN_BR", can_br},
                                                         {"CAN_Enable_SYNC", "1"},
                                                         {"CAN_SYNC_Time", "20"}}));
    }
    std::string project_dir() const { return project.string(); }

    // Has to stand before project, whose initializer reads it: members are built in the order of
    // declaration.
    TempFolder home;
    fs::path project = home / "Line7";
    TempFolder scratch;
};

TEST_F(DcfCommandTest, RunDcf_WritesTheConfigurationsNameInTheWorkingFolder) {
    // With the trailing slash the last component of the path is empty, so the name Line7 must be
    // taken from the folder itself.
    const CliRun run = run_dcf(scratch.path(), {project_dir() + "/"});

    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "DCF file written: Line7.dcf\n");
    const std::string text = read_file(scratch / "Line7.dcf");
    // The line ends on both sides make this match a whole line, not part of a longer one.
    EXPECT_NE(text.find("\r\nFileName=Line7.dcf\r\n"), std::string::npos);
    // CAN_ID 0x21 is written in decimal, 2 * 16 + 1 = 33, and CAN_BR 4 comes out as 125 kbit/s.
    // The single m in the section name is the DCF format's own spelling and must stay.
    EXPECT_NE(text.find("\r\n[DeviceComissioning]\r\nNodeID=33\r\nNodeName=Line7\r\n"
                        "Baudrate=125\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("\r\n[1006]\r\n"), std::string::npos);
    // Object 1006 counts in microseconds: CAN_SYNC_Time 20 gives 20 * 1000 = 20000 = 0x4E20.
    EXPECT_NE(text.find("ParameterValue=0x00004E20\r\n\r\n[1008]"), std::string::npos);
}

TEST_F(DcfCommandTest, RunDcf_NodeIdOptionOverTheConfigurations) {
    const fs::path target = scratch / "out" / "gateway.dcf";
    // The command does not create missing folders, so the target's folder must exist before the
    // run.
    fs::create_directories(target.parent_path());

    const CliRun run =
        run_dcf(scratch.path(), {"--node-id", "0x7F", project_dir(), "-o", target.string()});

    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::string text = read_file(target);
    // 0x7F is 127, the highest node ID, and wins over the 33 that ParGen.xml would give.
    EXPECT_NE(text.find("\r\nNodeID=127\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nFileName=gateway.dcf\r\n"), std::string::npos);
}

// The configuration check runs first: an error writes nothing, a warning
// is told and the file written.
TEST_F(DcfCommandTest, RunDcf_ChecksTheConfigurationFirst) {
    const fs::path target = scratch / "line.dcf";
    write_file(target, "kept");
    // 200 lies above the highest node ID, 127, which the check reports as an error.
    write_par_gen("4", "200");

    const CliRun refused = run_dcf(scratch.path(), {project_dir(), "-o", target.string()});
    // CAN_ID is back at its default here, so the bit rate is the only thing left to report.
    write_par_gen("7");
    const CliRun warned = run_dcf(scratch.path(), {project_dir(), "-o", target.string()});

    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_NE(refused.err.find("error [editor] ParGen.xml (CAN_ID): "), std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("1 error(s) in the configuration; " + target.string() +
                               " was not written"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(warned.exit_code, 0) << warned.err;
    EXPECT_NE(warned.err.find("warning [eds] ParGen.xml (CAN_BR): The bit rate is 800 kbit/s"),
              std::string::npos)
        << warned.err;
    EXPECT_NE(read_file(target).find("\r\nBaudrate=800\r\n"), std::string::npos);
}

TEST_F(DcfCommandTest, RunDcf_UnwritableTargetNamesTheFileAndTheReason) {
    const std::string par_gen = read_file(project / "ParGen.xml");
    // The folder "no" is never created, so opening the file has to fail.
    const fs::path missing = scratch / "no" / "line.dcf";

    const CliRun unwritable = run_dcf(scratch.path(), {project_dir(), "-o", missing.string()});
    // The target here is one of the documents the command reads; writing it would destroy the
    // configuration.
    const CliRun document =
        run_dcf(scratch.path(), {project_dir(), "-o", (project / "ParGen.xml").string()});

    EXPECT_EQ(unwritable.exit_code, 1);
    // The match ends before the reason, whose wording comes from the system.
    EXPECT_NE(unwritable.err.find("The DCF file \"" + missing.string() + "\" cannot be written: "),
              std::string::npos)
        << unwritable.err;
    EXPECT_FALSE(fs::exists(missing.parent_path()));
    EXPECT_EQ(document.exit_code, 1);
    EXPECT_NE(document.err.find("it is ParGen.xml, a document of the configuration"),
              std::string::npos)
        << document.err;
    EXPECT_EQ(read_file(project / "ParGen.xml"), par_gen);
}

TEST_F(DcfCommandTest, RunDcf_BadUsageAndNoConfiguration) {
    // Node IDs 0 and 128 are the nearest values outside 1 to 127. The --timestamp option belongs
    // to eds and is unknown here, and Line8 is a folder that was never created.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {project_dir(), "extra"},
        {project_dir(), "-o"},
        {project_dir(), "--node-id", "0"},
        {project_dir(), "--node-id", "128"},
        {project_dir(), "--node-id", "ten"},
        {project_dir(), "--node-id", "5", "--node-id", "6"},
        {project_dir(), "--timestamp", "2024-03-07T12:30"},
        {(home / "Line8").string()},
    };
    for (const std::vector<std::string>& args : cases) {
        const CliRun run = run_dcf(scratch.path(), args);

        EXPECT_EQ(run.exit_code, 2) << testing::PrintToString(args) << run.err;
    }
    // Line7.dcf is the name a run without -o would have written in this folder.
    EXPECT_FALSE(fs::exists(scratch / "Line7.dcf"));
}

}  // namespace
