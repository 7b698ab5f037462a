#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/atomic_file.h"
#include "common/message.h"
#include "documents/document_specs.h"
#include "language/lang_table.h"
#include "workspace/workspace_root.h"

namespace plexor::workspace {

namespace fs = std::filesystem;

inline constexpr const char* kSettingsFile = "Plexor.xml";

struct SoftwareSettings {
    std::string ipaddress = "192.168.2.205";
    std::string language = "English";
    bool enable_internet = false;
    bool enable_update = false;
    bool enable_jump_field_tables = false;
    bool Double_Click_Auto_Size = false;

    // The periodic check for a newer version runs only with both set.
    bool update_timer_enabled() const { return enable_internet && enable_update; }
    friend bool operator==(const SoftwareSettings&, const SoftwareSettings&) = default;
};

// The document paths of the active configuration.
struct ProjectFiles {
    fs::path File_ParGen;
    fs::path File_Sdo;
    fs::path File_Sdo_Server;
    fs::path File_Emcy_Def;
    fs::path File_Emcy_Word;
    fs::path File_Rpdo_Def;
    fs::path File_Sdo_Pdo;
    fs::path File_Transmit_Pdo;
    fs::path File_Transmit_PDO_Define;
    fs::path File_NodeGuard;
};

// The state every part of the program works in; one instance for the run,
// owned by the application and passed by reference.
//
// Exe_Dir keeps its historical name but is the workspace root, not the
// executable's folder: an installed program cannot write beside itself, and a
// build folder is no place for a user's work. The root is chosen by
// choose_workspace_root (workspace_root.h) and holds MASTER, PROJECTS,
// LANGUAGE, Plexor.xml, Ethernet_Update.xml and the maker's updater programs.
struct Workspace {
    fs::path Exe_Dir;  // the workspace root
    fs::path Master_Dir;
    fs::path Projects_Dir;
    fs::path Language_Dir;
    fs::path Settings_File;

    std::string Project_Name;  // kept even when its folder is gone
    fs::path Project_Dir;      // empty: no configuration is active
    ProjectFiles Project_Files;
    SoftwareSettings Software_Settings;
    std::int32_t Active_Device_Type = 0;

    language::LangTable Lang_Table;

    bool has_project() const { return !Project_Dir.empty(); }
};

// What the settings file holds.
struct StoredSettings {
    std::string project_name;
    SoftwareSettings settings;
};

// Reads the settings value by value; each missing or unreadable value takes
// its default. A missing or malformed file gives all defaults.
StoredSettings read_settings(const fs::path& settings_file);

// The same from the text of a settings file.
StoredSettings parse_settings(std::string_view text);

// Writes Plexor.xml whole from the workspace values.
WriteResult Save_Setting(const Workspace& ws);
// The text Save_Setting writes. Every value reads back as it was written,
// control characters included.
std::string settings_text(const std::string& project_name, const SoftwareSettings& settings);

// Sets Exe_Dir to `root` and the three folders below it, creating the root
// and those folders when missing. Returns the first folder that cannot be
// created or written, with the reason.
std::optional<RootProblem> set_folders(Workspace& ws, const fs::path& root);

// The workspace half of start-up in the workspace root `root`: folders,
// settings, language table, the configuration named in the settings (if its
// folder still exists), document paths. Forms are captioned afterwards by the
// caller. Returns the message to show once when the root cannot be used (the
// rest of start-up runs all the same, so the program still opens and closes).
std::optional<Message> start_up(Workspace& ws, const fs::path& root);

// Fills Project_Files from Project_Dir.
void Set_Files(Workspace& ws);

// Device type of the active configuration, read fresh from ParGen.xml; 0
// without configuration, document or readable Device_Type.
std::int32_t Select_Type_213(const Workspace& ws);
// The same, stored in Active_Device_Type.
void CheckHardwareVersion(Workspace& ws);

// The two configuration lines of the main window, in the current language.
struct ConfigurationLines {
    std::string first;
    std::string second;
};
ConfigurationLines configuration_lines(const Workspace& ws);

// A configuration is one folder directly under PROJECTS: a name that could
// reach elsewhere (a separator, "." or "..", an absolute path) or that the file
// system cannot hold (a NUL byte) is no configuration name.
bool is_plain_folder_name(const std::string& name);

// Creates configuration `name`, trimmed of blanks at either end, and makes it
// active (with device type 0). Returns the error to show (slots 105, 106,
// 107) when the name is refused, followed by why (empty, too long, the
// character not allowed, "." or "..", hidden, or the system's reason);
// nothing is changed then.
std::optional<Message> create_configuration(Workspace& ws, const std::string& name);

// The configurations the open dialog lists: folders of PROJECTS that are not
// hidden, sorted alphabetically ignoring letter case (A-Z); the directory's
// own order on Linux follows no rule a user could see.
std::vector<std::string> list_configurations(const fs::path& projects_dir);

// The entry the open dialog preselects: the active configuration's name
// (letters A-Z compared without case), else the first; nothing for an empty list.
std::optional<std::size_t> preselected_configuration(const Workspace& ws,
                                                     const std::vector<std::string>& names);

// Opens the chosen configuration; nothing chosen (empty list) leaves none
// active. Runs Set_Files and CheckHardwareVersion.
void open_configuration(Workspace& ws, const std::optional<std::string>& chosen);

}  // namespace plexor::workspace
