#pragma once

#include <cstdint>
#include <filesystem>

#include "compiler/configuration.h"
#include "editors/model/frame_define_documents.h"
#include "editors/model/frame_define_kind.h"
#include "editors/model/par_gen.h"
#include "editors/model/table_document.h"
#include "editors/model/table_grid.h"
#include "language/lang_table.h"
#include "workspace/workspace.h"

namespace plexor::check {

// One table as its editor shows it when opened.
struct LoadedTable {
    explicit LoadedTable(const editors::TableDescription& description) : grid(description) {}

    editors::TableGrid grid;
    editors::TableLoad load;

    const editors::TableDescription& description() const { return grid.description(); }
    const documents::DocumentSpec& document() const { return *description().document; }
};

// One definition document as its editor shows it when opened.
struct LoadedDefinition {
    const editors::FrameKindSpec* spec = nullptr;
    editors::LoadedFrames frames;
};

// A configuration as each editor's own loading shows it: what every form
// would show if it were opened now, taken from the one reading of its
// documents.
struct LoadedConfiguration {
    const compiler::Configuration* source = nullptr;  // what it was taken from
    std::filesystem::path project_dir;
    workspace::ProjectFiles files;
    std::int32_t device_type = 0;  // as the PDO tables read it
    editors::ParGenLoad par_gen;
    LoadedTable sdo_client;
    LoadedTable sdo_server;
    LoadedTable emcy_access;
    LoadedTable pdo_receive;
    LoadedTable pdo_transmit;
    LoadedTable node_guard;
    LoadedDefinition emergency;
    LoadedDefinition receive;
    LoadedDefinition transmit;

    LoadedConfiguration();
    LoadedConfiguration(const LoadedConfiguration&) = delete;
    LoadedConfiguration& operator=(const LoadedConfiguration&) = delete;

    // The six tables in the order of the configuration's documents.
    std::array<const LoadedTable*, 6> tables() const;
    std::array<const LoadedDefinition*, 3> definitions() const;
};

// The six tables and the three definitions, in the order of the
// configuration's documents: the one list that the loading and every pass of
// the check go through.
inline constexpr std::array<LoadedTable LoadedConfiguration::*, 6> kLoadedTables{
    &LoadedConfiguration::sdo_client,  &LoadedConfiguration::sdo_server,
    &LoadedConfiguration::emcy_access, &LoadedConfiguration::pdo_receive,
    &LoadedConfiguration::pdo_transmit, &LoadedConfiguration::node_guard};

struct DefinitionMember {
    LoadedDefinition LoadedConfiguration::*member;
    editors::FrameKind kind;
};
inline constexpr std::array<DefinitionMember, 3> kLoadedDefinitions{{
    {&LoadedConfiguration::emergency, editors::FrameKind::Emergency},
    {&LoadedConfiguration::receive, editors::FrameKind::ReceivePdo},
    {&LoadedConfiguration::transmit, editors::FrameKind::TransmitPdo},
}};

void load_configuration(const compiler::Configuration& configuration,
                        const language::LangTable& texts, LoadedConfiguration& out);

}  // namespace plexor::check
