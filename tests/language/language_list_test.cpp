/*
 * Checks how language files are listed from a folder, how a file name turns into a language name
 * and that into a toolkit code, and how a language is loaded into a LangTable. Tests that touch
 * files write small ones into a temporary folder and compare exact results. The loading tests
 * share a fixture holding two translations, a table and that folder. They pass the setting as a
 * variable that the load may overwrite, so one call shows both which texts were read and whether
 * the language fell back to English.
 */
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
using test_support::TempFolder;
using test_support::write_file;

// Takes away the three write bits and leaves the others, so the file stays readable and differs
// from its neighbours in nothing but write permission.
void make_read_only(const fs::path& path) {
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

TEST(CreateLangList, ReadOnlyFile_NotListed) {
    const TempFolder folder;
    const fs::path& dir = folder.path();
    write_file(dir / "English.lng", "");
    write_file(dir / "Deutsch.lng", "");
    write_file(dir / "Italiano.lng", "");
    make_read_only(dir / "Italiano.lng");

    const std::vector<std::string> list = Create_Lang_List(dir);

    // English was written before Deutsch, so this order comes from sorting and not from the order
    // of creation.
    EXPECT_EQ(list, (std::vector<std::string>{"Deutsch.lng", "English.lng"}));
}

TEST(CreateLangList, OtherEntries_OnlyPlainLanguageFilesSortedIgnoringCase) {
    const TempFolder folder;
    const fs::path& dir = folder.path();
    write_file(dir / "English.lng", "");
    write_file(dir / "arabic.lng", "");
    write_file(dir / "Francais.LNG", "");
    write_file(dir / ".Hidden.lng", "");
    write_file(dir / "notes.txt", "");
    write_file(dir / "English.lng.bak", "");
    // An entry that carries the right extension but is a folder: the name alone must not get it
    // listed.
    fs::create_directory(dir / "Folder.lng");
    // Both links end in .lng; this one leads to a file that is itself listed, the next to nothing.
    // Neither is expected in the result, so a link is left out even when its target would qualify.
    fs::create_symlink(dir / "English.lng", dir / "Link.lng");
    fs::create_symlink(dir / "Missing.lng", dir / "Dangling.lng");

    const std::vector<std::string> list = Create_Lang_List(dir);

    // A plain byte comparison would put arabic last, since lower case letters follow upper case
    // ones in ASCII. The dot sorts ahead of the letters, and names come back in their own
    // spelling, .LNG included.
    EXPECT_EQ(list, (std::vector<std::string>{".Hidden.lng", "arabic.lng", "English.lng",
                                              "Francais.LNG"}));
}

TEST(CreateLangList, MissingFolder_Empty) {
    const TempFolder folder;

    // The LANGUAGE folder is not created, so a missing folder has to give an empty list instead of
    // an exception.
    EXPECT_TRUE(Create_Lang_List(folder / "LANGUAGE").empty());
}

TEST(LanguageName, FileName_WithoutLastFourCharacters) {
    EXPECT_EQ(language_name("Deutsch.lng"), "Deutsch");
    EXPECT_EQ(language_name("Francais.LNG"), "Francais");
    // The shortest name the list can yield: its four characters are all extension, which leaves an
    // empty string.
    EXPECT_EQ(language_name(".lng"), "");
}

// The toolkit's texts are found by the language's code; a name it does not
// know, English included, keeps them English.
TEST(LanguageCode, ByTheLanguagesOwnName) {
    EXPECT_EQ(language_code("Deutsch"), "de");
    EXPECT_EQ(language_code("Italiano"), "it");
    EXPECT_EQ(language_code("Français"), "fr");
    EXPECT_EQ(language_code("English"), "");
    // The match is case-sensitive, so this spelling gets the same empty answer as an unknown name.
    EXPECT_EQ(language_code("deutsch"), "");
    EXPECT_EQ(language_code("Klingon"), "");
}

class LoadLanguageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Each file sets slot 15 alone. What a test then finds in slot 16 has to come from
        // English.
        write_file(dir_ / "Deutsch.lng", "STR0015 = Neue Konfiguration\r\n");
        write_file(dir_ / "Francais.LNG", "STR0015 = Nouvelle configuration\r\n");
    }

    // Left out of SetUp so that the other tests meet the built-in English. Its text for slot 16
    // differs from the built-in "Open Configuration", which tells the two sources apart.
    void write_english_file() const { write_file(dir_ / "English.lng", "STR0016 = Open it\r\n"); }

    // Has to stay ahead of dir_, whose initializer reads it: members are initialized in the order
    // of declaration.
    TempFolder folder_;
    fs::path dir_ = folder_.path();
    LangTable table_;
};

TEST_F(LoadLanguageTest, FilePresent_ReadOverEnglishAndSettingKept) {
    std::string language = "Deutsch";

    Load_Language(table_, dir_, language);

    EXPECT_EQ(language, "Deutsch");
    EXPECT_EQ(table_.language(), "Deutsch");
    // A file with a single entry does not shrink the table; the slots it leaves out keep their
    // English text.
    EXPECT_EQ(table_.size(), Lang_Table_Size);
    EXPECT_EQ(table_.text(15), "Neue Konfiguration");
    EXPECT_EQ(table_.text(16), "Open Configuration");
}

TEST_F(LoadLanguageTest, ExtensionInOtherCase_Found) {
    std::string language = "Francais";

    Load_Language(table_, dir_, language);

    EXPECT_EQ(language, "Francais");
    EXPECT_EQ(table_.text(15), "Nouvelle configuration");
}

TEST_F(LoadLanguageTest, MissingFile_BuiltInEnglishAndSettingEnglish) {
    std::string language = "Klingon";

    Load_Language(table_, dir_, language);

    // The load writes the fallback into the caller's variable, so the setting names the language
    // really in use.
    EXPECT_EQ(language, "English");
    EXPECT_EQ(table_.language(), "English");
    EXPECT_EQ(table_.text(15), "New Configuration");
    EXPECT_EQ(table_.text(16), "Open Configuration");
}

TEST_F(LoadLanguageTest, NameThatIsAPath_IgnoredForEnglish) {
    const fs::path language_dir = dir_ / "LANGUAGE";
    write_file(dir_ / "outside.lng", "STR0015 = From outside\r\n");
    write_file(language_dir / "sub" / "Inner.lng", "STR0015 = From below\r\n");
    write_file(dir_ / "outside.bmp", "BM");
    write_file(language_dir / "sub" / "Inner.bmp", "BM");
    // Joined to language_dir without a check, each name would reach one of the files above. The
    // first and last climb to dir_, the absolute one replaces the folder altogether, and sub/Inner
    // goes one level down. As the files exist, the fallback to English must come from the form of
    // the name and not from a missing file.
    const std::string names[] = {"../outside", (dir_ / "outside").string(), "sub/Inner",
                                 "sub/../../outside"};
    for (const std::string& name : names) {
        // A fresh copy for each round, because the load overwrites it with English.
        std::string language = name;

        Load_Language(table_, language_dir, language);

        EXPECT_EQ(language, "English") << name;
        EXPECT_EQ(table_.text(15), "New Configuration") << name;
        EXPECT_FALSE(find_language_picture(language_dir, name)) << name;
    }
}

TEST_F(LoadLanguageTest, MissingFileWithEnglishFile_EnglishFileRead) {
    write_english_file();
    std::string language = "Klingon";

    Load_Language(table_, dir_, language);

    EXPECT_EQ(language, "English");
    EXPECT_EQ(table_.text(16), "Open it");
}

TEST_F(LoadLanguageTest, SecondLoad_PreviousLanguageGone) {
    std::string language = "Deutsch";
    Load_Language(table_, dir_, language);
    // There is no English file in this test, so the second load must bring back the built-in text
    // of slot 15 and not leave the German one standing.
    language = "English";

    Load_Language(table_, dir_, language);

    EXPECT_EQ(table_.size(), Lang_Table_Size);
    EXPECT_EQ(table_.text(15), "New Configuration");
}

TEST_F(LoadLanguageTest, SwitchLanguage_TextsChangeSettingDoesNot) {
    std::string language = "English";
    Load_Language(table_, dir_, language);

    switch_language(table_, dir_, language, "Deutsch");

    // In contrast to Load_Language, the requested name is passed apart from the setting, so the
    // table can hold German while the setting still says English.
    EXPECT_EQ(language, "English");
    EXPECT_EQ(table_.text(15), "Neue Konfiguration");
}

TEST_F(LoadLanguageTest, SwitchLanguageToVanishedFile_EnglishAndSettingKept) {
    write_english_file();
    std::string language = "Deutsch";
    Load_Language(table_, dir_, language);

    switch_language(table_, dir_, language, "Vanished");

    // The fallback shows in the texts alone. Slot 16 comes from the English file, slot 15 from the
    // built-in texts because that file does not give it, and the setting keeps its value.
    EXPECT_EQ(language, "Deutsch");
    EXPECT_EQ(table_.text(15), "New Configuration");
    EXPECT_EQ(table_.text(16), "Open it");
}

}  // namespace
}  // namespace plexor::language
