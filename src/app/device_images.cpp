#include "app/device_images.h"

namespace plexor::app {

bool build_device_images(compiler::ProjectCompiler& compiler,
                         const std::filesystem::path& project_dir, MessageSink& sink) {
    const compiler::CompileResult result = compiler::Compile_Project(compiler, project_dir, sink);
    if (!result.ok()) {
        sink.show(error_message(Message::kNoSlot, result.error->message));
        return false;
    }
    const std::vector<compiler::BankFileFailure> failures =
        compiler::Write_Bank_Files(compiler, project_dir);
    for (const compiler::BankFileFailure& failure : failures) {
        sink.show(error_message(Message::kNoSlot, failure.file.string() + ": " + failure.reason));
    }
    return failures.empty();
}

}  // namespace plexor::app
