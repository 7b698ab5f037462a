#pragma once

#include <filesystem>

#include "common/atomic_file.h"
#include "common/message.h"

namespace plexor::editors {

// The error an editor shows when its document could not be written: the path
// and the reason, so the user can act on it; the form then stays open with
// every value kept.
Message write_failure(const std::filesystem::path& file, const WriteResult& result);

}  // namespace plexor::editors
