/*
 * Lists the registers of a configuration as a map, in a chosen format, on the output stream or in
 * a file given with -o. A target that would replace one of the configuration's own documents is
 * refused before anything is read. The map is made in memory as one text first, so a failure on
 * the way leaves the target untouched. The success of a file write is silent; only the exit code
 * tells it.
 */
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/map_format.h"
#include "check/register_map.h"
#include "cli/command_arguments.h"
#include "cli/commands.h"
#include "common/atomic_file.h"
#include "compiler/configuration.h"
#include "documents/document_specs.h"
#include "language/lang_table.h"

namespace plexor::cli {

int run_map_command(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                    const WorkspaceChoice& workspace) {
    // The format names come from the same module that looks them up below, so a new format needs
    // no change here.
    static const OptionSpec kOptions[] = {{"--format", check::map_format_names()}, {"-o", {}}};
    const auto parsed = parse_command_arguments(args, kOptions, "map", err);
    if (!parsed)
        return kWrongUsage;
    if (parsed->positional.size() != 1) {
        err << "plexor-cli map: expects one PROJECT\n";
        return kWrongUsage;
    }
    const std::optional<std::string> target = parsed->value("-o");

    const auto found =
        find_configuration(parsed->positional[0], workspace, "plexor-cli map: ", err);
    if (!found)
        return kNoConfiguration;

    if (target) {
        // This needs the found folder, because the target is compared with the documents of that
        // configuration. It must stay before the write, which would replace the document.
        if (const auto document = documents::replaced_document(*found, *target)) {
            err << "plexor-cli map: " << *target << " was not written: it is " << *document
                << ", a document of the configuration\n";
            return kFailed;
        }
    }
    const auto configuration = compiler::Read_Configuration(*found);
    // Stops here because a map built from a configuration that could not be read would look
    // complete while lacking entries.
    if (configuration->unreadable) {
        // As the check and the compilation report it.
        err << "plexor-cli map: " << compiler::unreadable_text(*configuration->unreadable)
            << "; no map was made\n";
        return kFailed;
    }

    language::LangTable texts;
    language::Load_Default_Language(texts);
    const check::RegisterMap map = check::Register_Map(*configuration, texts);
    const std::string title = check::map_title(*found);
    // The first entry of the format table is the default. The pointer is used without a null test,
    // so the names offered in kOptions must all be known to map_format_named.
    const check::MapFormatSpec* format =
        check::map_format_named(parsed->value("--format").value_or(std::string(check::kMapFormats[0].name)));
    const std::string text = format->write(map, title);
    // The bare text goes out with nothing added, so it can be piped to another program.
    if (!target) {
        out << text;
        return kSuccess;
    }
    const WriteResult written = write_file_atomically(std::filesystem::path(*target), text);
    if (!written.ok) {
        err << "plexor-cli map: " << *target << " was not written: " << written.reason << "\n";
        return kFailed;
    }
    // Here reason tells why the confirmation is lacking, not why the write failed; the new file is
    // in place. The command still reports failure.
    if (written.unconfirmed) {
        err << "plexor-cli map: " << *target
            << " written, but the system could not confirm it is on disk: " << written.reason
            << "\n";
        return kFailed;
    }
    return kSuccess;
}

}  // namespace plexor::cli
