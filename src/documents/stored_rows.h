#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>

#include "documents/document_specs.h"

namespace plexor::documents {

// How many rows the document `spec` of the configuration in `project_dir`
// holds, counted as its editor counts them when it opens: every child of the
// root is one row (for emcyword.xml one emergency frame). A document not
// written yet holds none. Nothing is known (nullopt) of a document that
// cannot be read or one without rows (ParGen.xml): the caller shows nothing.
std::optional<std::size_t> stored_rows(const std::filesystem::path& project_dir,
                                       const DocumentSpec& spec);

}  // namespace plexor::documents
