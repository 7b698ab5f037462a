/*
 * Manages the dictionary files that a configuration keeps for its nodes: adds, removes, lists and
 * shows them. The entry function checks the action and the options, finds the project folder and
 * hands the remaining arguments to one function per action, which checks their number itself.
 * Requested data goes to the output stream, while warnings and errors go to the error stream, so
 * JSON output stays parseable. The functions share no state beyond the files in the project
 * folder.
 */
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/report_format.h"
#include "cli/command_arguments.h"
#include "cli/commands.h"
#include "dictionary/data_types.h"
#include "dictionary/node_files.h"
#include "dictionary/numbers.h"

namespace plexor::cli {
namespace {

namespace dict = plexor::dictionary;

constexpr std::string_view kPrefix = "plexor-cli nodes: ";

// Returns the code as well as printing, so that a caller can report and leave in one statement.
// run_cli prints the usage after it.
int usage_error(std::ostream& err, std::string_view problem) {
    err << kPrefix << problem << "\n";
    return kWrongUsage;
}

// Prints the reason itself when the text is no node ID; callers just return kWrongUsage and must
// not add a second message.
std::optional<std::uint8_t> node_argument(std::string_view text, std::ostream& err) {
    const auto node = dict::parse_node_id(text);
    if (!node)
        err << kPrefix << "'" << text << "' is no node ID (decimal, 1 to 127)\n";
    return node;
}

void print_warnings(const std::vector<dict::DictionaryWarning>& warnings, std::ostream& err) {
    for (const dict::DictionaryWarning& warning : warnings)
        err << kPrefix << "warning: " << dict::warning_text(warning) << "\n";
}

// Adds the quotes around the escaped text; every text value taken from a file must pass through
// here before it enters the JSON.
std::string json_string(std::string_view text) {
    return "\"" + check::json_escaped(text) + "\"";
}

// Gives the number and the name together, so a type missing from the standard table can still be
// told by its number. 0x0007 is printed with all four digits.
std::string type_text(std::uint16_t data_type) {
    const auto known = dict::standard_data_type(data_type);
    return "0x" + dict::hex_text(data_type, 4) + " " +
           (known ? std::string(known->name) : std::string("(unknown)"));
}

// Writes one flat entry per sub-object, not nested by object: an object with three subs gives
// three entries with the same index. Index, sub and data type are decimal numbers, so index 0x1000
// appears as 4096.
std::string show_json(const dict::NodeFile& file, const dict::Dictionary& dictionary) {
    std::string out = "{\"node\": " + std::to_string(file.node) +
                      ", \"file\": " + json_string(file.name) +
                      ", \"product\": " + json_string(dictionary.product_name) + ", \"objects\": [";
    bool first = true;
    for (const dict::DictionaryObject& object : dictionary.objects) {
        for (const dict::SubObject& sub : object.subs) {
            // The comma is put before each entry but the first, so no comma trails the last one,
            // which JSON would not allow.
            out += first ? "\n  " : ",\n  ";
            first = false;
            const auto& value = sub.value();
            // A default is written as a string even when it holds a number; null marks a
            // sub-object without one, which differs from an empty string.
            out += "{\"index\": " + std::to_string(object.index) +
                   ", \"sub\": " + std::to_string(sub.sub) +
                   ", \"name\": " + json_string(sub.name) +
                   ", \"data_type\": " + std::to_string(sub.data_type) +
                   ", \"access\": " + json_string(sub.access) +
                   ", \"default\": " + (value ? json_string(*value) : std::string("null")) +
                   ", \"pdo_mapping\": " + (sub.pdo_mapping ? "true" : "false") + "}";
        }
    }
    // With no entries the bracket closes at once and gives an empty array; otherwise it goes on a
    // line of its own.
    out += first ? "]}\n" : "\n]}\n";
    return out;
}

std::string show_text(const dict::NodeFile& file, const dict::Dictionary& dictionary) {
    // The count is of objects, while the table below has a row for each sub-object, so it can have
    // more rows than the count says.
    std::string out =
        "Node " + std::to_string(file.node) + ": " + file.name + ", " +
        (dictionary.product_name.empty() ? "no product name" : dictionary.product_name) + ", " +
        std::to_string(dictionary.objects.size()) + " objects\n\n";
    char line[160];
    std::snprintf(line, sizeof line, "%-6s %-4s %-6s %-22s %-4s %-12s %s\n", "Index", "Sub",
                  "Access", "Type", "PDO", "Default", "Name");
    out += line;
    for (const dict::DictionaryObject& object : dictionary.objects) {
        for (const dict::SubObject& sub : object.subs) {
            const auto& value = sub.value();
            // snprintf cuts what does not fit in the buffer, so a very long default is shortened.
            // The name has no bound either and is therefore appended outside the buffer, whole.
            // The temporary strings behind the c_str() calls live until the end of this statement.
            std::snprintf(line, sizeof line, "%-6s %-4u %-6s %-22s %-4s %-12s ",
                          ("0x" + dict::hex_text(object.index, 4)).c_str(),
                          static_cast<unsigned>(sub.sub), sub.access.c_str(),
                          type_text(sub.data_type).c_str(), sub.pdo_mapping ? "yes" : "no",
                          value ? value->c_str() : "-");
            out += line;
            out += sub.name + "\n";
        }
    }
    return out;
}

// The number of arguments and the node ID are settled before the project folder is touched.
int run_add(const std::filesystem::path& project, std::span<const std::string_view> rest,
            std::ostream& out, std::ostream& err) {
    if (rest.size() != 2)
        return usage_error(err, "add expects NODE and FILE");
    const auto node = node_argument(rest[0], err);
    if (!node)
        return kWrongUsage;
    const dict::NodeAdd added = dict::add_node_file(project, *node, std::filesystem::path(rest[1]));
    if (!added.ok()) {
        err << kPrefix << dict::error_text(*added.error) << "; nothing was copied\n";
        return kFailed;
    }
    // Warnings do not undo the add: the file is in place, the exit code is success, and the line
    // below repeats just their number.
    print_warnings(added.warnings, err);
    // A node is an 8-bit number, which a stream would print as a character; the cast makes it
    // print as digits.
    out << "Node " << static_cast<unsigned>(*node) << ": " << added.file->name << " ("
        << (added.dictionary->product_name.empty() ? "no product name"
                                                   : added.dictionary->product_name)
        << ", " << added.dictionary->objects.size() << " objects";
    if (!added.warnings.empty())
        out << ", " << added.warnings.size() << " warning(s)";
    out << ")\n";
    return kSuccess;
}

// Tells two failures apart: an error while removing, and a node that had no file to remove. Both
// return kFailed, so removing the same node twice fails the second time.
int run_remove(const std::filesystem::path& project, std::span<const std::string_view> rest,
               std::ostream& out, std::ostream& err) {
    if (rest.size() != 1)
        return usage_error(err, "remove expects NODE");
    const auto node = node_argument(rest[0], err);
    if (!node)
        return kWrongUsage;
    const dict::NodeRemove removed = dict::remove_node_file(project, *node);
    if (!removed.ok()) {
        err << kPrefix << removed.error << "\n";
        return kFailed;
    }
    if (!removed.removed) {
        err << kPrefix << "node " << static_cast<unsigned>(*node) << " has no dictionary file\n";
        return kFailed;
    }
    out << "Node " << static_cast<unsigned>(*node) << ": dictionary removed\n";
    return kSuccess;
}

int run_list(const std::filesystem::path& project, std::ostream& out, std::ostream& err) {
    const std::vector<dict::NodeFile> files = dict::list_node_files(project);
    // An empty list is a normal answer, not a failure.
    if (files.empty()) {
        out << "No node has a dictionary file.\n";
        return kSuccess;
    }
    // Holds the outcome of the whole list. One unreadable file sets it to failed, and later
    // readable files do not set it back.
    int result = kSuccess;
    char line[200];
    std::snprintf(line, sizeof line, "%-5s %-14s %-8s %s\n", "Node", "File", "Objects", "Product");
    out << line;
    for (const dict::NodeFile& file : files) {
        const dict::DictionaryRead read = dict::read_node_dictionary(file);
        if (!read.ok()) {
            err << kPrefix << dict::error_text(*read.error) << "\n";
            result = kFailed;
        }
        // An unreadable file keeps its row, with a dash for the count, so the list still shows
        // that the node has a file. The dictionary is touched only when the read succeeded.
        std::snprintf(line, sizeof line, "%-5u %-14s %-8s %s\n", static_cast<unsigned>(file.node),
                      file.name.c_str(),
                      read.ok() ? std::to_string(read.dictionary->objects.size()).c_str() : "-",
                      read.ok() ? read.dictionary->product_name.c_str() : "(cannot be read)");
        out << line;
    }
    return result;
}

// A node without a file is reported apart from a file that cannot be read, since each needs a
// different remedy.
int run_show(const std::filesystem::path& project, std::span<const std::string_view> rest,
             bool json, std::ostream& out, std::ostream& err) {
    if (rest.size() != 1)
        return usage_error(err, "show expects NODE");
    const auto node = node_argument(rest[0], err);
    if (!node)
        return kWrongUsage;
    const auto file = dict::find_node_file(project, *node);
    if (!file) {
        err << kPrefix << "node " << static_cast<unsigned>(*node) << " has no dictionary file\n";
        return kFailed;
    }
    const dict::DictionaryRead read = dict::read_node_dictionary(*file);
    if (!read.ok()) {
        err << kPrefix << dict::error_text(*read.error) << "\n";
        return kFailed;
    }
    // Goes to the error stream ahead of the dictionary, for both formats.
    print_warnings(read.warnings, err);
    out << (json ? show_json(*file, *read.dictionary) : show_text(*file, *read.dictionary));
    return kSuccess;
}

}  // namespace

int run_nodes_command(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                      const WorkspaceChoice& workspace) {
    static const OptionSpec kOptions[] = {{"--format", {"text", "json"}}};
    const auto parsed = parse_command_arguments(args, kOptions, "nodes", err);
    if (!parsed)
        return kWrongUsage;
    const std::vector<std::string_view>& positional = parsed->positional;
    // The project comes first and the action second. This test also guards the index 1 and the
    // begin() + 2 below.
    if (positional.size() < 2)
        return usage_error(err, "expects PROJECT and add, remove, list or show");
    const std::string_view action = positional[1];
    const std::span<const std::string_view> rest(positional.begin() + 2, positional.end());
    // Without --format the value is empty and compares unequal, so text is the default.
    const bool json = parsed->value("--format") == "json";
    // Tested before the action name, so a misspelled action together with --format gets this
    // message.
    if (parsed->value("--format") && action != "show")
        return usage_error(err, "--format is for show only");
    if (action != "add" && action != "remove" && action != "list" && action != "show")
        return usage_error(err, "'" + std::string(action) + "' is none of add, remove, list, show");
    if (action == "list" && !rest.empty())
        return usage_error(err, "list expects nothing after it");

    // The folder is looked up only after the action is known to be one of the four, so a typing
    // error is reported before a missing project.
    const auto found = find_configuration(positional[0], workspace, kPrefix, err);
    if (!found)
        return kNoConfiguration;
    if (action == "add")
        return run_add(*found, rest, out, err);
    if (action == "remove")
        return run_remove(*found, rest, out, err);
    if (action == "list")
        return run_list(*found, out, err);
    // The check of the action above leaves show as the one remaining case; a new action needs a
    // branch before this line.
    return run_show(*found, rest, json, out, err);
}

}  // namespace plexor::cli
