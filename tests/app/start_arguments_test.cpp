/*
 * Runs a table of command lines through parse_start_arguments and checks the action, the workspace
 * path and whether an error text came back.
 */
#include "app/start_arguments.h"

#include <gtest/gtest.h>

namespace plexor::app {
namespace {

using Action = StartArguments::Action;

TEST(ParseStartArguments, OptionsAndMistakes) {
    using Args = std::vector<std::string>;
    // Both spellings of --workspace must give the same path, while the option without its value, a
    // stray word, and --help together with --version are refused.
    const struct {
        Args args;
        Action action;
        std::optional<std::filesystem::path> workspace;
    } cases[] = {
        {{}, Action::Run, std::nullopt},
        {{"--workspace", "/w"}, Action::Run, std::filesystem::path("/w")},
        {{"--workspace=/w"}, Action::Run, std::filesystem::path("/w")},
        {{"--help"}, Action::Help, std::nullopt},
        {{"-h"}, Action::Help, std::nullopt},
        {{"--version"}, Action::Version, std::nullopt},
        {{"--workspace"}, Action::WrongUsage, std::nullopt},
        {{"Line1"}, Action::WrongUsage, std::nullopt},
        {{"--help", "--version"}, Action::WrongUsage, std::nullopt},
    };
    for (const auto& c : cases) {
        const StartArguments parsed = parse_start_arguments(c.args);

        EXPECT_EQ(parsed.action, c.action) << c.args.size();
        EXPECT_EQ(parsed.workspace, c.workspace);
        // Checked both ways: wrong usage must carry an error text, and an accepted command line
        // must leave it empty.
        EXPECT_EQ(parsed.error.empty(), c.action != Action::WrongUsage);
    }
}

}  // namespace
}  // namespace plexor::app
