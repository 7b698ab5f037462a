#pragma once

// How the command tests run plexor-cli: in this process through run_cli (fast,
// and the environment is the test's own), or, once per command, as the real
// executable.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace plexor::cli::testing {

struct CliRun {
    int exit_code = -1;
    std::string out;
    std::string err;
};

// `line` split as a shell splits it, for the quoting these tests use: words
// apart at blanks, '...' taken as it stands.
std::vector<std::string> shell_words(const std::string& line);

// plexor-cli's arguments in this process. The environment holds only
// `environment` (NAME=value entries), so nothing of the test's own chooses
// a workspace.
CliRun run_in_process(const std::vector<std::string>& arguments,
                      const std::map<std::string, std::string>& environment = {});

// The real executable with `arguments`; its output passes through files in
// `scratch`. It runs in the folder `cwd` when one is given.
CliRun run_binary(const std::vector<std::string>& arguments, const std::filesystem::path& scratch,
                  const std::filesystem::path& cwd = {});

}  // namespace plexor::cli::testing
