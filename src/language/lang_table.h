#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plexor::language {

inline constexpr int Lang_Table_Size = 2300;
inline constexpr int Lang_Block_Size = 100;

// Every text of the user interface, by slot number; one block of 100 slots per
// form. Texts are UTF-8. Created empty; filled whole by Load_Language.
class LangTable {
  public:
    // The text of a slot as it stands; the empty text for a slot that does not
    // exist (only before the table is first loaded).
    const std::string& text(int slot) const;
    // Entry `entry` of block `block`: slot 100 * block + entry.
    const std::string& text(int block, int entry) const {
        return text(block * Lang_Block_Size + entry);
    }

    int size() const { return static_cast<int>(texts_.size()); }
    bool empty() const { return texts_.empty(); }

    void clear() { texts_.clear(); }
    void append(std::string text) { texts_.push_back(std::move(text)); }
    // Replaces an existing slot; slots out of range are left alone.
    void replace(int slot, std::string text);

    // The language the texts were loaded as ("Deutsch"); "English" for the
    // built-in texts.
    const std::string& language() const { return language_; }
    void set_language(std::string language) { language_ = std::move(language); }

  private:
    std::vector<std::string> texts_;
    std::string language_ = "English";
};

// The two-letter code of a language by the name of its file ("Deutsch":
// "de"), for the toolkit's own texts (its dialogs' buttons); empty for
// English and for a name it does not know.
std::string_view language_code(std::string_view language);

// The built-in English texts in slot order (Lang_Table_Size of them); unused slots hold " ".
const std::vector<std::string_view>& built_in_english();

// Empties the table and appends the built-in English texts.
void Load_Default_Language(LangTable& table);

// No window could show a longer text, and laying out one of many megabytes
// would stall the program: such a text is refused and its slot keeps what
// it held.
inline constexpr std::size_t kLongestLanguageText = 64 * 1024;

// Overlays the table with one language file. Returns false when the file
// cannot be read (the table is then unchanged). Each text refused for its
// length is added to `refused` (when given) as "file: slot N, L bytes".
bool Read_Language_File(LangTable& table, const std::filesystem::path& path,
                        std::vector<std::string>* refused = nullptr);

// Built-in English, then the file of `language` from `language_dir`; when that
// file is missing, `language` becomes "English" and English.lng is read if
// present.
void Load_Language(LangTable& table, const std::filesystem::path& language_dir,
                   std::string& language, std::vector<std::string>* refused = nullptr);

// The folder of the language files the program ships (empty: none). Set once
// at program start, before any language is loaded or listed; every function
// below then looks there after `language_dir`, and a language found in
// `language_dir` hides the shipped one of the same name.
void set_shipped_language_dir(const std::filesystem::path& dir);
const std::filesystem::path& shipped_language_dir();

// The language files of `language_dir` and of the shipped folder: regular
// files named "*.lng" (the extension in any letter case) whose owner may write
// them; read-only files, links, folders and special files are left out, hidden
// ones are listed. Names keep their extension and are sorted ignoring letter
// case.
std::vector<std::string> Create_Lang_List(const std::filesystem::path& language_dir);

// The shown and stored name of a language file: its name without ".lng".
std::string language_name(std::string_view file_name);

// The file of language `name` in `language_dir`, else in the shipped folder:
// <name>.lng, or failing that a regular file <name> with the extension in
// another letter case.
std::optional<std::filesystem::path> find_language_file(const std::filesystem::path& language_dir,
                                                        std::string_view name);

// The flag of language `name`: <name>.bmp, else DefaultFlag.bmp, each looked
// for in `language_dir` and then in the shipped folder; nothing without one.
std::optional<std::filesystem::path> find_language_picture(
    const std::filesystem::path& language_dir, std::string_view name);

// Loads language `name` for display without changing the `language` setting
// (which changes only when the options dialog is confirmed). The caller then
// recaptions every form (Change_Language).
void switch_language(LangTable& table, const std::filesystem::path& language_dir,
                     std::string& language, const std::string& name);

}  // namespace plexor::language
