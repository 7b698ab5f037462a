/*
 * Both the plain check and the check with a map end in one helper that loads the documents once,
 * runs the passes over that loading and gathers their findings in a single report. The register
 * uses collected on the way serve the conflict pass and then, if the caller wants it, the register
 * map, so map and report describe the same loading.
 */
#include "check/configuration_check.h"

#include <memory>

#include "check/check_passes.h"
#include "check/loaded_configuration.h"
#include "check/register_map.h"
#include "check/register_uses.h"

namespace plexor::check {

namespace {

CheckReport check(const compiler::Configuration& read, const language::LangTable& texts,
                  RegisterMap* map) {
    // Two SDO tables of 1500 rows: kept off the stack.
    const auto configuration = std::make_unique<LoadedConfiguration>();
    load_configuration(read, texts, *configuration);

    CheckReport report;
    // Each pass appends to the same list, so the order of these calls is the order of the report.
    add_editor_findings(*configuration, texts, report.findings);
    add_build_findings(*configuration, texts, report.findings, report.capacity);
    std::vector<RegisterUse> uses = collect_register_uses(*configuration, texts);
    add_conflict_findings(*configuration, uses, texts, report.findings);
    add_dangling_findings(*configuration, texts, report.findings);
    add_eds_findings(*configuration, texts, report.findings);
    add_dictionary_findings(*configuration, texts, report.findings);
    // The uses are given away only now, after the conflict pass has read them; its findings hold
    // copies of the places.
    if (map)
        *map = build_register_map(std::move(uses));
    return report;
}

}  // namespace

CheckReport Check_Configuration(const compiler::Configuration& configuration,
                                const language::LangTable& texts) {
    return check(configuration, texts, nullptr);
}

CheckedConfiguration check_and_map(const compiler::Configuration& configuration,
                                   const language::LangTable& texts) {
    CheckedConfiguration out;
    out.report = check(configuration, texts, &out.map);
    return out;
}

CheckReport Check_Configuration(const std::filesystem::path& project_dir,
                                const language::LangTable& texts) {
    return Check_Configuration(*compiler::Read_Configuration(project_dir), texts);
}

}  // namespace plexor::check
