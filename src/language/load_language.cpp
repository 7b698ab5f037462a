/*
 * Fills the table in layers: the built-in English texts first, then one language file over them,
 * so a slot the file omits or whose text is refused stays English.
 */
#include "language/lang_table.h"

namespace plexor::language {

void Load_Default_Language(LangTable& table) {
    table.clear();
    table.set_language("English");
    for (const std::string_view text : built_in_english())
        table.append(std::string(text));
}

void Load_Language(LangTable& table, const std::filesystem::path& language_dir,
                   std::string& language, std::vector<std::string>* refused) {
    Load_Default_Language(table);
    std::optional<std::filesystem::path> file = find_language_file(language_dir, language);
    if (!file) {
        language = "English";
        file = find_language_file(language_dir, language);
    }
    // An unreadable file leaves the built-in English texts in use.
    if (file)
        Read_Language_File(table, *file, refused);
    // Replaces the "English" set by Load_Default_Language, with any fallback above already
    // applied.
    table.set_language(language);
}

void switch_language(LangTable& table, const std::filesystem::path& language_dir,
                     std::string& language, const std::string& name) {
    // Load_Language may overwrite its language argument, so the setting is put back afterwards.
    const std::string kept = language;
    language = name;
    Load_Language(table, language_dir, language);
    language = kept;
}

}  // namespace plexor::language
