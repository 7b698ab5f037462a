/*
 * Finds a field's position by its exact name; an unknown name gives the field count.
 */
#include "documents/document_specs.h"

namespace plexor::documents {

std::size_t DocumentSpec::field_index(std::string_view name) const {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].name == name)
            return i;
    }
    return fields.size();
}

}  // namespace plexor::documents
