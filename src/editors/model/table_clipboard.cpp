/*
 * Turns a block of grid cells into tab-separated text and writes such text back into the grid,
 * counting what did not fit. Pasting splits the text into lines and then cells, and records the
 * outcome in a PasteResult. The two notice functions later turn that result into messages, so
 * paste_text itself reports nothing to the user. The split pieces are views into the pasted text,
 * which must outlive them.
 */
#include "editors/model/table_clipboard.h"

#include <algorithm>
#include <vector>

namespace plexor::editors {

namespace {

// Gives one part more than there are separators, so empty cells keep their place: "a\t\tb" yields
// "a", "" and "b". Empty text yields one empty part, hence the result is never empty.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::vector<std::string_view> lines_of(std::string_view text) {
    // Newline first, then carriage return, so a final "\r\n" goes whole. Just one break is
    // removed: "a\n\n" is still two lines, the second empty.
    if (text.ends_with('\n'))
        text.remove_suffix(1);
    if (text.ends_with('\r'))
        text.remove_suffix(1);
    std::vector<std::string_view> lines = split(text, '\n');
    for (std::string_view& line : lines) {
        if (line.ends_with('\r'))
            line.remove_suffix(1);
    }
    return lines;
}

}  // namespace

int pasted_lines(std::string_view text) {
    // lines_of would count empty text as one empty line, so that case is settled here.
    return text.empty() ? 0 : static_cast<int>(lines_of(text).size());
}

bool holds_range(std::string_view text) {
    const std::vector<std::string_view> lines = lines_of(text);
    return lines.size() > 1 || lines.front().find('\t') != std::string_view::npos;
}

std::string copied_text(const TableGrid& grid, int first_row, int last_row,
                        std::span<const int> columns) {
    std::string text;
    // Both ends are included; a last row before the first gives empty text.
    for (int row = first_row; row <= last_row; ++row) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i > 0)
                text += '\t';
            text += grid.cell(row, columns[i]);
        }
        text += '\n';
    }
    return text;
}

PasteResult paste_text(TableGrid& grid, int first_row, std::span<const int> columns,
                       std::string_view text) {
    PasteResult result;
    // Without this return, the one empty line made from empty text would be pasted as an empty
    // cell.
    if (text.empty())
        return result;
    const std::vector<std::string_view> lines = lines_of(text);
    const int line_count = static_cast<int>(lines.size());
    // Rows count from 1, hence the + 1: five lines pasted at row 1499 of 1500 fill 2 rows and
    // leave out 3.
    result.rows = std::min(line_count, grid.rows() - first_row + 1);
    result.rows_left_out = line_count - result.rows;
    const int column_count = static_cast<int>(columns.size());
    for (int i = 0; i < result.rows; ++i) {
        const std::vector<std::string_view> cells = split(lines[static_cast<std::size_t>(i)], '\t');
        const int cell_count = static_cast<int>(cells.size());
        const int fitting = std::min(cell_count, column_count);
        for (int c = 0; c < fitting; ++c) {
            const std::string_view cell = cells[static_cast<std::size_t>(c)];
            if (!fits_in_cell(cell)) {
                // Only the first such row is kept for the notice; the remaining cells of the line
                // are still pasted.
                if (result.first_row_too_long == 0)
                    result.first_row_too_long = first_row + i;
                continue;
            }
            grid.cell(first_row + i, columns[static_cast<std::size_t>(c)]) = cell;
        }
        // The two maxima may come from different lines yet add up to the widest one. With three
        // columns, lines of 2 and 5 cells give 3 filled and 2 left out.
        result.columns = std::max(result.columns, fitting);
        result.columns_left_out = std::max(result.columns_left_out, cell_count - fitting);
    }
    return result;
}

std::optional<Message> paste_left_out(const PasteResult& result, const TableGrid& grid,
                                      const language::LangTable& lang) {
    const TableDescription& table = grid.description();
    std::string text;
    int slot = Message::kNoSlot;
    if (result.rows_left_out > 0) {
        slot = table.paste_rows_cut_slot();
        const std::string values[] = {std::to_string(result.rows_left_out),
                                      std::to_string(result.rows + result.rows_left_out),
                                      std::to_string(grid.rows())};
        text = with_values(lang.text(slot), values);
    }
    if (result.columns_left_out > 0) {
        const int columns_slot = table.paste_columns_cut_slot();
        // When both notices apply, the message carries the rows' slot and its text holds both, one
        // per line.
        if (slot == Message::kNoSlot)
            slot = columns_slot;
        const std::string values[] = {std::to_string(result.columns_left_out),
                                      std::to_string(result.columns + result.columns_left_out)};
        if (!text.empty())
            text += '\n';
        text += with_values(lang.text(columns_slot), values);
    }
    if (slot == Message::kNoSlot)
        return std::nullopt;
    return warning_message(slot, std::move(text));
}

std::string with_values(std::string_view text, std::span<const std::string> values) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        const std::size_t position = static_cast<std::size_t>(next - '1');
        // A marker without a matching value is copied as it stands, as is a final '%'. Only one
        // digit is read, so "%12" is the first value followed by "2". Inserted values are not
        // searched for markers.
        if (text[i] == '%' && next >= '1' && next <= '9' && position < values.size()) {
            out += values[position];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::optional<Message> paste_too_long(const PasteResult& result, const TableDescription& table,
                                      const language::LangTable& lang) {
    if (result.first_row_too_long == 0)
        return std::nullopt;
    return too_long_for_cell(table, result.first_row_too_long, lang);
}

}  // namespace plexor::editors
