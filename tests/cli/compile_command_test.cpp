// plexor-cli compile: in-process, and once as the real executable.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli_run.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

using plexor::cli::testing::CliRun;
using plexor::cli::testing::run_binary;
using plexor::cli::testing::run_in_process;
using plexor::cli::testing::shell_words;

// The project starts with an empty bin and no documents, and each test writes only those it needs.
// That is a valid start: a compilation without any document still succeeds, as the test for the
// missing bin folder shows.
class CompileCommand : public ::testing::Test {
  protected:
    void SetUp() override { fs::create_directories(project / "bin"); }

    void write(const std::string& file, const std::string& text) const {
        plexor::test_support::write_file(project / file, text);
    }

    // Puts the command name in front, so tests pass only what follows it.
    CliRun run(const std::string& arguments) const {
        return run_in_process(shell_words("compile " + arguments));
    }
    std::string quoted_project() const { return "'" + project.string() + "'"; }

    plexor::test_support::TempFolder folder;
    fs::path root = folder.path();
    fs::path project = root / "Plant";
};

constexpr const char* kImages[] = {"bank.bin", "bank2.bin", "bank_ESP32_1.bin", "bank_ESP32_2.bin"};

TEST_F(CompileCommand, RealExecutable_WritesFourImagesAndReportsMessages) {
    write("ParGen.xml", "<GeneralParameter><CAN_ID>12</CAN_ID></GeneralParameter>");
    write("sdo.xml", R"(<sdo><row conf="1" IndexA="10" SubindexA="0" devIDB="2" IndexB="0x2000" )"
                     R"(SubindexB="1" nbyteB="2" mnemonico="m"/></sdo>)");

    const CliRun result = run_binary({"compile", project.string()}, root);

    EXPECT_EQ(result.exit_code, 0);
    // The whole error output is compared, so any further message would fail the test. A missing
    // EMCY document is reported but does not change the exit code of 0.
    EXPECT_EQ(result.err, "File EMCY xml not found\n");
    for (const char* image : kImages)
        EXPECT_TRUE(fs::exists(project / "bin" / image)) << image;
    EXPECT_EQ(fs::file_size(project / "bin" / "bank2.bin"), 67584u);
    EXPECT_EQ(fs::file_size(project / "bin" / "bank.bin"), 40u + 9 + 46);
}

TEST_F(CompileCommand, BadValue_ExitsOneAndWritesNothing) {
    // The value has a hexadecimal prefix but no hexadecimal digits, so it cannot be converted to a
    // number.
    write(
        "NodeGuard.xml",
        R"(<Node_Guarding><row NodeID="0xZZ" GuardTime="1" LifeTimeFactor="1"/></Node_Guarding>)");

    const CliRun result = run(quoted_project());

    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(
        result.err.find(
            R"(NodeGuard.xml, row 1: attribute "NodeID" has "0xZZ", which is not an integer)"),
        std::string::npos)
        << result.err;
    // bin was empty before the run, so an image found here could only come from the refused
    // compilation.
    for (const char* image : kImages)
        EXPECT_FALSE(fs::exists(project / "bin" / image)) << image;
}

TEST_F(CompileCommand, BinFolderMissing_CreatedAndImagesWritten) {
    fs::remove_all(project / "bin");

    const CliRun result = run(quoted_project());

    EXPECT_EQ(result.exit_code, 0) << result.err;
    for (const char* image : kImages)
        EXPECT_TRUE(fs::exists(project / "bin" / image)) << image;
}

TEST_F(CompileCommand, BinFolderCannotBeMade_ExitsOneNamingIt) {
    // A file where the bin folder belongs: the folder cannot be made.
    fs::remove_all(project / "bin");
    // The path is relative to the project, so this creates a plain file named bin where the folder
    // was just removed.
    write("bin", "not a folder");

    const CliRun result = run(quoted_project());

    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find((project / "bin").string() + " was not written: Not a directory"),
              std::string::npos)
        << result.err;
}

TEST_F(CompileCommand, OneImageCannotBeReplaced_ExitsOneAndReplacesNone) {
    // The old images hold a known text, so a replaced one is recognised by its content afterwards.
    for (const char* image : kImages)
        write(std::string("bin/") + image, "previous");
    fs::remove(project / "bin" / "bank2.bin");
    // A file cannot be renamed over a folder, so this one image is bound to fail while the other
    // three could be written.
    fs::create_directory(project / "bin" / "bank2.bin");

    const CliRun result = run(quoted_project());

    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("bank2.bin was not written: it is a folder, not a file"),
              std::string::npos)
        << result.err;
    // bank2.bin is left out because it is now a folder and has no content to read. The others must
    // be untouched, since a mix of old and new images would not belong together.
    for (const char* image : {"bank.bin", "bank_ESP32_1.bin", "bank_ESP32_2.bin"})
        EXPECT_EQ(plexor::test_support::read_file(project / "bin" / image), "previous") << image;
}

TEST_F(CompileCommand, WrongUsage_ExitsTwo) {
    // The empty string leaves "compile " with a trailing blank, which shell_words drops, so the
    // command is run without a project.
    for (const std::string& arguments : {std::string(), quoted_project() + " extra"}) {
        const CliRun result = run(arguments);

        EXPECT_EQ(result.exit_code, 2) << arguments;
        EXPECT_NE(result.err.find("Usage: plexor-cli compile PROJECT\n"), std::string::npos);
    }
}

}  // namespace
