#include "editors/model/table_validation.h"

#include <memory>
#include <string>
#include <utility>

#include "common/int_text.h"

namespace plexor::editors {
namespace {

enum class Stop { AtFirstFailure, AtEnd };

// The one walk over the used rows that both OK and the whole-configuration
// check run.
std::vector<RowFailure> run_checks(const TableGrid& grid, const language::LangTable& texts,
                                   Stop stop) {
    // 8 KiB of flags: kept off the stack.
    const auto used = std::make_unique<DuplicateList>();
    const TableDescription& description = grid.description();
    const int used_rows = grid.used_rows();
    std::vector<RowFailure> failures;
    for (int row = 1; row <= used_rows; ++row) {
        const CheckedRow checked{grid, row, *used};
        for (std::size_t check = 0; check < description.checks.size(); ++check) {
            const TableCheck& table_check = description.checks[check];
            if (table_check.passes(checked))
                continue;
            const int suffix = description.check_slot(static_cast<int>(check));
            failures.push_back(
                RowFailure{row, static_cast<int>(check), table_check.column,
                           error_message(suffix, texts.text(description.error_prefix_slot()) +
                                                     std::to_string(row) + texts.text(suffix))});
            if (stop == Stop::AtFirstFailure)
                return failures;
            break;
        }
    }
    return failures;
}

}  // namespace

std::vector<RowFailure> failing_rows(const TableGrid& grid, const language::LangTable& texts) {
    return run_checks(grid, texts, Stop::AtEnd);
}

std::optional<Message> Controllo_dati(const TableGrid& grid, const language::LangTable& texts) {
    std::vector<RowFailure> failures = run_checks(grid, texts, Stop::AtFirstFailure);
    if (failures.empty())
        return std::nullopt;
    return std::move(failures.front().message);
}

std::int32_t CheckedRow::value(int column) const {
    return int_text_or(grid.cell(row, column), -1);
}

const std::string& CheckedRow::text(int column) const {
    return grid.cell(row, column);
}

bool CheckedRow::shown(int column) const {
    return !grid.hidden(column);
}

TableCheck in_range(int column, std::int32_t low, std::int32_t high) {
    return {column, [=](const CheckedRow& row) {
                const std::int32_t value = row.value(column);
                return value >= low && value <= high;
            }};
}

TableCheck one_of(int column, std::vector<std::int32_t> values) {
    return {column, [column, values = std::move(values)](const CheckedRow& row) {
                return std::find(values.begin(), values.end(), row.value(column)) != values.end();
            }};
}

TableCheck not_blank(int column) {
    return {column, [=](const CheckedRow& row) { return !is_blank(row.text(column)); }};
}

TableCheck not_used_yet(int column) {
    return {column, [=](const CheckedRow& row) {
                const auto value = static_cast<std::uint16_t>(row.value(column));
                if (row.used.Check_Already_Used(value))
                    return false;
                row.used.add(value);
                return true;
            }};
}

TableCheck while_shown(int column, TableCheck check) {
    return {check.column, [column, passes = std::move(check.passes)](const CheckedRow& row) {
                return !row.shown(column) || passes(row);
            }};
}

}  // namespace plexor::editors
