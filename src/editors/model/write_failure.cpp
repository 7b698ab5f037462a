/*
 * Words the outcome of a write as a message: an error for a failed one, a warning for an
 * unconfirmed one.
 */
#include "editors/model/write_failure.h"

namespace plexor::editors {

Message write_failure(const std::filesystem::path& file, const WriteResult& result) {
    return error_message(Message::kNoSlot, file.string() + ": " + result.reason);
}

Message unconfirmed_write(const WriteResult& result, const language::LangTable& texts) {
    // Without a file, the reason follows the text directly.
    const std::string file = result.file.empty() ? std::string() : result.file.string() + ": ";
    return warning_message(kUnconfirmedWriteSlot,
                           texts.text(kUnconfirmedWriteSlot) + file + result.reason);
}

}  // namespace plexor::editors
