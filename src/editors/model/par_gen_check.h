#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "common/message.h"
#include "editors/model/par_gen.h"
#include "language/lang_table.h"

namespace plexor::editors {

// A refused value: the message OK shows and the element of ParGen.xml that
// holds the value (for a pair of registers that must differ, the later one).
struct ParGenRefusal {
    Message message;
    std::string_view element;
};

// The first check that fails, in the order OK runs them; nothing when every
// value passes. Controllo_Dati is this check's message.
std::optional<ParGenRefusal> first_refusal(const ParGenRecord& record,
                                           const language::LangTable& texts);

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
