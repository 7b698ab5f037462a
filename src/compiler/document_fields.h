#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "documents/document_specs.h"
#include "documents/text_rows.h"

namespace plexor::compiler {

// One attribute of a row as read: its text (null when the row does not have
// the attribute) and that text read as integer text (nothing when it is not).
// The text belongs to the DocumentFields that holds this value.
struct FieldValue {
    const std::string* text = nullptr;
    std::optional<std::int32_t> number;

    bool present() const { return text != nullptr; }
};

// The values of one row of `Document`, read by that document's fields:
// `row[documents::sdo_client::IndexA]`. A field of another document does not
// compile.
template <class Document>
class RowFields {
  public:
    explicit RowFields(const FieldValue* values) : values_(values) {}

    const FieldValue& operator[](documents::Field<Document> field) const {
        return values_[field.index];
    }

  private:
    const FieldValue* values_;
};

// Reads every field of every row once, each with its integer value parsed
// once, appending `width` values per row to `values`.
void read_field_values(const std::vector<documents::TextRow>& rows, std::size_t width,
                       std::vector<FieldValue>& values);

// The rows of a table document with every field read once per compilation,
// for the compact build and the table build alike. It keeps the rows it was
// given, so the texts its values point to live exactly as long as it does.
template <class Document>
class DocumentFields {
  public:
    static constexpr std::size_t kWidth = documents::kFieldCount<Document>;

    DocumentFields() = default;
    DocumentFields(const DocumentFields&) = delete;
    DocumentFields& operator=(const DocumentFields&) = delete;

    // Takes the rows as read with the document's spec.
    void append(std::vector<documents::TextRow>&& rows) {
        read_field_values(rows, kWidth, values_);
        rows_ += rows.size();
        // Moving a row moves its cells' buffer, so texts keep their addresses.
        texts_.insert(texts_.end(), std::make_move_iterator(rows.begin()),
                      std::make_move_iterator(rows.end()));
    }

    std::size_t size() const { return rows_; }
    bool empty() const { return rows_ == 0; }
    RowFields<Document> operator[](std::size_t row) const {
        return RowFields<Document>(values_.data() + row * kWidth);
    }

  private:
    std::vector<documents::TextRow> texts_;
    std::vector<FieldValue> values_;  // row r holds [r * kWidth, (r + 1) * kWidth)
    std::size_t rows_ = 0;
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
