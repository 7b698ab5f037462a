/*
 * Turns a field that failed to read, or was read but refused, into a located error whose wording
 * depends on whether text was present.
 */
#include "compiler/strict_reader.h"

#include "common/quoted_value.h"
#include "compiler/project_documents.h"

namespace plexor::compiler {

DocumentError unreadable_value(std::string_view document, int row, int item,
                               std::string_view attribute, const FieldValue& read) {
    // Absence is tested first because the text is dereferenced below.
    if (!read.present())
        return located_error(document, row, item, std::string(attribute), {}, "is missing");
    const std::string text(*read.text);
    return located_error(document, row, item, std::string(attribute), text,
                         "has " + quoted_value(text) + ", which is not an integer");
}

DocumentError rejected_value(std::string_view document, int row, int item,
                             std::string_view attribute, const FieldValue& read,
                             const std::string& why) {
    // Absent text is quoted as an empty string here, so a caller may reject a field that has no
    // text.
    const std::string text(read.text.value_or(std::string_view()));
    return located_error(document, row, item, std::string(attribute), text,
                         "has " + quoted_value(text) + ", " + why);
}

}  // namespace plexor::compiler
