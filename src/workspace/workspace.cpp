#include "workspace/workspace.h"

#include <system_error>

#include "workspace/device_type.h"

namespace plexor::workspace {
namespace {

// Language slots of the main window's configuration lines.
constexpr int kTextNoConfiguration = 9;
constexpr int kTextUseStep1 = 10;
constexpr int kTextConfigurationOpened = 11;

}  // namespace

void set_folders(Workspace& ws, const fs::path& exe_dir) {
    ws.Exe_Dir = exe_dir;
    ws.Master_Dir = exe_dir / "MASTER";
    ws.Projects_Dir = exe_dir / "PROJECTS";
    ws.Language_Dir = exe_dir / "LANGUAGE";
    ws.Settings_File = exe_dir / kSettingsFile;
    // A folder that cannot be created is not reported here: the operations
    // that need it fail later with their own messages.
    for (const fs::path& folder : {ws.Master_Dir, ws.Projects_Dir, ws.Language_Dir}) {
        std::error_code ignored;
        fs::create_directory(folder, ignored);
    }
}

void start_up(Workspace& ws, const fs::path& exe_dir) {
    set_folders(ws, exe_dir);
    ws.Project_Name.clear();

    const StoredSettings stored = read_settings(ws.Settings_File);
    ws.Project_Name = stored.project_name;
    ws.Software_Settings = stored.settings;

    language::Load_Language(ws.Lang_Table, ws.Language_Dir, ws.Software_Settings.language);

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
