#include "documents/row_cells.h"

#include <vector>

#include "documents/text_rows.h"

namespace plexor::documents {
namespace {

// True when the attribute name `name` is exactly `field`; stops at the first
// difference without measuring the name first.
bool is_named(const char* name, std::string_view field) {
    for (const char c : field) {
        if (*name != c)
            return false;
        ++name;
    }
    return *name == '\0';
}

// The field called `name`, looked for from `start` on and then from the first;
// the field count when there is none.
std::size_t field_named(const DocumentSpec& spec, const char* name, std::size_t start) {
    const std::size_t count = spec.fields.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t field = start + i;
        if (field >= count)
            field -= count;
        if (is_named(name, spec.fields[field].name))
            return field;
    }
    return count;
}

// Fills `cells` from the row's attributes in one pass over them. Rows are
// written with their attributes in field order, so each name is compared
// first with the field after the one found last.
void collect_cells(pugi::xml_node node, const DocumentSpec& spec,
                   std::vector<std::optional<std::string_view>>& cells) {
    cells.assign(spec.fields.size(), std::nullopt);
    std::size_t next = 0;
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
         attribute = attribute.next_attribute()) {
        const std::size_t field = field_named(spec, attribute.name(), next);
        if (field == cells.size())
            continue;
        // Of a repeated name, the first counts.
        if (!cells[field])
            cells[field] = attribute.value();
        next = field + 1;
    }
}

std::string overlong_cell(const DocumentSpec& spec, RowCells cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i] && cells[i]->size() > kMostCellBytes)
            return "attribute \"" + std::string(spec.fields[i].name) + "\" holds " +
                   std::to_string(cells[i]->size()) + " bytes of text, more than the " +
                   std::to_string(kMostCellBytes) + " a cell holds";
    }
    return {};
}

}  // namespace

bool read_row_cells(pugi::xml_node parent, const DocumentSpec& spec, std::string_view where,
                    RowCellSink& sink, std::size_t& not_kept, std::string& error) {
    std::vector<std::optional<std::string_view>> cells;
    std::size_t kept = 0;
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (kept == kMostRowsKept) {
            ++not_kept;
            continue;
        }
        ++kept;
        if (child.type() != pugi::node_element) {
            sink.row(false, {});
            continue;
        }
        collect_cells(child, spec, cells);
        if (std::string overlong = overlong_cell(spec, cells); !overlong.empty()) {
            error = std::string(where) + "row " + std::to_string(kept) + ", " + overlong;
            return false;
        }
        sink.row(true, cells);
    }
    return true;
}

}  // namespace plexor::documents
