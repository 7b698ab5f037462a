/*
 * Tells which of the project's documents `target` refers to, asking the file system first and
 * comparing resolved paths second; the first match in kAllDocuments wins.
 */
#include "documents/document_specs.h"

namespace plexor::documents {

std::optional<std::string_view> replaced_document(const std::filesystem::path& project_dir,
                                                  const std::filesystem::path& target) {
    namespace fs = std::filesystem;
    std::error_code target_error;
    const fs::path target_place = fs::weakly_canonical(target, target_error);
    for (const DocumentSpec* document : kAllDocuments) {
        const fs::path path = project_dir / document->file;
        std::error_code error;
        if (fs::equivalent(target, path, error))
            return document->file;
        // A file not written yet has no identity to compare, but weakly_canonical still resolves
        // its path.
        if (!target_error && fs::weakly_canonical(path, error) == target_place && !error)
            return document->file;
    }
    return std::nullopt;
}

}  // namespace plexor::documents
