/*
 * Turns a compiler configuration into the parameter record, tables and frames that the checks work
 * on, using the editors' loaders. The constructor ties each grid to its table description, and
 * `load_configuration` fills in the contents afterwards. Loading and the two accessors follow the
 * same lists of member pointers, so they agree on the order.
 */
#include "check/loaded_configuration.h"

#include "editors/model/emcy_access_table.h"
#include "editors/model/node_guard_table.h"
#include "editors/model/pdo_receive_table.h"
#include "editors/model/pdo_transmit_table.h"
#include "editors/model/sdo_client_table.h"
#include "editors/model/sdo_server_table.h"

namespace plexor::check {

LoadedConfiguration::LoadedConfiguration()
    : sdo_client(editors::sdo_client_table()),
      sdo_server(editors::sdo_server_table()),
      emcy_access(editors::emcy_access_table()),
      pdo_receive(editors::pdo_receive_table()),
      pdo_transmit(editors::pdo_transmit_table()),
      node_guard(editors::node_guard_table()) {}

// The pointers lead into this object and are valid only while it lives.
std::array<const LoadedTable*, 6> LoadedConfiguration::tables() const {
    std::array<const LoadedTable*, 6> out{};
    for (std::size_t i = 0; i < kLoadedTables.size(); ++i)
        out[i] = &(this->*kLoadedTables[i]);
    return out;
}

std::array<const LoadedDefinition*, 3> LoadedConfiguration::definitions() const {
    std::array<const LoadedDefinition*, 3> out{};
    for (std::size_t i = 0; i < kLoadedDefinitions.size(); ++i)
        out[i] = &(this->*kLoadedDefinitions[i].member);
    return out;
}

namespace {

void load(LoadedTable& table, const compiler::Configuration& configuration,
          std::int32_t device_type) {
    table.load =
        editors::load_table(table.grid, configuration.document(table.document()), device_type);
}

void load(LoadedDefinition& definition, const compiler::Configuration& configuration,
          const workspace::ProjectFiles& files, editors::FrameKind kind) {
    // Set first, because the lines below take the access and definition documents from it.
    definition.spec = &editors::frame_kind_spec(kind);
    definition.frames = editors::load_frames(
        *definition.spec, editors::frame_define_paths(files, kind),
        configuration.document(*definition.spec->access),
        configuration.document(*definition.spec->definition));
}

}  // namespace

void load_configuration(const compiler::Configuration& configuration,
                        const language::LangTable& texts, LoadedConfiguration& out) {
    // The document paths exactly as the configurator fills them.
    workspace::Workspace ws;
    // The directory has to be set before `Set_Files`, and `Project_Files` is read only after that
    // call.
    ws.Project_Dir = configuration.project_dir;
    workspace::Set_Files(ws);
    // Only the address is kept, so the configuration must outlive `out`.
    out.source = &configuration;
    out.project_dir = configuration.project_dir;
    out.files = ws.Project_Files;

    out.par_gen = editors::load_par_gen(out.files.File_ParGen,
                                        configuration.document(documents::kParGen), texts);
    // The tables with device-dependent columns read the type as their forms do.
    out.device_type = device_type_number(configuration.device_type);
    // Runs after `device_type` is assigned, since every table load receives it.
    for (LoadedTable LoadedConfiguration::*table : kLoadedTables)
        load(out.*table, configuration, out.device_type);
    for (const DefinitionMember& definition : kLoadedDefinitions)
        load(out.*definition.member, configuration, out.files, definition.kind);
}

}  // namespace plexor::check
