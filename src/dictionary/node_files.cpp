/*
 * Keeps one dictionary file per node in the configuration's folder, the node ID being the file's
 * stem. Finding, adding and removing all build their paths through node_file, and listing is a
 * find for each possible ID. Adding parses the source first, then writes the copy, and only then
 * removes the node's file with the other extension, so a failure before that last step leaves the
 * earlier file in place.
 */
#include "dictionary/node_files.h"

#include <algorithm>
#include <charconv>

#include "common/atomic_file.h"
#include "dictionary/numbers.h"

namespace plexor::dictionary {
namespace {

namespace fs = std::filesystem;

// The order is also the lookup order: when a node has both files, the .eds one is found.
constexpr std::string_view kExtensions[] = {".eds", ".dcf"};

// Only builds the names and does not look at the disk. The shown name has a forward slash on every
// platform.
NodeFile node_file(const fs::path& project_dir, std::uint8_t node, std::string_view extension) {
    const std::string file = std::to_string(node) + std::string(extension);
    return NodeFile{node, project_dir / kNodesFolder / file,
                    std::string(kNodesFolder) + "/" + file};
}

}  // namespace

std::optional<std::uint8_t> parse_node_id(std::string_view text) {
    // Refusing a leading zero leaves one spelling per node, "5" but not "05", and rules out "0" as
    // well. With at most three digits the conversion below cannot overflow, so its result code is
    // not needed; "128" to "999" fail the range check.
    if (text.empty() || text.size() > 3 || text[0] == '0' ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (value < kFirstNodeId || value > kLastNodeId)
        return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

std::vector<NodeFile> list_node_files(const fs::path& project_dir) {
    std::vector<NodeFile> out;
    // Asking for each ID gives ascending order, where a directory listing has none. The counter is
    // an int and is narrowed only for the call.
    for (int node = kFirstNodeId; node <= kLastNodeId; ++node) {
        if (auto file = find_node_file(project_dir, static_cast<std::uint8_t>(node)))
            out.push_back(std::move(*file));
    }
    return out;
}

std::optional<NodeFile> find_node_file(const fs::path& project_dir, std::uint8_t node) {
    for (const std::string_view extension : kExtensions) {
        NodeFile file = node_file(project_dir, node, extension);
        // With an error code the check does not throw; a path that cannot be examined counts as no
        // file.
        std::error_code ec;
        if (fs::is_regular_file(file.path, ec))
            return file;
    }
    return std::nullopt;
}

DictionaryRead read_node_dictionary(const NodeFile& file) {
    return read_dictionary_file(file.path, file.node, file.name);
}

NodeAdd add_node_file(const fs::path& project_dir, std::uint8_t node, const fs::path& source) {
    NodeAdd out;
    const std::string shown = source.string();
    const ReadResult bytes = read_whole_file(source);
    if (!bytes.ok) {
        out.error =
            DictionaryError{shown, 0, bytes.missing ? "there is no such file" : bytes.reason};
        return out;
    }
    // The bytes parsed here are the same ones written below, so the stored copy is what was
    // checked even if the source changes meanwhile.
    DictionaryRead read = read_dictionary(bytes.bytes, shown, node);
    out.warnings = std::move(read.warnings);
    if (!read.ok()) {
        out.error = std::move(read.error);
        return out;
    }
    // A different commissioned node is only a warning, because the same device file may serve
    // several nodes.
    if (const auto commissioned = read.dictionary->commissioned_node_id;
        commissioned && *commissioned != node) {
        out.warnings.push_back(
            DictionaryWarning{shown, 0,
                              "the file commissions node " + std::to_string(*commissioned) +
                                  "; it is kept as the "
                                  "dictionary of node " +
                                  std::to_string(node) + ", its $NODEID values resolved for it"});
    }

    // Only a .dcf suffix, in any letter case, is kept: for node 5 "Drive.DCF" becomes "5.dcf", and
    // "drive.txt" becomes "5.eds".
    const std::string extension =
        ascii_lower(source.extension().string()) == ".dcf" ? ".dcf" : ".eds";
    const NodeFile target = node_file(project_dir, node, extension);
    std::error_code ec;
    // A folder that already exists is not an error here.
    fs::create_directories(target.path.parent_path(), ec);
    if (ec) {
        out.error = DictionaryError{(project_dir / kNodesFolder).string(), 0,
                                    "the folder cannot be made: " + ec.message()};
        return out;
    }
    const WriteResult written = write_file_atomically(target.path, bytes.bytes);
    if (!written.ok) {
        out.error = DictionaryError{written.file.string(), 0, written.reason};
        return out;
    }
    // The node's file of the other kind, if it had one, would shadow or
    // double the new one.
    for (const std::string_view other : kExtensions) {
        if (other != extension)
            fs::remove(node_file(project_dir, node, other).path, ec);
    }
    out.file = target;
    out.dictionary = std::move(read.dictionary);
    return out;
}

NodeRemove remove_node_file(const fs::path& project_dir, std::uint8_t node) {
    NodeRemove out;
    // Both extensions are tried, so a node with two files loses both. If the second removal fails,
    // the result carries the error and removed is already true.
    for (const std::string_view extension : kExtensions) {
        const NodeFile file = node_file(project_dir, node, extension);
        std::error_code ec;
        if (!fs::is_regular_file(file.path, ec))
            continue;
        if (!fs::remove(file.path, ec) || ec) {
            out.error = file.path.string() + " cannot be removed: " + ec.message();
            return out;
        }
        out.removed = true;
    }
    return out;
}

}  // namespace plexor::dictionary
