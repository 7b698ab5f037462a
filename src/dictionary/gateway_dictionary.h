#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "common/document_error.h"
#include "dictionary/dictionary.h"
#include "eds/eds_model.h"

namespace plexor::dictionary {

struct GatewayDictionary {
    std::optional<Dictionary> dictionary;
    // What stops the EDS file of the configuration, as the EDS writer says it.
    std::optional<DocumentError> error;
    // What a master's reader would remark on in the file: the sections that
    // SDO server rows for the same object and sub-index repeat.
    std::vector<DictionaryWarning> warnings;
    bool ok() const { return dictionary.has_value(); }
};

// The gateway's own object dictionary for the configuration in
// `project_dir`: exactly the objects of the EDS file the configuration
// writes, with their access and default values, read back as a master
// reads it. `node_id` is the gateway's node.
GatewayDictionary gateway_dictionary(const std::filesystem::path& project_dir,
                                     std::uint8_t node_id);

// The same from the lines of an EDS file the writer built.
GatewayDictionary gateway_dictionary(const eds::EdsLines& lines, std::uint8_t node_id);

}  // namespace plexor::dictionary
