/*
 * Turns the rows of a table document into vectors of integers, or into one error that names the
 * place. Reading is all or nothing: the first bad value ends it, and the rows gathered so far are
 * dropped. The check for a document that can't be read builds its error with the same helper, so
 * both give the same wording.
 */
#include "eds/eds_rows.h"

#include "common/int_text.h"
#include "common/quoted_value.h"
#include "documents/text_rows.h"

namespace plexor::eds {
namespace {

IntegerRows failure(DocumentError error) {
    return IntegerRows{std::move(error), {}};
}

DocumentError unreadable(std::string_view document, const documents::TextRows& read) {
    DocumentError error;
    error.document = document;
    error.text = read.parse_error;
    // A file that could not be read at all has no position, and its reason
    // says so already.
    error.message =
        std::string(document) + (read.located ? " cannot be read: " : " ") + read.parse_error;
    return error;
}

DocumentError bad_value(std::string_view document, int row, std::string_view attribute,
                        const std::optional<std::string>& text) {
    // Document, row and field are set before place_heading is given the error for the start of the
    // message.
    DocumentError error;
    error.document = document;
    error.row = row;
    error.field = attribute;
    // Empty both for a missing attribute and for an empty one; only the message tells them apart.
    error.text = text.value_or("");
    error.message = place_heading(error) + (text ? "has " + quoted_value(*text) +
                                                        ", which is not an integer"
                                                  : "is missing");
    return error;
}

}  // namespace

std::optional<DocumentError> unreadable_document(const compiler::Configuration& configuration,
                                                 const documents::DocumentSpec& document) {
    const LoadedDocument& loaded = configuration.document(document);
    // Only a malformed document counts; one with any other status, such as a missing one, gives no
    // error.
    if (loaded.status != LoadStatus::Malformed)
        return std::nullopt;
    return unreadable(document.file, documents::text_rows_of(loaded, document));
}

IntegerRows read_integer_rows(const compiler::Configuration& configuration,
                              const documents::DocumentSpec& document,
                              std::span<const documents::FieldRef> fields) {
    const documents::TextRows read =
        documents::text_rows_of(configuration.document(document), document);
    if (read.malformed())
        return failure(unreadable(document.file, read));

    IntegerRows out;
    // Counts elements from 1, so a comment between two rows doesn't shift the number a user sees
    // in an error.
    int row_number = 0;
    for (const documents::TextRow& row : read.rows) {
        if (!row.is_element)
            continue;
        ++row_number;
        std::vector<std::int32_t> values;
        values.reserve(fields.size());
        for (const documents::FieldRef field : fields) {
            const std::optional<std::string>& text = row.cells.at(field.index);
            // A missing attribute and text that doesn't parse both end up without a value; `text`
            // tells bad_value which it was.
            const std::optional<std::int32_t> value =
                text ? parse_int_text(*text) : std::optional<std::int32_t>();
            if (!value)
                return failure(bad_value(document.file, row_number, field.name(), text));
            // Values follow the order of `fields`, so callers can pick them by position.
            values.push_back(*value);
        }
        out.rows.push_back(std::move(values));
    }
    return out;
}

}  // namespace plexor::eds
