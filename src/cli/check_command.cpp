#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/configuration_check.h"
#include "check/report_format.h"
#include "cli/commands.h"
#include "language/lang_table.h"

namespace plexor::cli {
namespace {

int usage_error(std::ostream& err, std::string_view problem) {
    err << "plexor-cli check: " << problem << "\n";
    return kWrongUsage;
}

}  // namespace

int run_check_command(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                      const WorkspaceChoice& workspace) {
    std::vector<std::string_view> positional;
    std::optional<std::string> format;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--format") {
            if (format)
                return usage_error(err, "--format is given twice");
            if (i + 1 == args.size())
                return usage_error(err, "--format needs a value");
            format = args[++i];
            if (*format != "text" && *format != "json")
                return usage_error(err, "--format is text or json, not '" + *format + "'");
        } else if (arg.starts_with("-")) {
            return usage_error(err, "unknown option '" + std::string(arg) + "'");
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 1)
        return usage_error(err, "expects one PROJECT");

    // A folder that is not there is no configuration to check: the readers
    // would take every document for an empty one and report a clean result.
    const auto found = find_configuration(positional[0], workspace, "plexor-cli check: ", err);
    if (!found)
        return kWrongUsage;

    language::LangTable texts;
    language::Load_Default_Language(texts);
    const check::CheckReport report = check::Check_Configuration(*found, texts);
    if (format.value_or("text") == "json")
        out << check::report_json(report, found->string());
    else
        out << check::report_text(report);
    return report.has_errors() ? kFailed : kSuccess;
}

}  // namespace plexor::cli
