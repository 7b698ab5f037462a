#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/document_error.h"
#include "compiler/document_fields.h"
#include "documents/document_specs.h"

namespace plexor::compiler {

// The error of a value that is missing or not integer text, and of a value
// that was read but cannot be used (`why` follows the quoted text).
DocumentError unreadable_value(std::string_view document, int row, int item,
                               std::string_view attribute, const FieldValue& read);
DocumentError rejected_value(std::string_view document, int row, int item,
                             std::string_view attribute, const FieldValue& read,
                             const std::string& why);

// Reads the values of one row of `Document` where a missing or unreadable
// value is an error. The first failure is kept with its place (document, row,
// item, attribute, text); later reads of the row return 0 and change nothing,
// so a row is read whole and checked once.
template <class Document>
class StrictRow {
  public:
    using Field = documents::Field<Document>;

    explicit StrictRow(RowFields<Document> values, int row, int item = 0)
        : values_(values), row_(row), item_(item) {}

    // The field's value; on failure 0 and the error is noted.
    std::int32_t require(Field field) {
        if (error_)
            return 0;
        if (const std::optional<std::int32_t> number = values_.number(field))
            return *number;
        error_ = unreadable_value(Document::spec.file, row_, item_, field.name(), values_[field]);
        return 0;
    }
    // The field's value, or `fallback` when it is missing or unreadable.
    std::int32_t value_or(Field field, std::int32_t fallback) const {
        return values_.number(field).value_or(fallback);
    }
    // Notes an error about a value that was read but cannot be used.
    void reject(Field field, const std::string& why) {
        if (!error_)
            error_ = rejected_value(Document::spec.file, row_, item_, field.name(), values_[field],
                                    why);
    }

    // The row's values as read, for those that are not integers.
    RowFields<Document> values() const { return values_; }

    bool ok() const { return !error_.has_value(); }
    const std::optional<DocumentError>& error() const { return error_; }

  private:
    RowFields<Document> values_;
    int row_;
    int item_;
    std::optional<DocumentError> error_;
};

}  // namespace plexor::compiler
