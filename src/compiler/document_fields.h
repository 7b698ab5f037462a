#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "documents/document_specs.h"
#include "documents/row_cells.h"
#include "documents/text_rows.h"

namespace plexor::compiler {

// One attribute of a row as read: its text (nothing when the row does not
// have the attribute) and that text read as integer text (nothing when it is
// not). The text belongs to the DocumentFields the value was read from.
struct FieldValue {
    std::optional<std::string_view> text;
    std::optional<std::int32_t> number;

    bool present() const { return text.has_value(); }
};

// How a value is kept: its integer value read once, and where its text lies
// among the texts of its row. Eight bytes, for the tens of thousands of
// values of a large configuration.
struct StoredValue {
    std::int32_t number = 0;
    std::uint16_t offset = 0;  // in its row's texts
    std::uint16_t size : 13 = 0;
    bool present : 1 = false;
    bool numeric : 1 = false;

    FieldValue read(const char* row_texts) const;
};
static_assert(sizeof(StoredValue) == 8);
static_assert(documents::kMostCellBytes < (1 << 13), "a cell's size fits StoredValue::size");

// The values of one row of `Document`, read by that document's fields:
// `row[documents::sdo_client::IndexA]`. A field of another document does not
// compile.
template <class Document>
class RowFields {
  public:
    RowFields(const StoredValue* values, const char* texts) : values_(values), texts_(texts) {}

    FieldValue operator[](documents::Field<Document> field) const {
        return values_[field.index].read(texts_);
    }
    // The field's integer value alone, for the many reads that want no text.
    std::optional<std::int32_t> number(documents::Field<Document> field) const {
        const StoredValue& value = values_[field.index];
        return value.numeric ? std::optional<std::int32_t>(value.number) : std::nullopt;
    }

  private:
    const StoredValue* values_;
    const char* texts_;
};

// Every field of every row of one document, each read once with its integer
// value, the texts of all rows kept together: the rows as a reader hands
// them over (documents::read_row_cells), `width` values per row.
class FieldStore : public documents::RowCellSink {
  public:
    explicit FieldStore(std::size_t width) : width_(width) {}

    void row(bool is_element, documents::RowCells cells) override;
    // Room for `rows` more rows and `text_bytes` more bytes of text.
    void reserve(std::size_t rows, std::size_t text_bytes);
    // No rows, the room kept for the next reading.
    void clear();

    std::size_t size() const { return row_texts_.size(); }
    const StoredValue* values(std::size_t row) const { return values_.data() + row * width_; }
    const char* texts(std::size_t row) const { return texts_.data() + row_texts_[row]; }

  private:
    std::size_t width_;
    std::string texts_;
    std::vector<std::size_t> row_texts_;  // where each row's texts start
    std::vector<StoredValue> values_;     // row r holds [r * width, (r + 1) * width)
};

// The rows of a table document with every field read once per compilation,
// for the compact build and the table build alike.
template <class Document>
class DocumentFields final : public FieldStore {
  public:
    // The texts of one row are at most this many cells long, so that each
    // starts at an offset StoredValue holds.
    static_assert((documents::kFieldCount<Document> - 1) * documents::kMostCellBytes <= 0xFFFF);

    DocumentFields() : FieldStore(documents::kFieldCount<Document>) {}
    DocumentFields(const DocumentFields&) = delete;
    DocumentFields& operator=(const DocumentFields&) = delete;

    bool empty() const { return size() == 0; }
    RowFields<Document> operator[](std::size_t row) const {
        return RowFields<Document>(values(row), texts(row));
    }
};

// A run of consecutive rows of a DocumentFields.
template <class Document>
class RowRange {
  public:
    RowRange(const DocumentFields<Document>& rows, std::size_t first, std::size_t count)
        : rows_(&rows), first_(first), count_(count) {}

    std::size_t size() const { return count_; }
    RowFields<Document> operator[](std::size_t i) const { return (*rows_)[first_ + i]; }

  private:
    const DocumentFields<Document>* rows_;
    std::size_t first_;
    std::size_t count_;
};

}  // namespace plexor::compiler
