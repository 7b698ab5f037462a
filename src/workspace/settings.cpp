#include <string_view>

#include "common/xml_doc.h"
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

}  // namespace

StoredSettings read_settings(const fs::path& settings_file) {
    StoredSettings stored;
    // A value of blanks only is a value (a configuration may be named " ").
    const LoadedDocument document = load_document(settings_file, BlankText::KeptAsValue);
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

WriteResult Save_Setting(const Workspace& ws) {
    const SoftwareSettings& s = ws.Software_Settings;
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child(std::string(kRoot).c_str());
    append_text_element(root.append_child("lastproj"), "projectname", ws.Project_Name);
    append_text_element(root.append_child("lastipadd"), "ipaddress", s.ipaddress);
    append_text_element(root.append_child("lastlang"), "language", s.language);
    pugi::xml_node internet = root.append_child("lastinternet");
    append_text_element(internet, "enable_internet", flag_text(s.enable_internet));
    append_text_element(internet, "enable_update", flag_text(s.enable_update));
    append_text_element(internet, "enable_jump_field_tables",
                        flag_text(s.enable_jump_field_tables));
    append_text_element(internet, "Double_Click_Auto_Size", flag_text(s.Double_Click_Auto_Size));
    return save_document(doc, ws.Settings_File);
}

}  // namespace plexor::workspace
