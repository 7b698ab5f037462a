#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/map_format.h"
#include "check/register_map.h"
#include "cli/commands.h"
#include "common/atomic_file.h"
#include "language/lang_table.h"

namespace plexor::cli {
namespace {

int usage_error(std::ostream& err, std::string_view problem) {
    err << "plexor-cli map: " << problem << "\n";
    return kWrongUsage;
}

}  // namespace

int run_map_command(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                    const WorkspaceChoice& workspace) {
    std::vector<std::string_view> positional;
    std::optional<std::string> format;
    std::optional<std::filesystem::path> target;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--format" || arg == "-o") {
            if (i + 1 == args.size())
                return usage_error(err, std::string(arg) + " needs a value");
            if (arg == "-o") {
                if (target)
                    return usage_error(err, "-o is given twice");
                target = args[++i];
                continue;
            }
            if (format)
                return usage_error(err, "--format is given twice");
            format = args[++i];
            if (*format != "csv" && *format != "html" && *format != "markdown")
                return usage_error(err, "--format is csv, html or markdown, not '" + *format + "'");
        } else if (arg.starts_with("-")) {
            return usage_error(err, "unknown option '" + std::string(arg) + "'");
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 1)
        return usage_error(err, "expects one PROJECT");

    const auto found = find_configuration(positional[0], workspace, "plexor-cli map: ", err);
    if (!found)
        return kWrongUsage;

    language::LangTable texts;
    language::Load_Default_Language(texts);
    const check::RegisterMap map = check::Register_Map(*found, texts);
    // The configuration's name: the folder's last component, "./Line1/" too.
    std::string name;
    for (const auto& part : std::filesystem::absolute(*found).lexically_normal()) {
        if (!part.empty())
            name = part.string();
    }
    const std::string title = "Modbus register map of " + (name.empty() ? found->string() : name);
    const std::string kind = format.value_or("csv");
    const std::string text = kind == "html"       ? check::map_html(map, title)
                             : kind == "markdown" ? check::map_markdown(map, title)
                                                  : check::map_csv(map);
    if (!target) {
        out << text;
        return kSuccess;
    }
    const WriteResult written = write_file_atomically(*target, text);
    if (!written.ok) {
        err << "plexor-cli map: " << target->string() << " was not written: " << written.reason
            << "\n";
        return kFailed;
    }
    return kSuccess;
}

}  // namespace plexor::cli
