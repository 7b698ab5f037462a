/*
 * Compiles and then writes the image files from the same compiler object, so the order is fixed; a
 * failure in either step becomes one message and ends the build.
 */
#include "app/device_images.h"

namespace plexor::app {

bool build_device_images(compiler::ProjectCompiler& compiler,
                         const std::filesystem::path& project_dir, MessageSink& sink) {
    const compiler::CompileResult result = compiler::Compile_Project(compiler, project_dir, sink);
    if (!result.ok()) {
        sink.show(error_message(Message::kNoSlot, result.error->message));
        return false;
    }
    const std::optional<compiler::BankFileFailure> failure =
        compiler::Write_Bank_Files(compiler, project_dir);
    if (failure) {
        // Puts the path before the reason, to tell which image failed.
        sink.show(error_message(Message::kNoSlot, failure->file.string() + ": " + failure->reason));
        return false;
    }
    return true;
}

}  // namespace plexor::app
