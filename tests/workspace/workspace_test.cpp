/*
 * Runs a Workspace through start-up and then through creating, listing, preselecting and opening
 * configurations, on real files in a temporary folder. What the settings file holds must be on
 * disk before start_up, which reads it and decides whether a project is reopened.
 * create_configuration and open_configuration both change the active project, seen here through
 * Project_Name, Project_Dir and Active_Device_Type. Tests that need only the paths call
 * set_folders instead of start_up. The last test reads the device type straight from a file.
 */
#include <algorithm>

#include "common/atomic_file.h"
#include "workspace/device_type.h"
#include "workspace_fixture.h"

namespace plexor::workspace::testing {
namespace {

TEST_F(WorkspaceTest, StartUp_EmptyFolder) {
    start_up(ws, exe_dir);

    EXPECT_TRUE(fs::is_directory(exe_dir / "MASTER"));
    EXPECT_TRUE(fs::is_directory(exe_dir / "PROJECTS"));
    EXPECT_TRUE(fs::is_directory(exe_dir / "LANGUAGE"));
    EXPECT_FALSE(ws.has_project());
    EXPECT_EQ(ws.Lang_Table.size(), language::Lang_Table_Size);
    // Without an active project the two lines are a notice and a hint; with one, as in the next
    // test, they are a heading and the project's name.
    const ConfigurationLines lines = configuration_lines(ws);
    EXPECT_EQ(lines.first, "None Configuration Opened ");
    EXPECT_EQ(lines.second, "Use Step1 to open or create new configuration");
    EXPECT_TRUE(ws.Project_Files.File_ParGen.empty());
    EXPECT_EQ(Select_Type_213(ws), 0);
}

TEST_F(WorkspaceTest, StartUp_SavedConfigurationReopened) {
    // The folder has to exist before start_up, because a saved name without its folder is not
    // activated.
    fs::create_directories(exe_dir / "PROJECTS" / "Line2");
    write(exe_dir / kSettingsFile,
          "<Conf_Settings><lastproj><projectname>Line2</projectname></lastproj></Conf_Settings>");

    start_up(ws, exe_dir);

    EXPECT_EQ(ws.Project_Dir, exe_dir / "PROJECTS" / "Line2");
    EXPECT_EQ(ws.Project_Files.File_NodeGuard, exe_dir / "PROJECTS" / "Line2" / "NodeGuard.xml");
    EXPECT_EQ(configuration_lines(ws).first, "Opened Configuration of the Converter : ");
    EXPECT_EQ(configuration_lines(ws).second, "Line2");
}

TEST_F(WorkspaceTest, StartUp_SavedConfigurationDeletedKeepsItsName) {
    write(exe_dir / kSettingsFile,
          "<Conf_Settings><lastproj><projectname>Line2</projectname></lastproj></Conf_Settings>");

    start_up(ws, exe_dir);
    // start_up keeps the name although no project is active, and saving writes it back. If the
    // folder returns, a later start can open it again.
    ASSERT_TRUE(Save_Setting(ws).ok);

    EXPECT_FALSE(ws.has_project());
    EXPECT_EQ(read_settings(exe_dir / kSettingsFile).project_name, "Line2");
}

TEST_F(WorkspaceTest, StartUp_SavedNameOutsideProjectsNotActivated) {
    fs::create_directories(exe_dir / "outside");
    // Both names lead out of PROJECTS: joining an absolute path replaces the left side, and ".."
    // climbs one level. The target exists, so the refusal cannot come from a missing folder.
    for (const std::string& name : {(exe_dir / "outside").string(), std::string("../outside")}) {
        SCOPED_TRACE(name);
        write(exe_dir / kSettingsFile, "<Conf_Settings><lastproj><projectname>" + name +
                                           "</projectname></lastproj></Conf_Settings>");

        start_up(ws, exe_dir);

        EXPECT_FALSE(ws.has_project());
        EXPECT_EQ(ws.Project_Name, name);
    }
}

TEST_F(WorkspaceTest, StartUp_SettingsFileThatCannotBeRead_KeptAndReported) {
    // A link to itself: there, but no reading gets through it.
    fs::create_symlink(kSettingsFile, exe_dir / kSettingsFile);

    const std::optional<Message> problem = start_up(ws, exe_dir);
    const WriteResult saved = Save_Setting(ws);

    ASSERT_TRUE(problem);
    // Only the beginning is compared, since the text ends with the reason for the failed reading.
    EXPECT_TRUE(
        problem->text.starts_with("Error! The settings file cannot be read, so it is kept "
                                  "as it is and changed settings are not saved: " +
                                  (exe_dir / kSettingsFile).string() + " (cannot be read: "))
        << problem->text;
    EXPECT_EQ(ws.Software_Settings, SoftwareSettings{});
    EXPECT_FALSE(saved.ok);
    // The link still being there with its old target shows that saving neither replaced it nor
    // moved it aside.
    EXPECT_TRUE(fs::is_symlink(exe_dir / kSettingsFile));
    EXPECT_EQ(fs::read_symlink(exe_dir / kSettingsFile), kSettingsFile);
}

TEST_F(WorkspaceTest, StartUp_SettingsFileNotWellFormed_DefaultsAndReplacedAtExit) {
    write(exe_dir / kSettingsFile, "<Conf_Settings><lastproj>");

    // A file that can be read but not parsed gives no message and does not block saving, unlike
    // the unreadable one in the test above.
    EXPECT_FALSE(start_up(ws, exe_dir));
    EXPECT_TRUE(Save_Setting(ws).ok);
    EXPECT_TRUE(read_whole_file(exe_dir / kSettingsFile).bytes.starts_with("<Conf_Settings>"));
}

TEST_F(WorkspaceTest, StartUp_MissingLanguageFileFallsBackToEnglish) {
    write(exe_dir / kSettingsFile,
          "<Conf_Settings><lastlang><language>Klingon</language></lastlang></Conf_Settings>");

    start_up(ws, exe_dir);

    // The setting itself changes, not just the loaded table, so the next save would store English
    // in place of Klingon.
    EXPECT_EQ(ws.Software_Settings.language, "English");
    EXPECT_EQ(ws.Lang_Table.text(18), "Error! Project not Valid");
}

TEST_F(WorkspaceTest, CreateConfiguration_NamesRefusedWithTheirMessage) {
    start_up(ws, exe_dir);
    fs::create_directories(exe_dir / "PROJECTS" / "Existing");
    // This folder lies beside PROJECTS, exactly where "../outside" would lead if the name were
    // used as a path.
    fs::create_directories(exe_dir / "outside");
    write(exe_dir / "PROJECTS" / "AFile", "x");
    // Each refusal says why after the message of its slot.
    const struct {
        // The name with a NUL is built with its length, 3; from a plain C string it would end at
        // the NUL and become the valid name "a".
        std::string name;
        // Slot 107 is for an empty name, 106 for a folder that already exists and 105 for every
        // other refusal in the table. Blanks are trimmed before the checks, so "   " counts as
        // empty, " . " as "." and "Existing " as the existing folder.
        int slot;
        std::string why;
    } cases[] = {
        {"", 107, ": the name is empty"},
        {"   ", 107, ": the name is empty"},
        {"Existing", 106, ""},
        {"Existing ", 106, ""},           // trimmed, the same name
        {"AFile", 105, ": File exists"},  // a file is no folder: the system's reason
        {"a/b", 105, ": the character / is not allowed in a name"},
        {"../outside", 105, ": the character / is not allowed in a name"},
        {"..", 105, ": \".\" and \"..\" are not names of a folder of their own"},
        {" . ", 105, ": \".\" and \"..\" are not names of a folder of their own"},
        {std::string("a\0b", 3), 105, ": the character NUL is not allowed in a name"},
        {".hidden", 105, ": a name beginning with \".\" would be hidden from the list"},
        {std::string(357, 'x'), 105,
         ": the name takes 357 bytes, and a folder name may take at most 255 (a letter beyond "
         "A-Z takes two or more)"},
    };
    for (const auto& c : cases) {
        const std::optional<Message> refused = create_configuration(ws, c.name);

        ASSERT_TRUE(refused) << c.name;
        EXPECT_EQ(refused->slot, c.slot) << c.name;
        EXPECT_EQ(refused->kind, MessageKind::Error);
        EXPECT_EQ(refused->text, ws.Lang_Table.text(c.slot) + c.why) << c.name;
        // start_up found no project to open, so this stays false over all rows only if no refused
        // name was activated on the way.
        EXPECT_FALSE(ws.has_project());
    }
    EXPECT_EQ(ws.Lang_Table.text(106),
              "Error! Name project is not valid because directory already exists");
    EXPECT_TRUE(fs::is_empty(exe_dir / "outside"));
}

TEST_F(WorkspaceTest, CreateConfiguration_BlanksAtEitherEndTrimmed) {
    start_up(ws, exe_dir);

    // An empty result means success, hence ASSERT_FALSE. Blanks and the tab at the ends go, while
    // the blanks between the words stay.
    ASSERT_FALSE(create_configuration(ws, "  Linie 3 F\xC3\xBCllstation \t"));

    EXPECT_EQ(ws.Project_Name, "Linie 3 F\xC3\xBCllstation");
    EXPECT_EQ(list_configurations(exe_dir / "PROJECTS"),
              std::vector<std::string>{"Linie 3 F\xC3\xBCllstation"});
    // 255 bytes is the longest a folder name may be.
    EXPECT_FALSE(create_configuration(ws, std::string(255, 'y')));
}

TEST_F(WorkspaceTest, CreateConfiguration_NewFolderWithEmptyBinBecomesActive) {
    start_up(ws, exe_dir);
    // A value other than 0 makes the reset by create_configuration visible further down.
    ws.Active_Device_Type = 1;

    const std::optional<Message> refused = create_configuration(ws, "Line 3");

    ASSERT_FALSE(refused);
    const fs::path folder = exe_dir / "PROJECTS" / "Line 3";
    EXPECT_EQ(ws.Project_Dir, folder);
    EXPECT_EQ(ws.Project_Name, "Line 3");
    EXPECT_EQ(ws.Project_Files.File_ParGen, folder / "ParGen.xml");
    EXPECT_EQ(ws.Active_Device_Type, 0);
    EXPECT_TRUE(fs::is_directory(folder / "bin"));
    // The bin folder is the only entry: File_ParGen already holds a path, but no such file has
    // been written.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    EXPECT_TRUE(fs::is_empty(folder / "bin"));
}

TEST_F(WorkspaceTest, ListConfigurations_FoldersAndLinksToFoldersNotHiddenSortedIgnoringCase) {
    set_folders(ws, exe_dir);
    // "b" and "B" are equal when case is ignored, so the sort needs a second rule to put B first
    // whatever order the directory yields. The test needs a file system that keeps the two apart.
    for (const char* name : {"line3", "Line1", "LINE2", ".hidden", "Übersicht", "b", "B"})
        fs::create_directories(ws.Projects_Dir / name);
    write(ws.Projects_Dir / "file.xml", "x");
    // A link to a folder is listed under its own name beside its target, while the link to a file
    // is left out like the file itself.
    fs::create_directory_symlink(ws.Projects_Dir / "Line1", ws.Projects_Dir / "link");
    fs::create_symlink(ws.Projects_Dir / "file.xml", ws.Projects_Dir / "file_link");

    const std::vector<std::string> names = list_configurations(ws.Projects_Dir);

    EXPECT_EQ(names,
              (std::vector<std::string>{"B", "b", "Line1", "LINE2", "line3", "link", "Übersicht"}));
}

TEST_F(WorkspaceTest, PreselectedConfiguration_ActiveIgnoringCaseElseFirst) {
    set_folders(ws, exe_dir);
    const std::vector<std::string> names{"Line1", "LINE2", "Line3"};

    EXPECT_EQ(preselected_configuration(ws, names), 0u);
    // An empty list has no first entry to fall back on, so there is no index at all.
    EXPECT_EQ(preselected_configuration(ws, {}), std::nullopt);
    ws.Project_Name = "line2";
    ws.Project_Dir = ws.Projects_Dir / "line2";
    EXPECT_EQ(preselected_configuration(ws, names), 1u);
    // Project_Name is still "line2" here, yet the choice falls back to the first entry: the match
    // goes by the folder path, not by the name.
    ws.Project_Dir = ws.Projects_Dir / "gone";
    EXPECT_EQ(preselected_configuration(ws, names), 0u);
}

TEST_F(WorkspaceTest, OpenConfiguration_ReadsDeviceTypeOrLeavesNoneActive) {
    start_up(ws, exe_dir);
    // The type is read from ParGen.xml in the folder being opened, so the file has to be there
    // before the call.
    write(ws.Projects_Dir / "Eth" / "ParGen.xml",
          "<GeneralParameter><Device_Type>1</Device_Type></GeneralParameter>");

    open_configuration(ws, "Eth");
    EXPECT_EQ(ws.Project_Dir, ws.Projects_Dir / "Eth");
    EXPECT_EQ(ws.Active_Device_Type, 1);

    // Opening nothing closes the active project and clears its name, whereas start_up keeps the
    // name of a folder it cannot find.
    open_configuration(ws, std::nullopt);
    EXPECT_FALSE(ws.has_project());
    EXPECT_TRUE(ws.Project_Name.empty());
    EXPECT_EQ(ws.Active_Device_Type, 0);
}

TEST_F(WorkspaceTest, ReadDeviceType_AnyFailureGivesZero) {
    // The number may be hexadecimal and may follow a blank, but a blank after it gives 0. The
    // root's name does not matter. A missing file, a missing or empty element and an unclosed
    // document all give 0, the same value a Workspace without a project has.
    const struct {
        const char* content;  // nullptr: no file
        std::int32_t expected;
    } cases[] = {
        {nullptr, 0},
        {"<GeneralParameter><Device_Type>1</Device_Type></GeneralParameter>", 1},
        {"<GeneralParameter><Device_Type>2</Device_Type></GeneralParameter>", 2},
        {"<GeneralParameter><Device_Type>0x1</Device_Type></GeneralParameter>", 1},
        {"<AnyRoot><Device_Type> 1</Device_Type></AnyRoot>", 1},
        {"<GeneralParameter><Device_Type>1 </Device_Type></GeneralParameter>", 0},
        {"<GeneralParameter><Device_Type/></GeneralParameter>", 0},
        {"<GeneralParameter><CAN_ID>1</CAN_ID></GeneralParameter>", 0},
        // A declaration another tool wrote first is passed over.
        {"<?xml version=\"1.0\"?><GeneralParameter><Device_Type>1</Device_Type>"
         "</GeneralParameter>",
         1},
        {"<GeneralParameter><Device_Type>1</Device_Type>", 0},
    };
    const fs::path file = exe_dir / "ParGen.xml";
    for (const auto& c : cases) {
        fs::remove(file);
        if (c.content)
            write(file, c.content);

        EXPECT_EQ(read_device_type(file), c.expected) << (c.content ? c.content : "(none)");
    }
}

}  // namespace
}  // namespace plexor::workspace::testing
