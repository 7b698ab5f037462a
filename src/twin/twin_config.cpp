#include "twin/twin_config.h"

#include <sstream>

#include "check/configuration_check.h"
#include "check/register_map.h"
#include "compiler/cut_values.h"
#include "compiler/document_values.h"
#include "compiler/project_documents.h"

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

TwinLoad load_twin_config(const std::filesystem::path& project_dir,
                          const language::LangTable& texts) {
    const check::CheckReport report = check::Check_Configuration(project_dir, texts);
    if (report.has_errors())
        return TwinLoad{nullptr, refusal_text(report)};

    compiler::ProjectDocuments docs;
    if (auto error = compiler::load_project_documents(project_dir, docs))
        return TwinLoad{nullptr, error->message + '\n'};

    auto config = std::make_unique<TwinConfig>();
    config->project_dir = project_dir;
    compiler::CompileModel& model = config->model;
    compiler::Reset_Parameters(model.Device_Parameters);
    compiler::Clear_Tables(model.Tables);
    compiler::Read_General_Parameters(model.Device_Parameters, docs.ParGen);
    if (auto error = compiler::Read_All_Tables(model, docs))
        return TwinLoad{nullptr, error->message + '\n'};

    if (docs.ParGen.loaded())
        config->device_type = compiler::element_or(document_root(docs.ParGen.doc),
                                                   documents::par_gen::Device_Type, 0);
    // The transmit rows in the same order as the transmit PDO table.
    const auto& transmit = docs.Transmit_Pdo.rows;
    if (docs.Transmit_Pdo.loaded()) {
        for (std::size_t i = 0; i < transmit.size(); ++i)
            config->tpdo_address_start.push_back(compiler::cut16(
                compiler::field_or(transmit[i], documents::transmit_pdo::SMA, 0)));
    }
    return TwinLoad{std::move(config), {}};
}

}  // namespace plexor::twin
