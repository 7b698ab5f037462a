/*
 * Compiles one configuration named on the command line: finds its folder, reads it, has the
 * compiler build and write the result, and turns the outcome into an exit code. The compiler
 * reports through a message sink on the error stream, so nothing goes to the output stream. A
 * project that is not found ends the run before anything is read.
 */
#include <filesystem>

#include "cli/commands.h"
#include "common/message.h"
#include "compiler/compile_project.h"
#include "compiler/configuration.h"
#include "compiler/project_compiler.h"

namespace plexor::cli {
namespace {

// Shows the compiler's messages as lines on a stream.
class StreamSink final : public MessageSink {
  public:
    explicit StreamSink(std::ostream& stream) : stream_(stream) {}
    void show(const Message& message) override { stream_ << message.text << "\n"; }
    // Reads no input: the question is printed and the answer is no each time, so a run never waits
    // for a reply.
    bool ask(const Message& question) override {
        stream_ << question.text << "\n";
        return false;
    }

  private:
    std::ostream& stream_;
};

}  // namespace

int run_compile_command(std::span<const std::string> args, std::ostream&, std::ostream& err,
                        const WorkspaceChoice& workspace) {
    // The command has no options, so an argument with a leading dash is refused here and not tried
    // as a folder name. No message is printed, only the code is returned; run_cli adds the usage
    // for it.
    if (args.size() != 1 || args[0].empty() || args[0].starts_with("-")) {
        return kWrongUsage;
    }
    const auto found = find_configuration(args[0], workspace, "plexor-cli: ", err);
    if (!found) {
        return kNoConfiguration;
    }
    const std::filesystem::path& project_dir = *found;

    compiler::ProjectCompiler compiler;
    StreamSink sink(err);
    const auto configuration = compiler::Read_Configuration(project_dir, compiler::Reading::Values);
    const compiler::BuildResult built = compiler::Compile_And_Write(compiler, *configuration, sink);
    if (!built.ok()) {
        err << built.failure_text() << "\n";
        return kFailed;
    }
    return kSuccess;
}

}  // namespace plexor::cli
