/*
 * Runs plexor-cli for the command tests and returns exit code, output and errors as a CliRun
 * either way. A command given as one line is split by shell_words and passed to run_in_process,
 * which hands run_cli string streams and a lookup in the given map. run_binary quotes its
 * arguments for a real shell instead and reads the redirected files once the program has ended.
 */
#include "cli_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <optional>
#include <sstream>

#include "cli/commands.h"
#include "support/files.h"

namespace plexor::cli::testing {
namespace {

// A quote inside the text closes the quoting, adds an escaped quote and opens it again: it's
// becomes 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

std::vector<std::string> shell_words(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool in_word = false;
    bool in_quotes = false;
    for (const char c : line) {
        if (c == '\'') {
            in_quotes = !in_quotes;
            // Marking the word here makes '' count as an empty argument.
            in_word = true;
        } else if (c == ' ' && !in_quotes) {
            if (in_word)
                words.push_back(word);
            word.clear();
            in_word = false;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (in_word)
        words.push_back(word);
    return words;
}

CliRun run_in_process(const std::vector<std::string>& arguments,
                      const std::map<std::string, std::string>& environment) {
    std::ostringstream out;
    std::ostringstream err;
    const auto lookup = [&environment](std::string_view name) -> std::optional<std::string> {
        const auto found = environment.find(std::string(name));
        if (found == environment.end())
            return std::nullopt;
        return found->second;
    };
    const int exit_code = run_cli(arguments, out, err, lookup);
    return CliRun{exit_code, out.str(), err.str()};
}

CliRun run_binary(const std::vector<std::string>& arguments, const std::filesystem::path& scratch,
                  const std::filesystem::path& cwd) {
    // The redirections follow the cd, so with a cwd the scratch path must be absolute.
    std::string command = cwd.empty() ? std::string() : "cd " + quoted(cwd.string()) + " && ";
    command += quoted(PLEXOR_CLI_PATH);
    for (const std::string& argument : arguments)
        command += " " + quoted(argument);
    const std::filesystem::path out = scratch / "stdout.txt";
    const std::filesystem::path err = scratch / "stderr.txt";
    command += " >" + quoted(out.string()) + " 2>" + quoted(err.string());
    const int status = std::system(command.c_str());
    return CliRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, test_support::read_file(out),
                  test_support::read_file(err)};
}

}  // namespace plexor::cli::testing
