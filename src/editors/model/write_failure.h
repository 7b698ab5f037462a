#pragma once

#include <filesystem>

#include "common/atomic_file.h"
#include "common/message.h"
#include "language/lang_table.h"

namespace plexor::editors {

// The error an editor shows when its document could not be written: the path
// and the reason, so the user can act on it; the form then stays open with
// every value kept.
Message write_failure(const std::filesystem::path& file, const WriteResult& result);

// A write that reached its documents but could not be confirmed on disk: the
// form closes as after a success, and says so.
inline constexpr int kUnconfirmedWriteSlot = 2003;
Message unconfirmed_write(const WriteResult& result, const language::LangTable& texts);

// The frame definitions cannot be read while rows moved: nothing is written.
inline constexpr int kDefinitionsUnreadableSlot = 2000;
// Another program changed a document since the form read it: the file, then
// the question whether to reload.
inline constexpr int kChangedElsewhereSlot = 2001;
inline constexpr int kReloadQuestionSlot = 2002;

}  // namespace plexor::editors
