#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/message.h"
#include "language/lang_table.h"

namespace plexor::options {

inline constexpr int kLanguagesPerPage = 6;

// Pages needed for `entries` languages, six to a page: 0 for none.
int language_page_count(int entries);

// What one page of the language list shows.
struct LanguagePage {
    int page = 1;         // the page shown, from 1
    int page_count = 1;   // as the page line shows it
    int first_entry = 0;  // index of the entry in slot 1
    int shown = 0;        // slots 1 to `shown` show entries; the rest are hidden
    bool previous_visible = false;
    bool next_visible = false;
};

// Page `page` of `entries` languages. Without any language the list shows
// one empty page, "Page 1 / 1", and neither Previous nor Next.
LanguagePage language_page(int entries, int page);

// The language page of the options dialog, kept while the dialog lives and
// rebuilt on every showing.
struct LanguageChoice {
    std::vector<std::string> SL_Languages;  // file names with ".lng", sorted
    int Show_Page = 1;
    std::string Language_In_Use;  // becomes the `language` setting on OK
};

// Showing the dialog: the language in use from the setting, the files of
// `language_dir` listed, the first page.
void show_languages(LanguageChoice& choice, const std::filesystem::path& language_dir,
                    const std::string& language_setting);

LanguagePage current_page(const LanguageChoice& choice);

enum class PageTurn { Previous, Next };
// Previous and Next: one page back or on, never past the first or the last.
void turn_page(LanguageChoice& choice, PageTurn turn);

// The language name in slot `slot` (1 to 6) of the page shown; nothing for a
// hidden slot.
std::optional<std::string> language_in_slot(const LanguageChoice& choice, int slot);

// "Selected Language : " and the language in use.
std::string selected_language_line(const language::LangTable& table,
                                   const std::string& language_in_use);
// "Page 2 / 3".
std::string page_line(const language::LangTable& table, const LanguagePage& page);
// "Do you want to change the Language from English to Deutsch?"
Message language_question(const language::LangTable& table, const std::string& from,
                          const std::string& to);

// The flag of language `name`: <name>.bmp, else DefaultFlag.bmp, in
// `language_dir` and then in the shipped folder (language::find_language_picture);
// nothing when neither exists.
std::optional<std::filesystem::path> flag_picture(const std::filesystem::path& language_dir,
                                                  const std::string& name);

}  // namespace plexor::options
