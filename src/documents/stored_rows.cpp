/*
 * Counts a document's rows by reading it whole through the text readers, so a missing file gives 0
 * and a malformed one nullopt.
 */
#include "documents/stored_rows.h"

#include "documents/text_rows.h"

namespace plexor::documents {

std::optional<std::size_t> stored_rows(const std::filesystem::path& project_dir,
                                       const DocumentSpec& spec) {
    if (!spec.has_rows())
        return std::nullopt;
    const std::filesystem::path file = project_dir / spec.file;
    if (spec.has_frames()) {
        const TextFrames read = read_text_frames(file, spec);
        if (read.status == LoadStatus::Malformed)
            return std::nullopt;
        return read.frames.size();
    }
    const TextRows read = read_text_rows(file, spec);
    if (read.status == LoadStatus::Malformed)
        return std::nullopt;
    // Rows past the limit count too: 20000 rows give 16384 + 3616.
    return read.rows.size() + read.rows_not_kept;
}

}  // namespace plexor::documents
