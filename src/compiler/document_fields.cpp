#include "compiler/document_fields.h"

#include <iterator>
#include <utility>

#include "common/int_text.h"

namespace plexor::compiler {

void DocumentFields::append(std::vector<documents::TextRow>&& rows,
                            const documents::DocumentSpec& spec) {
    std::vector<std::size_t> spec_field(names_.size());
    for (std::size_t slot = 0; slot < names_.size(); ++slot)
        spec_field[slot] = spec.field_index(names_[slot]);

    values_.reserve(values_.size() + rows.size() * names_.size());
    for (const documents::TextRow& row : rows) {
        for (std::size_t slot = 0; slot < names_.size(); ++slot) {
            const std::size_t field = spec_field[slot];
            FieldValue value;
            if (field < row.cells.size() && row.cells[field]) {
                value.text = &*row.cells[field];
                value.number = parse_int_text(*value.text);
            }
            values_.push_back(std::move(value));
        }
    }
    rows_ += rows.size();
    texts_.insert(texts_.end(), std::make_move_iterator(rows.begin()),
                  std::make_move_iterator(rows.end()));
}

}  // namespace plexor::compiler
