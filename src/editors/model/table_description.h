#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "documents/document_specs.h"
#include "documents/text_rows.h"
#include "workspace/workspace.h"

namespace plexor::editors {

class TableGrid;
class DuplicateList;

// How a cell is edited: the fixed row number, free text, a drop-down of fixed
// items (the cell holds the item's text) or a check box ("Y" / "N").
enum class CellEditor { RowNumber, Text, List, Check };

struct Tint {
    std::uint8_t red = 255;
    std::uint8_t green = 255;
    std::uint8_t blue = 255;
    friend bool operator==(const Tint&, const Tint&) = default;
};
inline constexpr Tint kWhite{255, 255, 255};

// A column's cells are loaded from and saved to this field of the document
// row; kNoField for columns the table fills itself (the row number, the
// cells packed into the SDO client's `conf`).
inline constexpr int kNoField = -1;

struct TableColumn {
    CellEditor editor = CellEditor::Text;
    int width = 70;
    Tint tint = kWhite;
    int field = kNoField;
    std::vector<std::string_view> items = {};  // the drop-down's items
};

// One used row as the checks see it. Numbers are read by the integer text
// rule without trimming; text that is not integer text reads as -1, so it
// fails every range.
struct CheckedRow {
    const TableGrid& grid;
    int row;
    DuplicateList& used;

    std::int32_t value(int column) const;
    const std::string& text(int column) const;
    bool shown(int column) const;
};

// One check of a used row; on failure the message is the block's prefix, the
// row number and this check's suffix (the entry after the prefix that
// matches the check's position in the list).
using RowCheck = std::function<bool(const CheckedRow&)>;

// A check and the column whose cell it refuses, so that a failure can name
// the cell as well as the message.
struct TableCheck {
    int column = 0;
    RowCheck passes;
    // The check refuses a value an earlier row took (so a failure can name
    // that row).
    bool unique = false;
};

// The columns that depend on the configuration's device type: those shown
// only for device type 1, those hidden for it, and the one column whose
// width takes up the difference.
struct DeviceTypeColumns {
    std::vector<int> only_for_type_1;
    std::vector<int> hidden_for_type_1;
    int sized_column = 0;
    int width_type_1 = 0;
    int width_other = 0;
};

// Everything that makes one of the six tables what it is. The engine
// (table_grid.h, table_document.h, table_validation.h, table_editor.h) does
// the rest the same way for all of them.
struct TableDescription {
    const documents::DocumentSpec* document = nullptr;
    int block = 0;  // language block
    int rows = 0;   // R: the fixed number of data rows
    int client_width = 700;
    int client_height = 337;
    std::vector<TableColumn> columns;  // column 0, the row number, included
    std::vector<TableCheck> checks;    // in the order they run
    std::optional<DeviceTypeColumns> device_type_columns;

    // Cells the table fills from the stored row beyond the plain fields
    // (only element rows come here).
    std::function<void(const documents::TextRow&, std::span<std::string> cells)> unpack_row;
    // Values the table computes for the written row from its cells.
    std::function<void(std::span<const std::string> cells, documents::RowTexts&)> pack_row;

    int column_count() const { return static_cast<int>(columns.size()); }

    // The language block is laid out alike for every table: caption,
    // description, the four buttons, one header per column, the error
    // prefix, one suffix per check, the delete question.
    int slot(int entry) const { return block * 100 + entry; }
    int caption_slot() const { return slot(0); }
    int description_slot() const { return slot(1); }
    int ok_slot() const { return slot(2); }
    int cancel_slot() const { return slot(3); }
    int delete_row_slot() const { return slot(4); }
    int insert_row_slot() const { return slot(5); }
    int header_slot(int column) const { return slot(6 + column); }
    int error_prefix_slot() const { return slot(6 + column_count()); }
    int check_slot(int check) const { return error_prefix_slot() + 1 + check; }
    int delete_question_slot() const { return check_slot(static_cast<int>(checks.size())); }
    // Notices added after the delete question: a document longer than the
    // table, a document that cannot be read, a paste that did not fit (that
    // last one's slot is kept for the language files, but the plain-words
    // notices below replaced it).
    int rows_not_loaded_slot() const { return delete_question_slot() + 1; }
    int unreadable_slot() const { return delete_question_slot() + 2; }
    int paste_cut_slot() const { return delete_question_slot() + 3; }
    // A text longer than a cell holds, typed or pasted.
    int too_long_slot() const { return delete_question_slot() + 4; }
    // Added after those: the suffix refusing a blank row above rows with
    // data, the two plain-words notices of a paste cut short, the refusal of
    // text that is not one of a list or check column's items.
    int blank_row_slot() const { return delete_question_slot() + 5; }
    int paste_rows_cut_slot() const { return delete_question_slot() + 6; }
    int paste_columns_cut_slot() const { return delete_question_slot() + 7; }
    int not_an_item_slot() const { return delete_question_slot() + 8; }
    // The access tables whose rows the frame definitions name: the registers
    // that go with a deleted row, and definitions that could not follow.
    int registers_deleted_slot() const { return delete_question_slot() + 9; }
    int definitions_not_carried_slot() const { return delete_question_slot() + 10; }
};

// The position of a field of the described document: how a description maps
// its columns to fields, `field_of<Stored>(stored::IndexA)`. A field of
// another document does not compile.
template <class Document>
constexpr int field_of(std::type_identity_t<documents::Field<Document>> field) {
    return static_cast<int>(field.index);
}

// The text with spaces and control characters trimmed from both ends is
// empty: what ends the used rows and fails a "not blank" check.
bool is_blank(std::string_view text);

// The text with a-z turned to A-Z: how list and check cells are compared.
std::string ascii_upper(std::string_view text);

}  // namespace plexor::editors
