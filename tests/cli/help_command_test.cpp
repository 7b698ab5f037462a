// plexor-cli --help, and plexor-cli without a known command, run as a real process.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct CliRun {
    int exit_code = -1;
    std::string out;
    std::string err;
};

std::string read_text(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class HelpCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::path(::testing::TempDir()) / "plexor_cli_help" / info->name();
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    CliRun run(const std::string& arguments) const {
        const fs::path out_file = root / "stdout.txt";
        const fs::path err_file = root / "stderr.txt";
        const std::string command = std::string("'") + PLEXOR_CLI_PATH + "' " + arguments + " >'" +
                                    out_file.string() + "' 2>'" + err_file.string() + "'";
        const int status = std::system(command.c_str());
        return CliRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_text(out_file),
                      read_text(err_file)};
    }

    fs::path root;
};

TEST_F(HelpCommand, Help_ListsEveryCommandAsItsUsageSpellsIt) {
    const CliRun help = run("--help");
    const CliRun short_help = run("-h");

    EXPECT_EQ(help.exit_code, 0);
    EXPECT_TRUE(help.err.empty());
    EXPECT_EQ(short_help.out, help.out);
    for (const std::string name : {"compile", "eds"}) {
        SCOPED_TRACE(name);
        const CliRun wrong = run(name);
        const std::string prefix = "Usage: plexor-cli ";
        const std::size_t at = wrong.err.find(prefix);
        ASSERT_EQ(wrong.exit_code, 2);
        ASSERT_NE(at, std::string::npos) << wrong.err;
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
    EXPECT_EQ(unknown.err, "plexor-cli: unknown command 'frobnicate'\n\n" + none.err);
    EXPECT_TRUE(none.out.empty());
    EXPECT_TRUE(unknown.out.empty());
}

}  // namespace
