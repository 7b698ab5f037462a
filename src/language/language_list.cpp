// The language files of the LANGUAGE folder. A file is offered when it is a
// plain regular file its owner may write: read-only files, links, folders and
// special files are left out. Hidden files are offered like any other.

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

bool is_listable(const std::filesystem::directory_entry& entry) {
    std::error_code error;
    const std::filesystem::file_status status = entry.symlink_status(error);
    if (error || status.type() != std::filesystem::file_type::regular)
        return false;
    return (status.permissions() & std::filesystem::perms::owner_write) !=
           std::filesystem::perms::none;
}

}  // namespace

std::vector<std::string> Create_Lang_List(const std::filesystem::path& language_dir) {
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator it(language_dir, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (has_language_extension(name) && is_listable(*it))
            names.push_back(name);
    }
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
    std::error_code error;
    const std::filesystem::path exact =
        language_dir / (std::string(name) + std::string(kExtension));
    if (std::filesystem::is_regular_file(exact, error))
        return exact;

    // The list takes the extension in any letter case, so a listed
    // "Deutsch.LNG" must be found for the name "Deutsch" as well.
    std::filesystem::directory_iterator it(language_dir, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::string file_name = it->path().filename().string();
        if (has_language_extension(file_name) && language_name(file_name) == name &&
            it->is_regular_file(error)) {
            return it->path();
        }
    }
    return std::nullopt;
}

}  // namespace plexor::language
