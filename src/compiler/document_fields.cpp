/*
 * Packs table rows into flat storage: one string for all texts, the start of each row's texts, and
 * a fixed number of values per row. The row method extends all three together, and
 * StoredValue::read rebuilds a value from the start of its row's texts. The views it returns point
 * into the shared string, so adding or clearing rows can invalidate them.
 */
#include "compiler/document_fields.h"

#include "common/int_text.h"

namespace plexor::compiler {

FieldValue StoredValue::read(const char* row_texts) const {
    FieldValue out;
    if (present)
        out.text = std::string_view(row_texts + offset, size);
    if (numeric)
        out.number = number;
    return out;
}

void FieldStore::reserve(std::size_t rows, std::size_t text_bytes) {
    row_texts_.reserve(row_texts_.size() + rows);
    values_.reserve(values_.size() + rows * width_);
    texts_.reserve(texts_.size() + text_bytes);
}

void FieldStore::clear() {
    texts_.clear();
    row_texts_.clear();
    values_.clear();
}

void FieldStore::row(bool /*is_element*/, documents::RowCells cells) {
    const std::size_t row_start = texts_.size();
    row_texts_.push_back(row_start);
    const std::size_t first = values_.size();
    // Starts the row with default values, so a cell that is absent reads back as neither present
    // nor numeric.
    values_.resize(first + width_);
    for (std::size_t field = 0; field < cells.size() && field < width_; ++field) {
        if (!cells[field])
            continue;
        const std::string_view text = *cells[field];
        StoredValue& value = values_[first + field];
        value.present = true;
        // Taken before the append: cells "12" and "abc" get offsets 0 and 2.
        value.offset = static_cast<std::uint16_t>(texts_.size() - row_start);
        value.size = static_cast<std::uint16_t>(text.size());
        texts_.append(text);
        if (const std::optional<std::int32_t> number = parse_int_text(text)) {
            value.numeric = true;
            value.number = *number;
        }
    }
}

}  // namespace plexor::compiler
