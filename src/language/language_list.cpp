// The language files of the LANGUAGE folder and of the folder the program
// ships its own in. A file is offered when it is a plain regular file its
// owner may write: read-only files, links, folders and special files are left
// out. Hidden files are offered like any other. A language of the workspace
// hides the shipped language of the same name, so a user can replace a
// shipped translation without touching the installed files.

#include <algorithm>
#include <system_error>

#include "language/lang_table.h"

namespace plexor::language {
namespace {

constexpr std::string_view kExtension = ".lng";

// ASCII letters only, whatever the process locale.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string folded(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = lower(c);
    return out;
}

bool has_language_extension(std::string_view file_name) {
    return file_name.size() >= kExtension.size() &&
           folded(file_name.substr(file_name.size() - kExtension.size())) == kExtension;
}

// Alphabetical ignoring letter case; names that differ only in case keep a
// fixed order.
bool less_ignoring_case(const std::string& a, const std::string& b) {
    const std::string fa = folded(a);
    const std::string fb = folded(b);
    return fa != fb ? fa < fb : a < b;
}

std::filesystem::path& shipped_dir() {
    static std::filesystem::path dir;
    return dir;
}

bool is_listable(const std::filesystem::directory_entry& entry) {
    std::error_code error;
    const std::filesystem::file_status status = entry.symlink_status(error);
    if (error || status.type() != std::filesystem::file_type::regular)
        return false;
    return (status.permissions() & std::filesystem::perms::owner_write) !=
           std::filesystem::perms::none;
}

// The listable language files of one folder, added to `names` unless a
// language of that name is there already.
void add_language_files(const std::filesystem::path& dir, std::vector<std::string>& names) {
    const std::size_t earlier = names.size();
    std::error_code error;
    std::filesystem::directory_iterator it(dir, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!has_language_extension(name) || !is_listable(*it))
            continue;
        const bool hidden = std::any_of(
            names.begin(), names.begin() + static_cast<std::ptrdiff_t>(earlier),
            [&](const std::string& taken) { return language_name(taken) == language_name(name); });
        if (!hidden)
            names.push_back(name);
    }
}

// The folders a language is looked for in, the workspace's first.
std::vector<std::filesystem::path> language_folders(const std::filesystem::path& language_dir) {
    std::vector<std::filesystem::path> folders{language_dir};
    if (!shipped_dir().empty() && shipped_dir() != language_dir)
        folders.push_back(shipped_dir());
    return folders;
}

// A language is a file of the language folders: a name read from the
// settings file that is a path ("../../x", "/abs/x") names none.
bool is_plain_file_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

std::optional<std::filesystem::path> find_in_folder(const std::filesystem::path& dir,
                                                    std::string_view name) {
    if (!is_plain_file_name(name))
        return std::nullopt;
    std::error_code error;
    const std::filesystem::path exact = dir / (std::string(name) + std::string(kExtension));
    if (std::filesystem::is_regular_file(exact, error))
        return exact;

    // The list takes the extension in any letter case, so a listed
    // "Deutsch.LNG" must be found for the name "Deutsch" as well.
    std::filesystem::directory_iterator it(dir, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::string file_name = it->path().filename().string();
        if (has_language_extension(file_name) && language_name(file_name) == name &&
            it->is_regular_file(error)) {
            return it->path();
        }
    }
    return std::nullopt;
}

}  // namespace

void set_shipped_language_dir(const std::filesystem::path& dir) {
    shipped_dir() = dir;
}

const std::filesystem::path& shipped_language_dir() {
    return shipped_dir();
}

std::vector<std::string> Create_Lang_List(const std::filesystem::path& language_dir) {
    std::vector<std::string> names;
    for (const std::filesystem::path& dir : language_folders(language_dir))
        add_language_files(dir, names);
    std::sort(names.begin(), names.end(), less_ignoring_case);
    return names;
}

std::string language_name(std::string_view file_name) {
    if (file_name.size() < kExtension.size())
        return {};
    return std::string(file_name.substr(0, file_name.size() - kExtension.size()));
}

std::optional<std::filesystem::path> find_language_file(const std::filesystem::path& language_dir,
                                                        std::string_view name) {
    for (const std::filesystem::path& dir : language_folders(language_dir)) {
        if (auto file = find_in_folder(dir, name))
            return file;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> find_language_picture(
    const std::filesystem::path& language_dir, std::string_view name) {
    const std::vector<std::filesystem::path> folders = language_folders(language_dir);
    const std::string flag = is_plain_file_name(name) ? std::string(name) + ".bmp" : std::string();
    for (const std::string& picture : {flag, std::string("DefaultFlag.bmp")}) {
        if (picture.empty())
            continue;
        for (const std::filesystem::path& dir : folders) {
            std::error_code error;
            if (std::filesystem::is_regular_file(dir / picture, error))
                return dir / picture;
        }
    }
    return std::nullopt;
}

}  // namespace plexor::language
