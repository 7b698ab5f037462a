#include <algorithm>
#include <utility>

#include "common/int_text.h"
#include "editors/model/table_grid.h"
#include "editors/model/table_validation.h"

namespace plexor::editors {

namespace {

// Trim's notion of a blank: the space and every control character.
bool is_trimmed(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

}  // namespace

int field_of(const documents::DocumentSpec& document, std::string_view name) {
    const std::size_t index = document.field_index(name);
    return index < document.fields.size() ? static_cast<int>(index) : kNoField;
}

bool is_blank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), is_trimmed);
}

std::string ascii_upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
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
