/*
 * Takes a fingerprint of a document (presence, readability, size and content hash) and later takes
 * it again to see whether the file differs. Both sides come from stamp_document, so they are built
 * alike, and no state is kept between calls.
 */
#include "editors/model/document_stamp.h"

#include <string_view>

#include "common/atomic_file.h"

namespace plexor::editors {
namespace {

// FNV-1a: the content is compared with itself as read earlier, by this same
// program, so any well-spread hash serves.
std::uint64_t content_hash(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace

DocumentStamp stamp_document(const std::filesystem::path& file) {
    DocumentStamp stamp;
    stamp.file = file;
    const ReadResult read = read_whole_file(file);
    stamp.exists = !read.missing;
    stamp.readable = read.ok;
    if (read.ok) {
        stamp.size = read.bytes.size();
        stamp.hash = content_hash(read.bytes);
    }
    return stamp;
}

std::optional<std::filesystem::path> changed_since(std::span<const DocumentStamp> stamps) {
    for (const DocumentStamp& then : stamps) {
        const DocumentStamp now = stamp_document(then.file);
        if (now.exists != then.exists)
            return then.file;
        // An unreadable stamp keeps size 0 and hash 0, so comparing it with a readable one would
        // report a false change.
        if (!now.readable || !then.readable)
            continue;
        if (now.size != then.size || now.hash != then.hash)
            return then.file;
    }
    return std::nullopt;
}

}  // namespace plexor::editors
