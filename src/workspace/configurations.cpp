#include <algorithm>
#include <system_error>

#include "workspace/workspace.h"

namespace plexor::workspace {
namespace {

constexpr int kTextCreateFailed = 105;
constexpr int kTextAlreadyExists = 106;
constexpr int kTextEmptyName = 107;
// What follows the refusal: why the name cannot be one.
constexpr int kWhyEmpty = 1803;
constexpr int kWhyTooLong = 1804;
constexpr int kWhyCharacter = 1805;
constexpr int kWhyDots = 1806;
constexpr int kWhyHidden = 1807;
// A folder name on Linux: at most 255 bytes.
constexpr std::size_t kLongestName = 255;

std::string with_value(std::string text, const std::string& value) {
    const std::size_t at = text.find("%1");
    if (at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}

// Blanks and control characters at either end go: "Line 3 " is "Line 3".
std::string trimmed(const std::string& name) {
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    std::size_t first = 0;
    std::size_t last = name.size();
    while (first < last && blank(name[first]))
        ++first;
    while (last > first && blank(name[last - 1]))
        --last;
    return name.substr(first, last - first);
}

bool is_hidden(const std::string& name) {
    return name.starts_with('.');
}

char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equal_ignoring_ascii_case(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

// Alphabetical ignoring the case of A-Z; names that differ only in case keep
// a fixed order between them.
bool less_ignoring_ascii_case(const std::string& a, const std::string& b) {
    const bool less =
        std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            // As unsigned bytes, so that names in UTF-8 sort after the ASCII ones.
            return static_cast<unsigned char>(ascii_lower(x)) <
                   static_cast<unsigned char>(ascii_lower(y));
        });
    if (less || !equal_ignoring_ascii_case(a, b))
        return less;
    return a < b;
}

}  // namespace

bool is_plain_folder_name(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::optional<Message> create_configuration(Workspace& ws, const std::string& typed) {
    const language::LangTable& t = ws.Lang_Table;
    const std::string name = trimmed(typed);
    const auto refused = [&t](int slot, const std::string& why) {
        return error_message(slot, t.text(slot) + why);
    };
    if (name.empty())
        return refused(kTextEmptyName, t.text(kWhyEmpty));
    if (name == "." || name == "..")
        return refused(kTextCreateFailed, t.text(kWhyDots));
    if (const std::size_t bad = name.find_first_of(std::string("/\0", 2)); bad != std::string::npos)
        return refused(kTextCreateFailed,
                       with_value(t.text(kWhyCharacter), name[bad] == '/' ? "/" : "NUL"));
    if (name.size() > kLongestName)
        return refused(kTextCreateFailed,
                       with_value(t.text(kWhyTooLong), std::to_string(name.size())));
    if (is_hidden(name))
        return refused(kTextCreateFailed, t.text(kWhyHidden));

    const fs::path folder = ws.Projects_Dir / name;
    std::error_code ec;
    // Only a folder counts as taken; a file of that name makes the creation
    // fail below, like any other name the file system cannot hold.
    if (fs::is_directory(folder, ec))
        return error_message(kTextAlreadyExists, t.text(kTextAlreadyExists));
    if (!fs::create_directory(folder, ec) || ec)
        return refused(kTextCreateFailed, ": " + (ec ? ec.message() : std::string("exists")));

    // Its failure shows later, when the images cannot be written.
    fs::create_directory(folder / documents::kBinFolder, ec);

    ws.Project_Name = name;
    ws.Project_Dir = folder;
    Set_Files(ws);
    ws.Active_Device_Type = 0;  // a new configuration has no ParGen.xml
    return std::nullopt;
}

std::vector<std::string> list_configurations(const fs::path& projects_dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(projects_dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code type_ec;
        if (is_hidden(name) || !it->is_directory(type_ec))
            continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end(), less_ignoring_ascii_case);
    return names;
}

std::optional<std::size_t> preselected_configuration(const Workspace& ws,
                                                     const std::vector<std::string>& names) {
    if (names.empty())
        return std::nullopt;
    if (ws.has_project()) {
        const std::string active = ws.Project_Dir.filename().string();
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (equal_ignoring_ascii_case(names[i], active))
                return i;
        }
    }
    return 0;
}

void open_configuration(Workspace& ws, const std::optional<std::string>& chosen) {
    if (chosen) {
        ws.Project_Name = *chosen;
        ws.Project_Dir = ws.Projects_Dir / *chosen;
    } else {
        ws.Project_Name.clear();
        ws.Project_Dir.clear();
    }
    Set_Files(ws);
    CheckHardwareVersion(ws);
}

}  // namespace plexor::workspace
