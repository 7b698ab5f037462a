/*
 * Splits the list of languages into pages and builds the texts shown around it. show_languages
 * fills the choice first; page turns then change only its page number, and slot lookups read it.
 * The page view is worked out afresh from the entry count and that number on each call, so nothing
 * derived can go stale.
 */
#include "options/language_pages.h"

#include <algorithm>
#include <system_error>

namespace plexor::options {

namespace {

// Slots of the options dialog's language block.
constexpr int kSelectedLanguage = 304;
constexpr int kPage = 305;
constexpr int kPageOf = 306;
constexpr int kChangeFrom = 316;
constexpr int kChangeTo = 317;
constexpr int kChangeEnd = 318;

int entry_count(const LanguageChoice& choice) {
    return static_cast<int>(choice.SL_Languages.size());
}

}  // namespace

int language_page_count(int entries) {
    // Rounds up: 6 entries give 11 / 6 = 1 page, 7 give 12 / 6 = 2.
    return entries <= 0 ? 0 : (entries + kLanguagesPerPage - 1) / kLanguagesPerPage;
}

LanguagePage language_page(int entries, int page) {
    LanguagePage view;
    // At least 1, since std::clamp below needs an upper bound no smaller than its lower one.
    view.page_count = std::max(language_page_count(entries), 1);
    view.page = std::clamp(page, 1, view.page_count);
    view.first_entry = kLanguagesPerPage * (view.page - 1);
    // The last page may be partly filled: of 14 entries, page 3 starts at index 12 and shows 2.
    view.shown = std::clamp(entries - view.first_entry, 0, kLanguagesPerPage);
    view.previous_visible = view.page != 1;
    view.next_visible = view.page != view.page_count;
    return view;
}

void show_languages(LanguageChoice& choice, const std::filesystem::path& language_dir,
                    const std::string& language_setting) {
    choice.Language_In_Use = language_setting;
    choice.SL_Languages = language::Create_Lang_List(language_dir);
    // The new list may be shorter than the one the old page number belonged to.
    choice.Show_Page = 1;
}

LanguagePage current_page(const LanguageChoice& choice) {
    return language_page(entry_count(choice), choice.Show_Page);
}

void turn_page(LanguageChoice& choice, PageTurn turn) {
    const int page_count = language_page_count(entry_count(choice));
    // An empty list has a page count of 0, so Next leaves page 1 alone.
    if (turn == PageTurn::Next && page_count >= choice.Show_Page + 1)
        ++choice.Show_Page;
    if (turn == PageTurn::Previous && choice.Show_Page - 1 > 0)
        --choice.Show_Page;
}

std::optional<std::string> language_in_slot(const LanguageChoice& choice, int slot) {
    const LanguagePage page = current_page(choice);
    if (slot < 1 || slot > page.shown)
        return std::nullopt;
    // The check against the shown slots keeps this index inside the list: slot 2 of page 3 is
    // entry 13.
    const auto entry = static_cast<std::size_t>(page.first_entry + slot - 1);
    return language::language_name(choice.SL_Languages[entry]);
}

std::string selected_language_line(const language::LangTable& table,
                                   const std::string& language_in_use) {
    return table.text(kSelectedLanguage) + language_in_use;
}

std::string page_line(const language::LangTable& table, const LanguagePage& page) {
    // No blanks are added around the numbers; any spacing has to come from the table's texts.
    return table.text(kPage) + std::to_string(page.page) + table.text(kPageOf) +
           std::to_string(page.page_count);
}

Message language_question(const language::LangTable& table, const std::string& from,
                          const std::string& to) {
    return Message{
        MessageKind::Question, kChangeFrom,
        table.text(kChangeFrom) + from + table.text(kChangeTo) + to + table.text(kChangeEnd)};
}

std::optional<std::filesystem::path> flag_picture(const std::filesystem::path& language_dir,
                                                  const std::string& name) {
    // The workspace's pictures first, then those shipped with the program.
    return language::find_language_picture(language_dir, name);
}

}  // namespace plexor::options
