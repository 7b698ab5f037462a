#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "common/message.h"
#include "editors/model/table_grid.h"
#include "language/lang_table.h"

namespace plexor::editors {

// Arr_MR_Used: the values (16-bit Modbus registers) the rows checked so far
// have taken, emptied at the start of every validation.
class DuplicateList {
  public:
    bool Check_Already_Used(std::uint16_t value) const { return used_.test(value); }
    void add(std::uint16_t value) {
        if (!used_.test(value)) {
            used_.set(value);
            ++Num_MR;
        }
    }
    void clear() {
        used_.reset();
        Num_MR = 0;
    }
    int Num_MR = 0;

  private:
    std::bitset<65536> used_;
};

// Checks the descriptions are made of.
TableCheck in_range(int column, std::int32_t low, std::int32_t high);
TableCheck one_of(int column, std::vector<std::int32_t> values);
TableCheck not_blank(int column);
// The value is not yet in the duplicate list; it is then added. Runs after
// the column's range check, so the value fits 16 bits.
TableCheck not_used_yet(int column);
// `check` runs only while `column` is shown; a hidden column passes.
TableCheck while_shown(int column, TableCheck check);

// A used row that fails: the first of its checks that fails, the column
// that check looks at, and the message OK would show for it.
struct RowFailure {
    int row = 0;
    int check = 0;
    int column = 0;
    Message message;
    // For a value already used: the earlier row that uses it; 0 otherwise.
    int used_by = 0;
};

// Every used row that fails, in row order, each with its first failing
// check. The duplicate list runs on across failing rows as far as each row
// got, so the first failure is exactly the one OK shows.
std::vector<RowFailure> failing_rows(const TableGrid& grid, const language::LangTable& texts);

// Every failing cell of every used row, in row order: for each column the
// first of its checks that fails, so that a row with two faults shows both
// at once. A value already used names the first earlier row that holds it,
// and its message says so.
std::vector<RowFailure> failing_cells(const TableGrid& grid, const language::LangTable& texts);

// Per grid column, what its checks ask of a value, in the language of
// `texts`: the checks' own texts without their error marks ("Address must be
// between 0 and 65535"), joined by "; "; empty for a column without checks.
// The header's hint, so that ranges and units show before a value is typed.
std::vector<std::string> column_rules(const TableDescription& table,
                                      const language::LangTable& texts);

// Controllo_dati: runs the table's checks over the used rows, in row order
// and check order. Nothing when every used row passes; otherwise the error
// for the first failure: the block's prefix, the row number in decimal and
// the check's suffix, joined without separators.
std::optional<Message> Controllo_dati(const TableGrid& grid, const language::LangTable& texts);

}  // namespace plexor::editors
