#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/document_error.h"
#include "documents/document_specs.h"

namespace plexor::eds {

// The integer values of one table document: for each row (child element of
// the root, in document order), the values of the asked attributes in the
// asked order.
struct IntegerRows {
    std::optional<DocumentError> error;
    std::vector<std::vector<std::int32_t>> rows;
};

// Reads `attributes` (fields of `document`) of every row of `document` in
// `project_dir`; a comment inside the root is no row. A missing document has
// no rows. A malformed document, or an attribute that is missing or not
// integer text, is an error and no row is returned.
IntegerRows read_integer_rows(const std::filesystem::path& project_dir,
                              const documents::DocumentSpec& document,
                              std::span<const std::string_view> attributes);

}  // namespace plexor::eds
