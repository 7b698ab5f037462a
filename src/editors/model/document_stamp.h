#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace plexor::editors {

// A document as a form read it, so that OK writes only over what the form
// loaded: another program (a second configurator, the command line) may
// have saved it since, and writing over that would undo its save or, for an
// access table, hand its frames' registers to the wrong frames.
struct DocumentStamp {
    std::filesystem::path file;
    bool exists = false;
    bool readable = false;
    std::uint64_t size = 0;
    std::uint64_t hash = 0;  // of the whole content
};

DocumentStamp stamp_document(const std::filesystem::path& file);

// The first document that another program changed since it was stamped:
// made, removed, or its content changed. One that cannot be read now is not
// taken for changed; the write says why it cannot go on.
std::optional<std::filesystem::path> changed_since(std::span<const DocumentStamp> stamps);

}  // namespace plexor::editors
