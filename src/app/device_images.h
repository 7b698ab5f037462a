#pragma once

#include <filesystem>

#include "common/message.h"
#include "compiler/project_compiler.h"

namespace plexor::app {

// Compiles the configuration in `project_dir` and writes its four image
// files into its bin folder. Messages that do not stop the build go to
// `sink`, and so does the error that stops it or a file that could not be
// written. True only when every image was written: an update must never load
// the images of an earlier build into the device.
bool build_device_images(compiler::ProjectCompiler& compiler,
                         const std::filesystem::path& project_dir, MessageSink& sink);

}  // namespace plexor::app
