#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/document_error.h"
#include "compiler/configuration.h"
#include "documents/document_specs.h"

namespace plexor::eds {

// The integer values of one table document: for each row (child element of
// the root, in document order), the values of the asked attributes in the
// asked order.
struct IntegerRows {
    std::optional<DocumentError> error;
    std::vector<std::vector<std::int32_t>> rows;
};

// Reads `fields` (fields of `document`) of every row of `document` in
// `configuration`; a comment inside the root is no row. A missing document has
// no rows. A malformed document, or a value that is missing or not integer
// text, is an error and no row is returned.
IntegerRows read_integer_rows(const compiler::Configuration& configuration,
                              const documents::DocumentSpec& document,
                              std::span<const documents::FieldRef> fields);

// The error that stops a generation when `document` exists but cannot be
// read, worded as for the documents whose rows are read.
std::optional<DocumentError> unreadable_document(const compiler::Configuration& configuration,
                                                 const documents::DocumentSpec& document);

// The same for fields named by their document: `{sdo_server::Index, ...}`.
template <class Document, std::size_t N>
IntegerRows read_integer_rows(const compiler::Configuration& configuration,
                              const std::array<documents::Field<Document>, N>& fields) {
    std::array<documents::FieldRef, N> refs;
    for (std::size_t i = 0; i < N; ++i)
        refs[i] = fields[i];
    return read_integer_rows(configuration, Document::spec, refs);
}

}  // namespace plexor::eds
