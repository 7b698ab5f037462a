/*
 * Checks which node IDs named_nodes collects from three configuration tables, and which uses it
 * records for each node.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "dictionary/named_nodes.h"
#include "support/configuration_document.h"
#include "support/temp_folder.h"

namespace {

using namespace plexor::dictionary;
using plexor::test_support::TempFolder;
using plexor::test_support::write_table_document;

TEST(NamedNodes, AreTheNodesOfTheClientGuardingAndEmergencyRows) {
    TempFolder project;
    // Decimal and hexadecimal IDs both count, so 0x0A becomes node 10. The repeated 5 gives one
    // use, while 0, 128 and x fall outside 1 to 127 and are dropped.
    write_table_document(project / "sdo.xml", "sdo",
                         {{{"devIDB", "5"}},
                          {{"devIDB", "0x0A"}},
                          {{"devIDB", "5"}},
                          {{"devIDB", "128"}},
                          {{"devIDB", "0"}},
                          {{"devIDB", "x"}}});
    write_table_document(project / "NodeGuard.xml", "Node_Guarding",
                         {{{"NodeID", "3"}}, {{"NodeID", "5"}}});
    write_table_document(project / "emcydef.xml", "EMCY",
                         {{{"ID_EMCY", "5"}}, {{"ID_EMCY", "0"}}, {{"ID_EMCY", "128"}}});

    // Uses are compared in order: client, guarding, emergency.
    const std::map<std::uint8_t, std::vector<NodeUse>> expected{
        {3, {NodeUse::NodeGuarding}},
        {5, {NodeUse::SdoClient, NodeUse::NodeGuarding, NodeUse::Emergency}},
        {10, {NodeUse::SdoClient}},
    };
    EXPECT_EQ(named_nodes(project.path()), expected);

    // A folder without documents gives an empty map.
    TempFolder empty;
    EXPECT_TRUE(named_nodes(empty.path()).empty());
}

}  // namespace
