// Configurations named by name: looked up in the workspace that --workspace,
// PLEXOR_HOME or the XDG data folder gives, with the environment the test
// sets (plexor-cli run in-process).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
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

// Single quotes keep a path with spaces in one piece when shell_words splits the text. The path
// must not hold a single quote itself, as nothing here escapes one.
std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

class WorkspaceOption : public ::testing::Test {
  protected:
    // Runs plexor-cli with HOME inside the test's folder and no other
    // variable that could choose a workspace, plus `environment`.
    CliRun run(const std::string& environment, const std::string& arguments) const {
        // HOME goes in first, so an environment that names HOME as well would replace this value.
        std::map<std::string, std::string> variables{{"HOME", home.string()}};
        for (const std::string& word : shell_words(environment)) {
            // The split is at the first '=', so a value may contain further ones. For
            // "PLEXOR_HOME=/tmp/x" equals is 11: the name is the 11 characters before it and the
            // value starts at 12. Each word needs an '='.
            const std::size_t equals = word.find('=');
            variables[word.substr(0, equals)] = word.substr(equals + 1);
        }
        return run_in_process(shell_words(arguments), variables);
    }

    // A configuration named `name` in the workspace `workspace`, without bin.
    static fs::path make_configuration(const fs::path& workspace, const std::string& name) {
        const fs::path folder = workspace / "PROJECTS" / name;
        plexor::test_support::write_file(folder / "ParGen.xml",
                                         "<GeneralParameter><CAN_ID>5</CAN_ID></GeneralParameter>");
        return folder;
    }

    plexor::test_support::TempFolder folder;
    // Members are initialised in the order they are declared: root needs folder, and home needs
    // root, so these three lines cannot be reordered.
    fs::path root = folder.path();
    fs::path home = root / "home";
};

TEST_F(WorkspaceOption, NameInChosenWorkspace_Compiled) {
    // The first case also sets PLEXOR_HOME to a folder that is never created, so it passes only if
    // the option wins over the variable. PLEXOR_HOME names the workspace itself, while
    // XDG_DATA_HOME names its parent, to which "plexor" is added.
    const struct {
        const char* what;
        fs::path workspace;
        std::string environment;
        std::string option;
    } cases[] = {
        {"--workspace DIR", root / "a", "PLEXOR_HOME=" + quoted(root / "other"),
         "--workspace " + quoted(root / "a")},
        {"--workspace=DIR", root / "b", "", "--workspace=" + quoted(root / "b")},
        {"PLEXOR_HOME", root / "c", "PLEXOR_HOME=" + quoted(root / "c"), ""},
        {"XDG_DATA_HOME", root / "d" / "plexor", "XDG_DATA_HOME=" + quoted(root / "d"), ""},
        {"HOME", home / ".local" / "share" / "plexor", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case has a workspace of its own and starts without bin, so the bank.bin found
        // below cannot stem from an earlier case.
        const fs::path project = make_configuration(c.workspace, "Line 1");

        const CliRun result = run(c.environment, c.option + " compile 'Line 1'");

        EXPECT_EQ(result.exit_code, 0) << result.err;
        EXPECT_TRUE(fs::exists(project / "bin" / "bank.bin"));
    }
}

TEST_F(WorkspaceOption, NotFound_ExitsTwoNamingWhereItLooked) {
    make_configuration(root / "ws", "Line1");
    // Line1 does exist in the workspace, so the last case shows that "./Line1" is not looked up
    // there.
    const struct {
        std::string arguments;
        std::string said;
    } cases[] = {
        {"compile Line2",
         "there is no configuration 'Line2' in " + (root / "ws" / "PROJECTS").string()},
        {"eds Line2 out.eds", "there is no configuration 'Line2' in "},
        // With a "/" the argument is a folder, wherever the workspace is.
        {"compile ./Line1", "./Line1 is not a configuration folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);

        const CliRun result = run("", "--workspace " + quoted(root / "ws") + " " + c.arguments);

        EXPECT_EQ(result.exit_code, 2);
        EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
    }
}

TEST_F(WorkspaceOption, OptionWithoutFolderOrTwice_ExitsTwo) {
    // The option comes last without a value, with an empty value, and twice. Exit code 2 also
    // stands for an unknown configuration, so the usage text is what tells the two failures apart.
    for (const char* arguments : {"compile Line1 --workspace", "--workspace= compile Line1",
                                  "--workspace a --workspace b compile Line1"}) {
        SCOPED_TRACE(arguments);

        const CliRun result = run("", std::string(arguments));

        EXPECT_EQ(result.exit_code, 2);
        EXPECT_NE(result.err.find("Usage: plexor-cli [--workspace DIR] COMMAND"), std::string::npos)
            << result.err;
    }
}

}  // namespace
