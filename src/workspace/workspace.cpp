#include "workspace/workspace.h"

#include <system_error>

#include "common/file_writing.h"
#include "workspace/device_type.h"
#include "workspace/settings_file.h"

namespace plexor::workspace {
namespace {

// Language slots of the main window's configuration lines.
constexpr int kTextNoConfiguration = 9;
constexpr int kTextUseStep1 = 10;
constexpr int kTextConfigurationOpened = 11;
constexpr int kTextRootUnusable = 34;
constexpr int kTextSettingsUnreadable = 35;
constexpr int kTextLanguageTextsTooLong = 2004;

}  // namespace

std::optional<RootProblem> set_folders(Workspace& ws, const fs::path& root) {
    ws.Exe_Dir = root;
    ws.Master_Dir = root / "MASTER";
    ws.Projects_Dir = root / "PROJECTS";
    ws.Language_Dir = root / "LANGUAGE";
    ws.Settings_File = root / kSettingsFile;
    file_writing::allow_link_targets_in(root);
    // Reported, unlike on a platform that installs per user: a root that
    // cannot be written would otherwise show only as unrelated failures later
    // (a valid name refused, settings lost).
    if (auto problem = prepare_root(root))
        return problem;
    for (const fs::path& folder : {ws.Master_Dir, ws.Projects_Dir, ws.Language_Dir}) {
        std::error_code ec;
        fs::create_directory(folder, ec);
        std::error_code type_ec;
        if (!fs::is_directory(folder, type_ec)) {
            // A file of that name: "Not a directory" says more than "File exists".
            const std::error_code why =
                fs::exists(folder, type_ec) ? std::make_error_code(std::errc::not_a_directory) : ec;
            return RootProblem{folder, why.message()};
        }
    }
    return std::nullopt;
}

std::optional<Message> start_up(Workspace& ws, const fs::path& root) {
    const std::optional<RootProblem> problem = set_folders(ws, root);
    ws.Project_Name.clear();

    const StoredSettings stored = read_settings(ws.Settings_File);
    ws.Project_Name = stored.project_name;
    ws.Software_Settings = stored.settings;

    std::vector<std::string> too_long;
    language::Load_Language(ws.Lang_Table, ws.Language_Dir, ws.Software_Settings.language,
                            &too_long);

    // A saved name that is no plain folder name would lead out of PROJECTS
    // (an absolute path replaces the folder it is joined to).
    std::error_code ec;
    if (is_plain_folder_name(ws.Project_Name) &&
        fs::is_directory(ws.Projects_Dir / ws.Project_Name, ec)) {
        ws.Project_Dir = ws.Projects_Dir / ws.Project_Name;
    } else {
        // The name stays as read, so it is written back unchanged at exit.
        ws.Project_Dir.clear();
    }
    Set_Files(ws);

    if (!problem) {
        if (const auto unreadable = unreadable_settings_file(ws.Settings_File)) {
            return error_message(kTextSettingsUnreadable,
                                 ws.Lang_Table.text(kTextSettingsUnreadable) +
                                     ws.Settings_File.string() + " (" + *unreadable + ")");
        }
    }
    if (!problem && !too_long.empty()) {
        std::string listed;
        for (const std::string& text : too_long)
            listed += (listed.empty() ? "" : "; ") + text;
        return warning_message(kTextLanguageTextsTooLong,
                               ws.Lang_Table.text(kTextLanguageTextsTooLong) + listed);
    }
    if (!problem)
        return std::nullopt;
    return error_message(kTextRootUnusable, ws.Lang_Table.text(kTextRootUnusable) +
                                                problem->folder.string() + " (" + problem->reason +
                                                ")");
}

void Set_Files(Workspace& ws) {
    if (!ws.has_project()) {
        ws.Project_Files = ProjectFiles{};
        return;
    }
    const fs::path& dir = ws.Project_Dir;
    ws.Project_Files = ProjectFiles{
        dir / documents::kParGen.file,
        dir / documents::kSdo.file,
        dir / documents::kSdoServer.file,
        dir / documents::kEmcyDef.file,
        dir / documents::kEmcyWord.file,
        dir / documents::kRpdoDef.file,
        dir / documents::kSdoPdo.file,
        dir / documents::kTransmitPdo.file,
        dir / documents::kTransmitPdoDefine.file,
        dir / documents::kNodeGuard.file,
    };
}

std::int32_t Select_Type_213(const Workspace& ws) {
    if (!ws.has_project())
        return 0;
    return read_device_type(ws.Project_Files.File_ParGen);
}

void CheckHardwareVersion(Workspace& ws) {
    ws.Active_Device_Type = 0;
    ws.Active_Device_Type = Select_Type_213(ws);
}

ConfigurationLines configuration_lines(const Workspace& ws) {
    const language::LangTable& t = ws.Lang_Table;
    if (ws.has_project())
        return {t.text(kTextConfigurationOpened), ws.Project_Name};
    return {t.text(kTextNoConfiguration), t.text(kTextUseStep1)};
}

}  // namespace plexor::workspace
