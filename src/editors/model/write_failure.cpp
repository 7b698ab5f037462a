#include "editors/model/write_failure.h"

namespace plexor::editors {

Message write_failure(const std::filesystem::path& file, const WriteResult& result) {
    return error_message(Message::kNoSlot, file.string() + ": " + result.reason);
}

}  // namespace plexor::editors
