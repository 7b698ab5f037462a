#include "twin/twin_config.h"

#include <sstream>

#include "check/configuration_check.h"
#include "check/register_map.h"
#include "compiler/cut_values.h"
#include "compiler/document_values.h"

namespace plexor::twin {
namespace {

// The errors of the check, one a line, as `plexor-cli check` words them.
std::string refusal_text(const check::CheckReport& report) {
    std::ostringstream text;
    for (const check::Finding& finding : report.findings) {
        if (finding.severity != check::Severity::Error)
            continue;
        text << "error " << check::source_place(finding.place) << ": " << finding.text << '\n';
    }
    text << report.count(check::Severity::Error) << " error(s): the configuration cannot run\n";
    return text.str();
}

}  // namespace

TwinLoad load_twin_config(const compiler::Configuration& configuration,
                          const language::LangTable& texts) {
    check::CheckedConfiguration checked = check::check_and_map(configuration, texts);
    if (checked.report.has_errors())
        return TwinLoad{nullptr, refusal_text(checked.report)};
    if (configuration.unreadable)
        return TwinLoad{nullptr, configuration.unreadable->message + '\n'};

    const compiler::ProjectDocuments& docs = configuration.values;
    auto config = std::make_unique<TwinConfig>();
    config->project_dir = configuration.project_dir;
    compiler::CompileModel& model = config->model;
    compiler::Reset_Parameters(model.Device_Parameters);
    compiler::Clear_Tables(model.Tables);
    compiler::Read_General_Parameters(model.Device_Parameters, *docs.ParGen);
    if (auto error = compiler::Read_All_Tables(model, docs))
        return TwinLoad{nullptr, error->message + '\n'};

    config->device_type = configuration.device_type;
    // The transmit rows in the same order as the transmit PDO table.
    const auto& transmit = docs.Transmit_Pdo.rows;
    if (docs.Transmit_Pdo.loaded()) {
        for (std::size_t i = 0; i < transmit.size(); ++i)
            config->tpdo_address_start.push_back(compiler::cut16(
                compiler::field_or(transmit[i], documents::transmit_pdo::SMA, 0)));
    }
    config->map = std::move(checked.map);
    return TwinLoad{std::move(config), {}};
}

TwinLoad load_twin_config(const std::filesystem::path& project_dir,
                          const language::LangTable& texts) {
    return load_twin_config(*compiler::Read_Configuration(project_dir), texts);
}

}  // namespace plexor::twin
