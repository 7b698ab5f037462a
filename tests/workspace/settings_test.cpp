/*
 * Checks how the settings file is read and written, with real files in a temporary folder. The
 * reading test feeds hand-written XML to read_settings and compares the result with the expected
 * values. The saving tests fill a Workspace, call Save_Setting, and then look at the file through
 * read_settings or as raw bytes. The paths in the Workspace have to be set first, by start_up or
 * set_folders. The last tests cover a save that fails and a save that meets a file which is no
 * settings document.
 */
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "workspace_fixture.h"

namespace plexor::workspace::testing {
namespace {

// Each value here differs from its default, so a row that removes or spoils one element shows
// whether the reader fell back for that value alone.
constexpr std::string_view kFullSettings =
    "<Conf_Settings>"
    "<lastproj><projectname>Line2</projectname></lastproj>"
    "<lastipadd><ipaddress>10.0.0.7</ipaddress></lastipadd>"
    "<lastlang><language>Deutsch</language></lastlang>"
    "<lastinternet><enable_internet>1</enable_internet><enable_update>1</enable_update>"
    "<enable_jump_field_tables>1</enable_jump_field_tables>"
    "<Double_Click_Auto_Size>1</Double_Click_Auto_Size></lastinternet>"
    "</Conf_Settings>";

struct SettingsCase {
    const char* name;
    std::string content;  // empty: no file
    StoredSettings expected;
};

SoftwareSettings defaults() {
    return SoftwareSettings{};
}

// The address is a parameter because two rows change nothing else. The first two flags are
// enable_internet and enable_update, as the rows that spoil them show.
SoftwareSettings all_set(std::string ip = "10.0.0.7") {
    return SoftwareSettings{std::move(ip), "Deutsch", true, true, true, true};
}

// Changes the first occurrence in its own copy, so the caller's text stays whole. The searched
// text must be present: otherwise find gives npos and replace throws std::out_of_range, which
// makes a row that no longer fits kFullSettings fail loudly.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

TEST_F(WorkspaceTest, ReadSettings_EachValueOnItsOwn) {
    const std::string full(kFullSettings);
    // Broken XML loses everything, even a project name that stood before the break, while a
    // missing element costs only its own value. A flag is on for exactly "1"; "true" and " 1" both
    // read as off. An empty address element gives an empty address, but an absent one gives
    // 192.168.2.205. Values made only of blanks are kept.
    const SettingsCase cases[] = {
        {"missing file", "", {"", defaults()}},
        {"complete", full, {"Line2", all_set()}},
        {"not well-formed", full.substr(0, full.size() - 3), {"", defaults()}},
        {"declaration first", "<?xml version=\"1.0\"?>" + full, {"Line2", all_set()}},
        {"comment first", "<!-- x -->" + full, {"Line2", all_set()}},
        {"root of another name",
         replaced(replaced(full, "<Conf_Settings>", "<Other>"), "</Conf_Settings>", "</Other>"),
         {"Line2", all_set()}},
        {"no lastinternet group",
         replaced(full,
                  full.substr(full.find("<lastinternet>"),
                              full.find("</Conf_Settings>") - full.find("<lastinternet>")),
                  ""),
         {"Line2", SoftwareSettings{"10.0.0.7", "Deutsch", false, false, false, false}}},
        {"flag spelled true",
         replaced(full, "<enable_internet>1<", "<enable_internet>true<"),
         {"Line2", SoftwareSettings{"10.0.0.7", "Deutsch", false, true, true, true}}},
        {"flag with a blank",
         replaced(full, "<enable_update>1<", "<enable_update> 1<"),
         {"Line2", SoftwareSettings{"10.0.0.7", "Deutsch", true, false, true, true}}},
        {"empty ipaddress",
         replaced(full, "<ipaddress>10.0.0.7</ipaddress>", "<ipaddress/>"),
         {"Line2", all_set("")}},
        {"no ipaddress element",
         replaced(full, "<ipaddress>10.0.0.7</ipaddress>", ""),
         {"Line2", all_set("192.168.2.205")}},
        {"values of blanks only, indented file",
         "<Conf_Settings>\n  <lastproj>\n    <projectname> </projectname>\n  </lastproj>\n"
         "  <lastipadd>\n    <ipaddress>  </ipaddress>\n  </lastipadd>\n</Conf_Settings>\n",
         {" ", SoftwareSettings{"  ", "English", false, false, false, false}}},
    };
    for (const SettingsCase& c : cases) {
        // Clears what the row before left, so that a row with empty content has no file wherever
        // it stands in the table. Removing a file that is not there is no error.
        fs::remove(exe_dir / kSettingsFile);
        if (!c.content.empty())
            write(exe_dir / kSettingsFile, c.content);

        const StoredSettings read = read_settings(exe_dir / kSettingsFile);

        EXPECT_EQ(read.project_name, c.expected.project_name) << c.name;
        EXPECT_EQ(read.settings, c.expected.settings) << c.name;
    }
}

TEST_F(WorkspaceTest, SaveSetting_FirstStartWritesDefaults) {
    start_up(ws, exe_dir);

    ASSERT_TRUE(Save_Setting(ws).ok);

    // Compares every byte, so indentation and order count too. Flags are written as 0 and 1, the
    // spelling the reader accepts.
    EXPECT_EQ(read_whole_file(exe_dir / kSettingsFile).bytes,
              "<Conf_Settings>\n"
              "  <lastproj>\n    <projectname></projectname>\n  </lastproj>\n"
              "  <lastipadd>\n    <ipaddress>192.168.2.205</ipaddress>\n  </lastipadd>\n"
              "  <lastlang>\n    <language>English</language>\n  </lastlang>\n"
              "  <lastinternet>\n"
              "    <enable_internet>0</enable_internet>\n"
              "    <enable_update>0</enable_update>\n"
              "    <enable_jump_field_tables>0</enable_jump_field_tables>\n"
              "    <Double_Click_Auto_Size>0</Double_Click_Auto_Size>\n"
              "  </lastinternet>\n"
              "</Conf_Settings>\n");
}

TEST_F(WorkspaceTest, SaveSetting_RoundTripsEveryValue) {
    set_folders(ws, exe_dir);
    ws.Project_Name = "Line 2";
    // The empty address must come back empty and not as the default, and the alternating flags
    // would expose two neighbours being swapped.
    ws.Software_Settings = SoftwareSettings{"", "Italiano", true, false, true, false};

    ASSERT_TRUE(Save_Setting(ws).ok);
    const StoredSettings read = read_settings(exe_dir / kSettingsFile);

    EXPECT_EQ(read.project_name, "Line 2");
    EXPECT_EQ(read.settings, ws.Software_Settings);
}

TEST_F(WorkspaceTest, SaveSetting_ConfigurationNamedWithABlankReopened) {
    start_up(ws, exe_dir);
    // Made before names were trimmed: still reopened as it is.
    fs::create_directories(exe_dir / "PROJECTS" / " ");
    open_configuration(ws, " ");
    ASSERT_TRUE(Save_Setting(ws).ok);
    // A second Workspace plays the next program run: the name can reach it only through the files
    // on disk.
    Workspace next;

    start_up(next, exe_dir);

    EXPECT_EQ(next.Project_Name, " ");
    EXPECT_EQ(next.Project_Dir, exe_dir / "PROJECTS" / " ");
}

TEST_F(WorkspaceTest, SaveSetting_ControlCharactersReadBackAsWritten) {
    // A reader would turn a CR into a LF, and drop text of blanks only.
    const std::string values[] = {"Line\r2", "10.0.0.7\r", "a\r\nb",          " ", "\t\n", " x ",
                                  "<&>\"'",  "\x01\x1F",   "Linea 2 \xC3\xA8"};
    set_folders(ws, exe_dir);
    for (const std::string& value : values) {
        // The same value goes into all three text fields, so each of them has to be escaped and
        // read back alike.
        ws.Project_Name = value;
        ws.Software_Settings.ipaddress = value;
        ws.Software_Settings.language = value;

        ASSERT_TRUE(Save_Setting(ws).ok);
        const StoredSettings read = read_settings(exe_dir / kSettingsFile);

        EXPECT_EQ(read.project_name, value);
        EXPECT_EQ(read.settings, ws.Software_Settings);
        // XML readers turn a raw CR, or CR LF, into a single LF, so a CR survives only if the file
        // holds it in some other form.
        EXPECT_EQ(read_whole_file(exe_dir / kSettingsFile).bytes.find('\r'), std::string::npos);
    }
}

TEST_F(WorkspaceTest, SaveSetting_UnwritableFolderReportsWhy) {
    set_folders(ws, exe_dir);
    // The parent folder does not exist, and saving is expected to fail with a reason rather than
    // create it.
    ws.Settings_File = exe_dir / "no_such_folder" / kSettingsFile;

    const WriteResult result = Save_Setting(ws);

    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.reason.empty());
}

// Another program's file, or one no longer well-formed, is kept beside.
TEST_F(WorkspaceTest, SaveSetting_FileThatIsNoSettingsDocument_RenamedAsideNotOverwritten) {
    // One text is not XML, one is well-formed with a foreign root, and one is a settings file cut
    // short. The second shows that being parseable is not enough for a file to be overwritten.
    for (const char* foreign :
         {"root:x:0:0:root:/root:/bin/bash\n", "<Other_Program/>", "<Conf_Settings><lastproj>"}) {
        SCOPED_TRACE(foreign);
        // A new folder for each text keeps the count of renamed files at exactly one per pass.
        const test_support::TempFolder root;
        set_folders(ws, root.path());
        test_support::write_file(ws.Settings_File, foreign);

        ASSERT_TRUE(Save_Setting(ws).ok);

        std::vector<fs::path> aside;
        for (const auto& entry : fs::directory_iterator(root.path())) {
            // Only the start of the new name is fixed here; whatever follows ".bad-" is left open,
            // so the folder has to be searched.
            if (entry.path().filename().string().starts_with(std::string(kSettingsFile) + ".bad-"))
                aside.push_back(entry.path());
        }
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(test_support::read_file(aside[0]), foreign);
        EXPECT_EQ(read_settings(ws.Settings_File).settings, ws.Software_Settings);
    }
}

}  // namespace
}  // namespace plexor::workspace::testing
