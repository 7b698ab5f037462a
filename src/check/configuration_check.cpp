#include "check/configuration_check.h"

#include <memory>

#include "check/check_passes.h"
#include "check/loaded_configuration.h"
#include "check/register_uses.h"

namespace plexor::check {

CheckReport Check_Configuration(const std::filesystem::path& project_dir,
                                const language::LangTable& texts) {
    // Two SDO tables of 1500 rows: kept off the stack.
    const auto configuration = std::make_unique<LoadedConfiguration>();
    load_configuration(project_dir, texts, *configuration);

    CheckReport report;
    add_editor_findings(*configuration, texts, report.findings);
    add_build_findings(*configuration, texts, report.findings, report.capacity);
    const std::vector<RegisterUse> uses = collect_register_uses(*configuration);
    add_conflict_findings(*configuration, uses, texts, report.findings);
    add_dangling_findings(*configuration, texts, report.findings);
    add_eds_findings(*configuration, texts, report.findings);
    return report;
}

}  // namespace plexor::check
