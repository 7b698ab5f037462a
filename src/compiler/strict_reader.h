#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "compiler/compile_project.h"
#include "compiler/document_fields.h"

namespace plexor::compiler {

// Reads the values of one row where a missing or unreadable value is an error.
// The first failure is kept with its location (document, row, item,
// attribute, text); later reads of the row return 0 and change nothing, so a
// row is read whole and checked once. Attributes are named by their slot in
// the document's layout.
class StrictRow {
  public:
    StrictRow(std::string_view document, RowFields values, int row, int item = 0)
        : document_(document), values_(values), row_(row), item_(item) {}

    // The attribute's value; on failure 0 and the error is noted.
    std::int32_t require(std::size_t slot) {
        const FieldValue& read = values_[slot];
        if (!error_ && read.number)
            return *read.number;
        note_unreadable(slot);
        return 0;
    }
    // The attribute's value, or `fallback` when it is missing or unreadable.
    std::int32_t value_or(std::size_t slot, std::int32_t fallback) const;
    // Notes an error about a value that was read but cannot be used.
    void reject(std::size_t slot, const std::string& why);

    // The row's values as read, for those that are not integers.
    RowFields values() const { return values_; }

    bool ok() const { return !error_.has_value(); }
    const std::optional<DocumentError>& error() const { return error_; }

  private:
    void note_unreadable(std::size_t slot);

    std::string_view document_;
    RowFields values_;
    int row_;
    int item_;
    std::optional<DocumentError> error_;
};

}  // namespace plexor::compiler
