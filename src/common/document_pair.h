#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "common/atomic_file.h"
#include "common/file_set.h"
#include "common/file_system.h"

namespace plexor {

// The record of a save of several documents of one folder in progress: it
// names each staged copy and the document it becomes.
inline constexpr std::string_view kSaveJournalName = ".plexor-saving";

// Replaces documents of one folder as one: a reader sees all the old ones or
// all the new ones, also after a kill or a power cut at any step. Each new
// document is first written and synced beside its target; then a record
// naming the staged copies is synced into the folder (from here on the save
// is certain to end new); then each copy is renamed over its document, and
// the record removed. Only the documents, their staged copies and the record
// are ever touched: never the folder itself nor anything else in it. It takes
// nothing but renames within the folder, so it works alike where names
// cannot be exchanged in one step or files cannot be linked.
// A save that fails before its record is in place leaves the old documents;
// one that fails after is `ok` and `unconfirmed`, and the next reader of the
// folder completes it. A document that is a symbolic link, a folder or
// another special file, or that is write-protected, stops the save before
// anything is written.
// `changed_meanwhile`, when given, is asked once the folder is locked and
// any earlier save completed: a document it names was changed by another
// program since the caller read it, and nothing is written (the result names
// that document). Two saves of one folder then cannot interleave between a
// caller's check and its write.
using ChangedCheck = std::function<std::optional<std::filesystem::path>()>;
WriteResult write_documents_together(const std::filesystem::path& folder,
                                     std::span<const SetFile> files,
                                     FileSystem& fs = system_file_system(),
                                     const ChangedCheck& changed_meanwhile = {});

// Completes a save of documents of `folder` that was interrupted after its
// record was in place. Every reader of a configuration calls it first (the
// document loader does), so no reader ever sees half a save. `ok` when
// there was none, or it is now complete; otherwise the reason, naming the
// record.
WriteResult finish_interrupted_save(const std::filesystem::path& folder,
                                    FileSystem& fs = system_file_system());

}  // namespace plexor
