#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/configuration_check.h"
#include "check/report_format.h"
#include "cli/command_arguments.h"
#include "cli/commands.h"
#include "language/lang_table.h"

namespace plexor::cli {

int run_check_command(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                      const WorkspaceChoice& workspace) {
    static const OptionSpec kOptions[] = {{"--format", {"text", "json"}}};
    const auto parsed = parse_command_arguments(args, kOptions, "check", err);
    if (!parsed)
        return kWrongUsage;
    if (parsed->positional.size() != 1) {
        err << "plexor-cli check: expects one PROJECT\n";
        return kWrongUsage;
    }

    // A folder that is not there is no configuration to check: the readers
    // would take every document for an empty one and report a clean result.
    const auto found =
        find_configuration(parsed->positional[0], workspace, "plexor-cli check: ", err);
    if (!found)
        return kNoConfiguration;

    language::LangTable texts;
    language::Load_Default_Language(texts);
    const auto configuration = compiler::Read_Configuration(*found);
    const check::CheckReport report = check::Check_Configuration(*configuration, texts);
    if (parsed->value("--format") == "json")
        out << check::report_json(report, found->string());
    else
        out << check::report_text(report);
    return report.has_errors() ? kFailed : kSuccess;
}

}  // namespace plexor::cli
