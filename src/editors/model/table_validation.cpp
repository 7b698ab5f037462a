#include "editors/model/table_validation.h"

#include <memory>
#include <string>

namespace plexor::editors {

std::optional<Message> Controllo_dati(const TableGrid& grid, const language::LangTable& texts) {
    // 8 KiB of flags: kept off the stack.
    const auto used = std::make_unique<DuplicateList>();
    const TableDescription& description = grid.description();
    const int used_rows = grid.used_rows();
    for (int row = 1; row <= used_rows; ++row) {
        const CheckedRow checked{grid, row, *used};
        for (std::size_t check = 0; check < description.checks.size(); ++check) {
            if (description.checks[check](checked))
                continue;
            const int suffix = description.check_slot(static_cast<int>(check));
            return error_message(suffix, texts.text(description.error_prefix_slot()) +
                                             std::to_string(row) + texts.text(suffix));
        }
    }
    return std::nullopt;
}

}  // namespace plexor::editors
