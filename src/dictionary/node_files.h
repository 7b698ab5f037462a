#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/dictionary_reader.h"

namespace plexor::dictionary {

// The folder of a configuration that holds its nodes' dictionaries, one file
// per node: "nodes/5.eds" or "nodes/5.dcf".
inline constexpr std::string_view kNodesFolder = "nodes";

inline constexpr int kFirstNodeId = 1;
inline constexpr int kLastNodeId = 127;

// A node ID as the user writes it: decimal, 1 to 127, nothing else.
std::optional<std::uint8_t> parse_node_id(std::string_view text);

struct NodeFile {
    std::uint8_t node = 0;
    std::filesystem::path path;  // in the configuration's folder
    std::string name;            // "nodes/5.eds", as the user sees it
};

// The nodes' dictionary files of the configuration, by node ID. Files in
// the folder that name no node are not among them.
std::vector<NodeFile> list_node_files(const std::filesystem::path& project_dir);

// The dictionary file of `node`; nothing when the configuration has none.
std::optional<NodeFile> find_node_file(const std::filesystem::path& project_dir, std::uint8_t node);

// The dictionary of `node` from its file in the configuration; the file
// named as in `NodeFile::name`.
DictionaryRead read_node_dictionary(const NodeFile& file);

struct NodeAdd {
    std::optional<NodeFile> file;          // where it now stands, when added
    std::optional<Dictionary> dictionary;  // as read from it
    std::vector<DictionaryWarning> warnings;
    // Why nothing was copied: the file cannot be read as a dictionary, or
    // the configuration's folder cannot be written.
    std::optional<DictionaryError> error;
    bool ok() const { return file.has_value(); }
};

// Copies the EDS or DCF file `source` into the configuration as the
// dictionary of `node`, replacing the one it had (also of the other kind).
// A file that cannot be read as a dictionary is not copied. The copy is
// written whole and atomically.
NodeAdd add_node_file(const std::filesystem::path& project_dir, std::uint8_t node,
                      const std::filesystem::path& source);

struct NodeRemove {
    bool removed = false;  // false: the node had no file
    std::string error;     // why the file could not be removed
    bool ok() const { return error.empty(); }
};

// Removes the dictionary file of `node` from the configuration.
NodeRemove remove_node_file(const std::filesystem::path& project_dir, std::uint8_t node);

}  // namespace plexor::dictionary
