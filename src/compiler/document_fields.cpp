#include "compiler/document_fields.h"

#include <utility>

#include "common/int_text.h"

namespace plexor::compiler {

void read_field_values(const std::vector<documents::TextRow>& rows, std::size_t width,
                       std::vector<FieldValue>& values) {
    values.reserve(values.size() + rows.size() * width);
    for (const documents::TextRow& row : rows) {
        for (std::size_t field = 0; field < width; ++field) {
            FieldValue value;
            if (field < row.cells.size() && row.cells[field]) {
                value.text = &*row.cells[field];
                value.number = parse_int_text(*value.text);
            }
            values.push_back(std::move(value));
        }
    }
}

}  // namespace plexor::compiler
