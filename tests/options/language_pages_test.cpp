// The language pages of the options dialog: six languages to a page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/lang_table.h"
#include "options/language_pages.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace plexor::options {
namespace {

// Pages count from 1 and entries from 0. With 13 languages, page 3 starts at entry (3 - 1) * 6 =
// 12 and shows the one that is left. Each button is visible only when there is a page on its side.
TEST(LanguagePage, EntriesAndPage_SlotsPageLineAndButtons) {
    const struct {
        int entries;
        int page;
        int page_count;
        int first_entry;
        int shown;
        bool previous;
        bool next;
    } cases[] = {
        {0, 1, 1, 0, 0, false, false},  // one empty page
        {1, 1, 1, 0, 1, false, false},  {6, 1, 1, 0, 6, false, false}, {7, 1, 2, 0, 6, false, true},
        {7, 2, 2, 6, 1, true, false},   {13, 1, 3, 0, 6, false, true}, {13, 2, 3, 6, 6, true, true},
        {13, 3, 3, 12, 1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.entries) + " languages, page " + std::to_string(c.page));

        const LanguagePage page = language_page(c.entries, c.page);

        EXPECT_EQ(page.page, c.page);
        EXPECT_EQ(page.page_count, c.page_count);
        EXPECT_EQ(page.first_entry, c.first_entry);
        EXPECT_EQ(page.shown, c.shown);
        EXPECT_EQ(page.previous_visible, c.previous);
        EXPECT_EQ(page.next_visible, c.next);
    }
}

// No languages give 0 pages here, while language_page reports one empty page for the same input,
// so the two counts must not be swapped.
TEST(LanguagePageCount, Entries_SixToAPage) {
    const int expected[][2] = {{0, 0}, {1, 1}, {6, 1}, {7, 2}, {12, 2}, {13, 3}};
    for (const auto& [entries, pages] : expected) {
        EXPECT_EQ(language_page_count(entries), pages) << entries;
    }
}

// The names start at L10, so the number in a name is the entry's index plus 10.
LanguageChoice choice_of(int entries) {
    LanguageChoice choice;
    for (int i = 0; i < entries; ++i)
        choice.SL_Languages.push_back("L" + std::to_string(10 + i) + ".lng");
    return choice;
}

TEST(TurnPage, PreviousAndNext_StopAtTheEnds) {
    LanguageChoice choice = choice_of(13);
    std::vector<int> pages;

    // The first turn tries to go back from page 1 and the fourth to go past page 3. Both leave the
    // page as it is.
    for (const PageTurn turn :
         {PageTurn::Previous, PageTurn::Next, PageTurn::Next, PageTurn::Next, PageTurn::Previous}) {
        turn_page(choice, turn);
        pages.push_back(choice.Show_Page);
    }

    EXPECT_EQ(pages, (std::vector<int>{1, 2, 3, 3, 2}));
}

TEST(TurnPage, NoLanguages_StaysOnThePage) {
    LanguageChoice choice = choice_of(0);

    turn_page(choice, PageTurn::Next);

    // With a page count of 0, limiting the page to the count would give page 0, so the lower end
    // has to hold too.
    EXPECT_EQ(choice.Show_Page, 1);
    EXPECT_EQ(language_in_slot(choice, 1), std::nullopt);
}

TEST(LanguageInSlot, SecondPage_EntriesAfterTheFirstSixWithoutExtension) {
    LanguageChoice choice = choice_of(8);
    turn_page(choice, PageTurn::Next);

    // Slots count from 1: slot 1 on page 2 is entry 6, named L16. The extension is cut off for
    // display.
    EXPECT_EQ(language_in_slot(choice, 1), "L16");
    EXPECT_EQ(language_in_slot(choice, 2), "L17");
    EXPECT_EQ(language_in_slot(choice, 3), std::nullopt);
    // Slots outside 1 to 6 are empty; slot 7 does not run on into another page.
    EXPECT_EQ(language_in_slot(choice, 0), std::nullopt);
    EXPECT_EQ(language_in_slot(choice, 7), std::nullopt);
}

TEST(ShowLanguages, Showing_ListsFilesAndStartsAgainFromTheSetting) {
    const test_support::TempFolder folder;
    for (const char* file : {"italiano.lng", "Deutsch.lng", "English.lng", "notes.txt"})
        test_support::write_file(folder / file, "");
    // An old list, page and language are set first, to show that none of them survives a new
    // showing.
    LanguageChoice choice = choice_of(13);
    choice.Show_Page = 3;
    choice.Language_In_Use = "Deutsch";

    show_languages(choice, folder.path(), "English");

    EXPECT_EQ(choice.SL_Languages,
              (std::vector<std::string>{"Deutsch.lng", "English.lng", "italiano.lng"}));
    EXPECT_EQ(choice.Show_Page, 1);
    EXPECT_EQ(choice.Language_In_Use, "English");
}

TEST(Lines, English_PageLineSelectedLanguageAndQuestion) {
    language::LangTable table;
    // The lines take their wording from the table, so it has to be filled first.
    language::Load_Default_Language(table);

    EXPECT_EQ(page_line(table, language_page(13, 2)), "Page 2 / 3");
    EXPECT_EQ(selected_language_line(table, "Deutsch"), "Selected Language : Deutsch");
    // The language in use comes first, the new one second.
    const Message question = language_question(table, "English", "Deutsch");
    EXPECT_EQ(question.kind, MessageKind::Question);
    EXPECT_EQ(question.slot, 316);
    EXPECT_EQ(question.text, "Do you want to change the Language from English to Deutsch?");
}

TEST(FlagPicture, OwnThenDefaultThenNone) {
    const test_support::TempFolder folder;
    test_support::write_file(folder / "Deutsch.bmp", "BM");

    EXPECT_EQ(flag_picture(folder.path(), "Deutsch"), folder / "Deutsch.bmp");
    // Without a picture of its own and without a default there is none, and the caller must cope
    // with that.
    EXPECT_EQ(flag_picture(folder.path(), "Italiano"), std::nullopt);

    test_support::write_file(folder / "DefaultFlag.bmp", "BM");
    std::filesystem::create_directory(folder / "Klingon.bmp");  // a folder is no picture

    // The default does not take the place of a language's own picture.
    EXPECT_EQ(flag_picture(folder.path(), "Deutsch"), folder / "Deutsch.bmp");
    EXPECT_EQ(flag_picture(folder.path(), "Italiano"), folder / "DefaultFlag.bmp");
    // Klingon.bmp exists, but only as a folder, so checking for the name alone would return
    // something that cannot be loaded.
    EXPECT_EQ(flag_picture(folder.path(), "Klingon"), folder / "DefaultFlag.bmp");
}

}  // namespace
}  // namespace plexor::options
