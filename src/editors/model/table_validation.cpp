/*
 * Runs a table's checks over its used rows and turns failures into messages. The factories at the
 * end build each check as a column, a predicate and a flag for uniqueness; `run_checks` calls the
 * predicates through a `CheckedRow`, which gives them the row's cells and the run's duplicate
 * list. The three public validations differ only in where that walk stops. Order matters: a unique
 * check takes its value as it passes, so what earlier rows and checks let through decides what
 * later rows may use.
 */
#include "editors/model/table_validation.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "common/int_text.h"

namespace plexor::editors {
namespace {

// AtFirstFailure ends the whole walk, AtEnd goes to the next row after a failure, and EveryCell
// goes on with the row's other columns.
enum class Stop { AtFirstFailure, AtEnd, EveryCell };

// The text added to "already used": which row uses the value.
constexpr int kUsedByRowSlot = 1800;

// `text` with its "%1" replaced by the row number.
std::string with_row(std::string text, int row) {
    // Only the first "%1" is replaced; a text without one comes back as it was.
    const std::size_t at = text.find("%1");
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(row));
    return text;
}

// The one walk over the used rows that both OK and the whole-configuration
// check run.
std::vector<RowFailure> run_checks(const TableGrid& grid, const language::LangTable& texts,
                                   Stop stop) {
    // 8 KiB of flags: kept off the stack.
    const auto used = std::make_unique<DuplicateList>();
    const TableDescription& description = grid.description();
    const int used_rows = grid.used_rows();
    std::vector<RowFailure> failures;
    // The first row that holds each value of a unique column, for "already
    // used" (only while every cell is checked).
    std::unordered_map<std::uint32_t, int> first_holder;
    const auto holder_key = [](int column, std::int32_t value) {
        // The column fills the upper half and the value the lower, so column 3 with value 40001
        // gives 196608 + 40001 = 236609. The cut to 16 bits is the same as in `not_used_yet`.
        return (static_cast<std::uint32_t>(column) << 16) | static_cast<std::uint16_t>(value);
    };
    std::vector<int> failed_columns;
    for (int row = 1; row <= used_rows; ++row) {
        const CheckedRow checked{grid, row, *used};
        failed_columns.clear();
        for (std::size_t check = 0; check < description.checks.size(); ++check) {
            const TableCheck& table_check = description.checks[check];
            // Once a column has failed in this row, its later checks are passed over. A value out
            // of range therefore gets one message and never enters the duplicate list.
            if (stop == Stop::EveryCell && std::find(failed_columns.begin(), failed_columns.end(),
                                                     table_check.column) != failed_columns.end())
                continue;
            // A unique check adds its value to `used` when it passes, so it must run just once per
            // row: a second call would find the row's own value.
            if (table_check.passes(checked)) {
                if (stop == Stop::EveryCell && table_check.unique)
                    first_holder.emplace(
                        holder_key(table_check.column, checked.value(table_check.column)), row);
                continue;
            }
            // The check's position in the description selects its text, so the order of `checks`
            // and the slots belong together.
            const int suffix = description.check_slot(static_cast<int>(check));
            RowFailure failure{row, static_cast<int>(check), table_check.column,
                               error_message(suffix, texts.text(description.error_prefix_slot()) +
                                                         std::to_string(row) + texts.text(suffix))};
            if (stop == Stop::EveryCell && table_check.unique) {
                const auto found = first_holder.find(
                    holder_key(table_check.column, checked.value(table_check.column)));
                if (found != first_holder.end()) {
                    failure.used_by = found->second;
                    failure.message.text += with_row(texts.text(kUsedByRowSlot), found->second);
                }
            }
            failures.push_back(std::move(failure));
            if (stop == Stop::AtFirstFailure)
                return failures;
            // Leaving the row here also keeps its remaining checks from adding values. EveryCell
            // does go on, so there a row with a fault in one column can still take a unique value
            // in another.
            if (stop == Stop::AtEnd)
                break;
            failed_columns.push_back(table_check.column);
        }
    }
    return failures;
}

}  // namespace

std::vector<RowFailure> failing_rows(const TableGrid& grid, const language::LangTable& texts) {
    return run_checks(grid, texts, Stop::AtEnd);
}

std::vector<std::string> column_rules(const TableDescription& table,
                                      const language::LangTable& texts) {
    std::vector<std::string> rules(table.columns.size());
    for (std::size_t check = 0; check < table.checks.size(); ++check) {
        const TableCheck& table_check = table.checks[check];
        // A negative column turns into a huge index and is dropped by the bounds test below.
        const auto column = static_cast<std::size_t>(table_check.column);
        // "already used" says nothing about the value to type.
        if (table_check.unique || column >= rules.size())
            continue;
        std::string rule = texts.text(table.check_slot(static_cast<int>(check)));
        // What precedes the last "!!" goes, along with the mark: "Row!! at least 1 " becomes "at
        // least 1" after the trim.
        if (const std::size_t mark = rule.rfind("!!"); mark != std::string::npos)
            rule.erase(0, mark + 2);
        const std::size_t first = rule.find_first_not_of(' ');
        const std::size_t last = rule.find_last_not_of(' ');
        if (first == std::string::npos)
            continue;
        rule = rule.substr(first, last - first + 1);
        rules[column] += (rules[column].empty() ? "" : "; ") + rule;
    }
    return rules;
}

std::vector<RowFailure> failing_cells(const TableGrid& grid, const language::LangTable& texts) {
    return run_checks(grid, texts, Stop::EveryCell);
}

std::optional<Message> Controllo_dati(const TableGrid& grid, const language::LangTable& texts) {
    std::vector<RowFailure> failures = run_checks(grid, texts, Stop::AtFirstFailure);
    if (failures.empty())
        return std::nullopt;
    return std::move(failures.front().message);
}

std::int32_t CheckedRow::value(int column) const {
    // The fallback -1 stands for text without an integer, so a range that starts at 0 or higher
    // rejects it.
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
    return {column,
            [=](const CheckedRow& row) {
                // Test and add are one step: a repeated value fails and leaves the list unchanged,
                // a new one is taken for the rows that follow.
                const auto value = static_cast<std::uint16_t>(row.value(column));
                if (row.used.Check_Already_Used(value))
                    return false;
                row.used.add(value);
                return true;
            },
            true};
}

// The column that decides whether the check runs may differ from the one the check reports on. The
// inner column and `unique` flag are passed on so that `run_checks` treats the wrapped check
// alike. While hidden, the inner predicate is not called, so it takes no value either.
TableCheck while_shown(int column, TableCheck check) {
    return {check.column,
            [column, passes = std::move(check.passes)](const CheckedRow& row) {
                return !row.shown(column) || passes(row);
            },
            check.unique};
}

}  // namespace plexor::editors
