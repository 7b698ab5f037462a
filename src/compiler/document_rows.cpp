/*
 * Flattens a node's children and their attributes into two arrays, in document order.
 */
#include "compiler/document_rows.h"

#include "common/int_text.h"

namespace plexor::compiler {

DocumentRows::DocumentRows(pugi::xml_node parent) {
    for (pugi::xml_node row = parent.first_child(); row; row = row.next_sibling()) {
        for (pugi::xml_attribute a = row.first_attribute(); a; a = a.next_attribute()) {
            const std::string_view text = a.value();
            attributes_.push_back(RowAttribute{a.name(), text, parse_int_text(text)});
        }
        // A child without attributes still makes a row: attribute counts 2, 0, 1 give ends 2, 2,
        // 3.
        row_ends_.push_back(attributes_.size());
    }
}

}  // namespace plexor::compiler
