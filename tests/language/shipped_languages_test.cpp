// Language files shipped with the program, beside those of the workspace.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "language/lang_table.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace plexor::language {
namespace {

namespace fs = std::filesystem;
using test_support::write_file;

// A workspace LANGUAGE folder and a shipped one, the shipped one registered
// for the test only.
class ShippedLanguages : public ::testing::Test {
  protected:
    // Both folders exist but are empty when a test starts; each test decides which files go where.
    void SetUp() override {
        fs::create_directories(workspace_dir);
        fs::create_directories(shipped_dir);
        set_shipped_language_dir(shipped_dir);
    }
    // The registration is made through a free function and would outlive the fixture. The empty
    // path clears it, so that later tests in the same process, such as ShippedLanguagesUnset,
    // start without a shipped folder.
    void TearDown() override { set_shipped_language_dir({}); }

    // Declared first because the two paths below are built from it.
    test_support::TempFolder folder;
    fs::path workspace_dir = folder / "ws" / "LANGUAGE";
    fs::path shipped_dir = folder / "usr" / "share" / "plexor" / "LANGUAGE";
};

TEST_F(ShippedLanguages, List_BothFoldersSortedWorkspaceHidesSameName) {
    write_file(shipped_dir / "English.lng", "");
    write_file(shipped_dir / "deutsch.lng", "");
    write_file(shipped_dir / "Italiano.lng", "");
    // The same name in both folders must give one entry, not two.
    write_file(workspace_dir / "Italiano.lng", "");
    write_file(workspace_dir / "Català.lng", "");

    const std::vector<std::string> list = Create_Lang_List(workspace_dir);

    // The two folders are merged before sorting: the shipped deutsch.lng and English.lng stand
    // between workspace entries, and lower case does not move deutsch to the end.
    EXPECT_EQ(list, (std::vector<std::string>{"Català.lng", "deutsch.lng", "English.lng",
                                              "Italiano.lng"}));
}

TEST_F(ShippedLanguages, Load_WorkspaceFileWinsShippedFileFound) {
    write_file(shipped_dir / "Italiano.lng", "STR0015 = shipped\r\n");
    write_file(shipped_dir / "Deutsch.lng", "STR0015 = Neue Konfiguration\r\n");
    write_file(workspace_dir / "Italiano.lng", "STR0015 = mine\r\n");
    // One table serves both cases, so the second load also has to replace the text left by the
    // first.
    LangTable table;
    const struct {
        std::string language;
        std::string slot_15;
    } cases[] = {{"Italiano", "mine"}, {"Deutsch", "Neue Konfiguration"}};
    for (const auto& c : cases) {
        // Load_Language would turn this copy into English on a fallback, so comparing it with the
        // case's name afterwards proves that a file was found.
        std::string language = c.language;

        Load_Language(table, workspace_dir, language);

        EXPECT_EQ(language, c.language);
        EXPECT_EQ(table.text(15), c.slot_15) << c.language;
    }
}

TEST_F(ShippedLanguages, Picture_OwnFlagThenDefaultWorkspaceFirst) {
    write_file(shipped_dir / "Deutsch.bmp", "d");
    write_file(shipped_dir / "DefaultFlag.bmp", "shipped default");

    EXPECT_EQ(find_language_picture(workspace_dir, "Deutsch"), shipped_dir / "Deutsch.bmp");
    // Suomi has no picture of its own in either folder, which leads to the default flag.
    EXPECT_EQ(find_language_picture(workspace_dir, "Suomi"), shipped_dir / "DefaultFlag.bmp");
    // The shipped pictures stay in place while the workspace gets its own, so the next two results
    // show precedence and not mere presence.
    write_file(workspace_dir / "DefaultFlag.bmp", "mine");
    write_file(workspace_dir / "Deutsch.bmp", "mine");
    EXPECT_EQ(find_language_picture(workspace_dir, "Deutsch"), workspace_dir / "Deutsch.bmp");
    EXPECT_EQ(find_language_picture(workspace_dir, "Suomi"), workspace_dir / "DefaultFlag.bmp");
}

TEST(ShippedLanguagesUnset, Picture_NoneWithoutFiles) {
    const test_support::TempFolder folder;

    // With no shipped folder registered and an empty workspace there is no default flag either.
    // The answer is then no value, not a path to a file that does not exist.
    EXPECT_EQ(find_language_picture(folder.path(), "Deutsch"), std::nullopt);
}

}  // namespace
}  // namespace plexor::language
