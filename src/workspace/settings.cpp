#include <ctime>
#include <sstream>
#include <string>
#include <string_view>

#include "common/atomic_file.h"
#include "common/xml_doc.h"
#include "workspace/settings_file.h"
#include "workspace/workspace.h"

namespace plexor::workspace {
namespace {

constexpr std::string_view kRoot = "Conf_Settings";

// Each value is looked up on its own: group element, then value element.
std::optional<std::string> stored_value(pugi::xml_node root, std::string_view group,
                                        std::string_view value) {
    return child_text(find_child(root, group), value);
}

bool stored_flag(pugi::xml_node root, std::string_view value) {
    return stored_value(root, "lastinternet", value) == "1";
}

const char* flag_text(bool set) {
    return set ? "1" : "0";
}

StoredSettings settings_of(const LoadedDocument& document) {
    StoredSettings stored;
    if (!document.loaded())
        return stored;

    const pugi::xml_node root = document_root(document.doc);
    SoftwareSettings& s = stored.settings;
    stored.project_name = stored_value(root, "lastproj", "projectname").value_or("");
    s.ipaddress = stored_value(root, "lastipadd", "ipaddress").value_or(s.ipaddress);
    s.language = stored_value(root, "lastlang", "language").value_or(s.language);
    s.enable_internet = stored_flag(root, "enable_internet");
    s.enable_update = stored_flag(root, "enable_update");
    s.enable_jump_field_tables = stored_flag(root, "enable_jump_field_tables");
    s.Double_Click_Auto_Size = stored_flag(root, "Double_Click_Auto_Size");
    return stored;
}

// A value as element text that reads back as itself. A reader turns a CR, alone
// or before a LF, into a LF and drops text made of blanks only; written as
// character references, both come back as they were. Other control characters
// are written as references too, as the XML library itself writes them.
std::string element_text(std::string_view value) {
    const bool blanks_only =
        !value.empty() && value.find_first_not_of(" \t\n\r") == std::string_view::npos;
    std::string text;
    for (const char c : value) {
        const auto code = static_cast<unsigned char>(c);
        if (c == '&') {
            text += "&amp;";
        } else if (c == '<') {
            text += "&lt;";
        } else if (c == '>') {
            text += "&gt;";
        } else if (code < 0x20 && (blanks_only || (c != '\n' && c != '\t'))) {
            text += "&#" + std::to_string(code) + ";";
        } else if (c == ' ' && blanks_only) {
            text += "&#32;";
        } else {
            text += c;
        }
    }
    return text;
}

void append_value(pugi::xml_node parent, std::string_view name, std::string_view value) {
    append_text_element(parent, name, element_text(value));
}

}  // namespace

StoredSettings read_settings(const fs::path& settings_file) {
    // A value of blanks only is a value (a configuration may be named " ").
    return settings_of(load_document(settings_file, BlankText::KeptAsValue));
}

StoredSettings parse_settings(std::string_view text) {
    return settings_of(parse_document(text, BlankText::KeptAsValue));
}

std::string settings_text(const std::string& project_name, const SoftwareSettings& s) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child(std::string(kRoot).c_str());
    append_value(root.append_child("lastproj"), "projectname", project_name);
    append_value(root.append_child("lastipadd"), "ipaddress", s.ipaddress);
    append_value(root.append_child("lastlang"), "language", s.language);
    pugi::xml_node internet = root.append_child("lastinternet");
    append_value(internet, "enable_internet", flag_text(s.enable_internet));
    append_value(internet, "enable_update", flag_text(s.enable_update));
    append_value(internet, "enable_jump_field_tables", flag_text(s.enable_jump_field_tables));
    append_value(internet, "Double_Click_Auto_Size", flag_text(s.Double_Click_Auto_Size));
    // The values are escaped already, character references included.
    std::ostringstream text;
    doc.save(text, "  ",
             pugi::format_default | pugi::format_no_declaration | pugi::format_no_escapes,
             pugi::encoding_utf8);
    return text.str();
}

std::optional<std::string> unreadable_settings_file(const fs::path& settings_file) {
    const ReadResult file = read_whole_file(settings_file);
    if (file.missing || file.ok)
        return std::nullopt;
    return "cannot be read: " + file.reason;
}

std::optional<std::string> set_aside_if_foreign(const fs::path& settings_file) {
    const LoadedDocument document = load_document(settings_file, BlankText::KeptAsValue);
    if (document.status == LoadStatus::Missing)
        return std::nullopt;
    if (document.loaded() && document_root(document.doc).name() == kRoot)
        return std::nullopt;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y%m%d-%H%M%S", &local);
    const std::string base = settings_file.string() + ".bad-" + date;
    std::string aside = base;
    std::error_code taken;
    for (int n = 2; fs::exists(fs::symlink_status(aside, taken)); ++n)
        aside = base + "-" + std::to_string(n);
    // The entry itself is renamed: a link keeps pointing where it did, and
    // the file behind it stays untouched.
    std::error_code failed;
    fs::rename(settings_file, aside, failed);
    if (failed) {
        return settings_file.string() + " is kept as it is: it is not a settings document, and " +
               "it could not be renamed to " + aside + " (" + failed.message() + ")";
    }
    return std::nullopt;
}

WriteResult Save_Setting(const Workspace& ws) {
    // Settings that are there but cannot be read now are not replaced by
    // those in use, which are the defaults if they could not be read at
    // start-up either.
    if (const auto unreadable = unreadable_settings_file(ws.Settings_File))
        return WriteResult{false, ws.Settings_File,
                           ws.Settings_File.string() + " is kept as it is: it " + *unreadable};
    // Nor is a file that is no settings document of ours (it may be another
    // program's): it is kept beside, under a name of its own.
    if (const auto kept = set_aside_if_foreign(ws.Settings_File))
        return WriteResult{false, ws.Settings_File, *kept};
    return write_file_atomically(ws.Settings_File,
                                 settings_text(ws.Project_Name, ws.Software_Settings));
}

}  // namespace plexor::workspace
