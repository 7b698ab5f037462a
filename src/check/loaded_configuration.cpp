#include "check/loaded_configuration.h"

#include "editors/model/emcy_access_table.h"
#include "editors/model/node_guard_table.h"
#include "editors/model/pdo_receive_table.h"
#include "editors/model/pdo_transmit_table.h"
#include "editors/model/sdo_client_table.h"
#include "editors/model/sdo_server_table.h"
#include "workspace/device_type.h"

namespace plexor::check {

LoadedConfiguration::LoadedConfiguration()
    : sdo_client(editors::sdo_client_table()),
      sdo_server(editors::sdo_server_table()),
      emcy_access(editors::emcy_access_table()),
      pdo_receive(editors::pdo_receive_table()),
      pdo_transmit(editors::pdo_transmit_table()),
      node_guard(editors::node_guard_table()) {}

std::array<const LoadedTable*, 6> LoadedConfiguration::tables() const {
    return {&sdo_client, &sdo_server, &emcy_access, &pdo_receive, &pdo_transmit, &node_guard};
}

std::array<const LoadedDefinition*, 3> LoadedConfiguration::definitions() const {
    return {&emergency, &receive, &transmit};
}

namespace {

void load(LoadedTable& table, const std::filesystem::path& project_dir, std::int32_t device_type) {
    table.load = editors::load_table(table.grid, project_dir / table.document().file, device_type);
}

void load(LoadedDefinition& definition, const workspace::ProjectFiles& files,
          editors::FrameKind kind) {
    definition.spec = &editors::frame_kind_spec(kind);
    definition.frames =
        editors::load_frames(*definition.spec, editors::frame_define_paths(files, kind));
}

}  // namespace

void load_configuration(const std::filesystem::path& project_dir, const language::LangTable& texts,
                        LoadedConfiguration& out) {
    // The document paths exactly as the configurator fills them.
    workspace::Workspace ws;
    ws.Project_Dir = project_dir;
    workspace::Set_Files(ws);
    out.project_dir = project_dir;
    out.files = ws.Project_Files;

    out.par_gen = editors::load_par_gen(out.files.File_ParGen, texts);
    // The tables with device-dependent columns read the type as their forms do.
    out.device_type = workspace::read_device_type(out.files.File_ParGen);
    for (LoadedTable* table : {&out.sdo_client, &out.sdo_server, &out.emcy_access, &out.pdo_receive,
                               &out.pdo_transmit, &out.node_guard})
        load(*table, project_dir, out.device_type);
    load(out.emergency, out.files, editors::FrameKind::Emergency);
    load(out.receive, out.files, editors::FrameKind::ReceivePdo);
    load(out.transmit, out.files, editors::FrameKind::TransmitPdo);
}

}  // namespace plexor::check
