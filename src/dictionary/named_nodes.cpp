/*
 * Gathers the node IDs that three configuration tables mention. Each table is read in turn, one
 * column of its rows is parsed as an integer, and the add helper files the node in a shared map
 * under that table's use. The map keeps the nodes in ascending order.
 */
#include "dictionary/named_nodes.h"

#include <algorithm>
#include <optional>

#include "common/int_text.h"
#include "dictionary/node_files.h"
#include "documents/document_specs.h"
#include "documents/text_rows.h"

namespace plexor::dictionary {
namespace {

namespace fs = std::filesystem;

void add(std::map<std::uint8_t, std::vector<NodeUse>>& nodes, std::optional<std::int32_t> node,
         NodeUse use) {
    // The range is checked before the cast to eight bits, since 261 would otherwise be filed as
    // node 5. Text that is no integer is dropped here too.
    if (!node || *node < kFirstNodeId || *node > kLastNodeId)
        return;
    auto& uses = nodes[static_cast<std::uint8_t>(*node)];
    // Ten SDO rows for node 5 leave one SdoClient entry.
    if (std::find(uses.begin(), uses.end(), use) == uses.end())
        uses.push_back(use);
}

}  // namespace

std::map<std::uint8_t, std::vector<NodeUse>> named_nodes(const fs::path& project_dir) {
    std::map<std::uint8_t, std::vector<NodeUse>> nodes;
    const documents::TextRows sdo =
        documents::read_text_rows(project_dir / documents::kSdo.file, documents::kSdo);
    for (const documents::TextRow& row : sdo.rows)
        add(nodes, parse_int_text(row.text(documents::sdo_client::devIDB)), NodeUse::SdoClient);
    const documents::TextRows guarded =
        documents::read_text_rows(project_dir / documents::kNodeGuard.file, documents::kNodeGuard);
    for (const documents::TextRow& row : guarded.rows)
        add(nodes, parse_int_text(row.text(documents::node_guard::NodeID)), NodeUse::NodeGuarding);
    // An emergency row names its sending node by its node ID, as the
    // editor, the device and the twin read it.
    const documents::TextRows emergency =
        documents::read_text_rows(project_dir / documents::kEmcyDef.file, documents::kEmcyDef);
    for (const documents::TextRow& row : emergency.rows)
        add(nodes, parse_int_text(row.text(documents::emcy_def::ID_EMCY)), NodeUse::Emergency);
    // Sorting by enumerator value keeps the promised order independent of the order in which the
    // tables are read.
    for (auto& [node, uses] : nodes)
        std::sort(uses.begin(), uses.end());
    return nodes;
}

}  // namespace plexor::dictionary
