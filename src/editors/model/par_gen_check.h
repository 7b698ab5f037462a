#pragma once

#include <filesystem>
#include <optional>

#include "common/message.h"
#include "editors/model/par_gen.h"
#include "language/lang_table.h"

namespace plexor::editors {

// Checks the record the way OK does, stopping at the first failure: its
// error message, or nothing when every value passes. Values are read as
// integer text, anything else failing every range. Values behind a clear
// flag are not checked; the others are, shown on the form or not.
std::optional<Message> Controllo_Dati(const ParGenRecord& record, const language::LangTable& texts);

// What OK does: check, then write the whole document. The message to show
// when the form must stay open; nothing when the document was written.
std::optional<Message> confirm_par_gen(const std::filesystem::path& file,
                                       const ParGenRecord& record,
                                       const language::LangTable& texts);

// The question Cancel asks once the user has changed something.
Message exit_without_saving(const language::LangTable& texts);

}  // namespace plexor::editors
