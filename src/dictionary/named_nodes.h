#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string_view>
#include <vector>

namespace plexor::dictionary {

// Where the configuration's tables name a CANopen node.
enum class NodeUse : std::uint8_t {
    SdoClient,     // sdo.xml: the node an SDO client row reads or writes
    NodeGuarding,  // NodeGuard.xml: a guarded node
    Emergency,     // emcydef.xml: the node whose emergency frames a row takes
};

// Every node ID 1..127 the tables name, with its uses in the order above,
// each once. Unreadable documents name no node.
std::map<std::uint8_t, std::vector<NodeUse>> named_nodes(const std::filesystem::path& project_dir);

}  // namespace plexor::dictionary
