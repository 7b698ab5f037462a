// plexor-cli --help, and plexor-cli without a known command.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli_run.h"

namespace {

namespace fs = std::filesystem;

using plexor::cli::testing::CliRun;
using plexor::cli::testing::run_binary;
using plexor::cli::testing::run_in_process;
using plexor::cli::testing::shell_words;

class HelpCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's own name is part of the path, so tests running at the same time do not share
        // a folder.
        root = fs::path(::testing::TempDir()) / "plexor_cli_help" / info->name();
        // Clears what an earlier run that was cut short may have left.
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override {
        // With an error code remove_all reports a failure instead of throwing, so cleaning up
        // cannot fail a test.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    CliRun run(const std::string& arguments) const {
        return run_in_process(shell_words(arguments));
    }

    fs::path root;
};

TEST_F(HelpCommand, Help_ListsEveryCommandAsItsUsageSpellsIt) {
    // Once as the real executable.
    const CliRun help = run_binary({"--help"}, root);
    const CliRun short_help = run("-h");

    EXPECT_EQ(help.exit_code, 0);
    EXPECT_TRUE(help.err.empty());
    EXPECT_EQ(short_help.out, help.out);
    // Called with no arguments, each of these commands fails and prints its own usage line, which
    // the general help must repeat word for word.
    for (const std::string name : {"compile", "eds"}) {
        SCOPED_TRACE(name);
        const CliRun wrong = run(name);
        const std::string prefix = "Usage: plexor-cli ";
        const std::size_t at = wrong.err.find(prefix);
        ASSERT_EQ(wrong.exit_code, 2);
        ASSERT_NE(at, std::string::npos) << wrong.err;
        // The prefix is 18 characters long, so for a usage line at position 0 the call starts at
        // 18 and runs up to the line end. Without a line end, substr stops at the end of the text.
        const std::size_t end = wrong.err.find('\n', at);
        const std::string call = wrong.err.substr(at + prefix.size(), end - at - prefix.size());
        EXPECT_TRUE(call.starts_with(name + " ")) << call;
        EXPECT_NE(help.out.find("\n  " + call), std::string::npos) << help.out;
    }
}

TEST_F(HelpCommand, NoOrUnknownCommand_HelpOnStandardErrorExitsTwo) {
    const CliRun none = run("");
    const CliRun unknown = run("frobnicate");

    EXPECT_EQ(none.exit_code, 2);
    EXPECT_TRUE(none.err.starts_with("Usage: plexor-cli [--workspace DIR] COMMAND [ARGUMENTS]\n"))
        << none.err;
    EXPECT_EQ(unknown.exit_code, 2);
    // The message and an empty line come first, then the same help as without a command.
    EXPECT_EQ(unknown.err, "plexor-cli: unknown command 'frobnicate'\n\n" + none.err);
    EXPECT_TRUE(none.out.empty());
    EXPECT_TRUE(unknown.out.empty());
}

}  // namespace
