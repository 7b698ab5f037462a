// The translations shipped in LANGUAGE: every text of the program translated,
// with the blanks that join a text to what follows it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "language/lang_table.h"

namespace plexor::language {
namespace {

const std::filesystem::path kShipped = PLEXOR_SHIPPED_LANGUAGE_DIR;

// A table whose every slot holds a mark no file line can write.
LangTable marked_table() {
    LangTable table;
    for (int slot = 0; slot < Lang_Table_Size; ++slot)
        table.append("\x01");
    return table;
}

bool used(std::string_view english) {
    return english != " ";
}

class ShippedTranslation : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedTranslation, EveryUsedSlot_TranslatedKeepingItsOuterBlanks) {
    LangTable table = marked_table();

    ASSERT_TRUE(Read_Language_File(table, kShipped / GetParam()));

    for (int slot = 0; slot < Lang_Table_Size; ++slot) {
        const std::string_view english = built_in_english()[static_cast<std::size_t>(slot)];
        const std::string& text = table.text(slot);
        if (!used(english)) {
            EXPECT_EQ(text, "\x01") << "slot " << slot << " is not used by the program";
            continue;
        }
        ASSERT_NE(text, "\x01") << "slot " << slot << " is missing: \"" << english << '"';
        EXPECT_FALSE(text.empty()) << "slot " << slot;
        if (english.front() == ' ') {
            EXPECT_TRUE(text.starts_with(' ')) << "slot " << slot << ": \"" << text << '"';
        }
        if (english.back() == ' ') {
            EXPECT_TRUE(text.ends_with(' ')) << "slot " << slot << ": \"" << text << '"';
        }
        EXPECT_EQ(text.find("\xC2\xB6"), std::string::npos) << "slot " << slot << " keeps a mark";
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedTranslation,
                         ::testing::Values("Deutsch.lng", "Italiano.lng"));

// German CANopen documents call the EMCY object "Emergency" too; an
// "emergency" in everyday German (Notfall) reads as something else.
TEST(ShippedGerman, Emergency_KeptAsTheCanopenTerm) {
    LangTable table = marked_table();
    ASSERT_TRUE(Read_Language_File(table, kShipped / "Deutsch.lng"));

    for (int slot = 0; slot < Lang_Table_Size; ++slot) {
        const std::string& text = table.text(slot);
        EXPECT_EQ(text.find("Notfall"), std::string::npos) << "slot " << slot << ": " << text;
        EXPECT_EQ(text.find("Notfälle"), std::string::npos) << "slot " << slot << ": " << text;
    }
    EXPECT_EQ(table.text(24), "Emergency");
    EXPECT_EQ(table.text(800), "Emergency-Frames definieren");
}

TEST(ShippedEnglish, File_ChangesNoText) {
    LangTable table;
    Load_Default_Language(table);

    ASSERT_TRUE(Read_Language_File(table, kShipped / "English.lng"));

    for (int slot = 0; slot < Lang_Table_Size; ++slot)
        EXPECT_EQ(table.text(slot), built_in_english()[static_cast<std::size_t>(slot)]) << slot;
}

TEST(ShippedLanguages, List_TheThreeInOrder) {
    EXPECT_EQ(Create_Lang_List(kShipped),
              (std::vector<std::string>{"Deutsch.lng", "English.lng", "Italiano.lng"}));
}

}  // namespace
}  // namespace plexor::language
