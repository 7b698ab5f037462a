/*
 * Writes a configuration as a DCF file, after checking it. Arguments are settled first, then the
 * folder is found, read and checked, and the file is written only when the check reports no
 * errors. Findings and failures go to the error stream and the final success line to the output
 * stream. An exit code of success means that the file was written and confirmed to be on disk.
 */
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "check/configuration_check.h"
#include "check/report_format.h"
#include "cli/command_arguments.h"
#include "cli/commands.h"
#include "common/int_text.h"
#include "compiler/configuration.h"
#include "documents/document_specs.h"
#include "eds/dcf_writer.h"
#include "language/lang_table.h"

namespace plexor::cli {
namespace {

constexpr std::string_view kPrefix = "plexor-cli dcf: ";

}  // namespace

int run_dcf_command(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                    const WorkspaceChoice& workspace) {
    static const OptionSpec kOptions[] = {{"-o", {}}, {"--node-id", {}}};
    const auto parsed = parse_command_arguments(args, kOptions, "dcf", err);
    if (!parsed)
        return kWrongUsage;
    if (parsed->positional.size() != 1) {
        err << kPrefix << "expects one PROJECT\n";
        return kWrongUsage;
    }
    // Stays empty without --node-id, which differs from any number: the writer is then told that
    // no node ID was chosen.
    std::optional<std::int64_t> node_id;
    if (const auto text = parsed->value("--node-id")) {
        const auto value = parse_int_text(*text);
        // Both ends are allowed: 1 and 127 pass, 0 and 128 are refused. The text is quoted in the
        // message as it was typed.
        if (!value || *value < 1 || *value > 127) {
            err << kPrefix << "--node-id is a node ID from 1 to 127, not '" << *text << "'\n";
            return kWrongUsage;
        }
        node_id = *value;
    }

    const auto found = find_configuration(parsed->positional[0], workspace, kPrefix, err);
    if (!found)
        return kWrongUsage;
    const std::filesystem::path& project_dir = *found;
    // A name given with -o is used as it stands, with no .dcf added; the ending is added just to
    // the name derived from the folder.
    const std::filesystem::path target =
        parsed->value("-o").value_or(eds::configuration_name(project_dir) + ".dcf");

    // A master commissioned from a configuration the device would refuse, or
    // that does not hold what the form shows, is worse than no file.
    language::LangTable texts;
    language::Load_Default_Language(texts);
    const auto configuration = compiler::Read_Configuration(project_dir);
    const check::CheckReport report = check::Check_Configuration(*configuration, texts);
    // Findings of every severity are printed, also when the file is then written. Only errors stop
    // the command.
    for (const check::Finding& finding : report.findings)
        err << kPrefix << check::finding_line(finding) << "\n";
    if (report.has_errors()) {
        err << kPrefix << report.count(check::Severity::Error) << " error(s) in the configuration; "
            << target.string() << " was not written\n";
        return kFailed;
    }

    eds::DcfOptions options;
    // The configuration holds the device type in its own form, and the writer takes a number, so
    // it is converted here.
    options.device_type = device_type_number(configuration->device_type);
    options.now = eds::local_now();
    options.node_id = node_id;
    const eds::EdsResult result = eds::Write_DCF_File(*configuration, target, options);
    if (!result.ok()) {
        err << kPrefix << result.error->message << "\n";
        return kFailed;
    }
    // The file is in place in this case, yet the command fails, so a script does not take an
    // unconfirmed write for a finished one.
    if (!result.unconfirmed.empty()) {
        err << "plexor-cli dcf: " << target.string()
            << " written, but the system could not confirm it is on disk: " << result.unconfirmed
            << "\n";
        return kFailed;
    }
    out << "DCF file written: " << target.string() << "\n";
    return kSuccess;
}

}  // namespace plexor::cli
