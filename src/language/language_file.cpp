// Read_Language_File: overlays the table with the "STRnnnn = text" lines of one
// language file. Lines are handled on code points so that trimming and the
// quoting mark work whatever the file's encoding.

#include <optional>
#include <string>
#include <string_view>

#include "common/atomic_file.h"
#include "common/int_text.h"
#include "language/lang_table.h"
#include "language/text_decoding.h"

namespace plexor::language {
namespace {

constexpr char32_t kQuote = U'\u00B6';  // "¶"

// Removes characters up to U+0020 (blanks, tabs, control characters) at both ends.
std::u32string_view trim(std::u32string_view text) {
    while (!text.empty() && text.front() <= U' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() <= U' ')
        text.remove_suffix(1);
    return text;
}

struct LangLine {
    int slot = 0;
    std::u32string text;
};

// The slot and text of one line, or nothing when the line is to be ignored.
std::optional<LangLine> parse_line(std::u32string_view raw) {
    const std::u32string_view line = trim(raw);
    if (!line.starts_with(U"STR"))
        return std::nullopt;

    const std::size_t equals = line.find(U'=');
    if (equals == std::u32string_view::npos)
        return std::nullopt;
    // The character just before "=" separates number and text and is not part
    // of the number: "STR0123 = x" gives 0123, "STR12=x" gives 1.
    const std::size_t number_end = equals > 3 ? equals - 1 : 3;
    const std::u32string_view number_text = trim(line.substr(3, number_end - 3));
    if (number_text.empty())
        return std::nullopt;
    const std::optional<std::int32_t> slot = parse_int_text(to_utf8(number_text));
    if (!slot || *slot < 0 || *slot >= Lang_Table_Size)
        return std::nullopt;

    std::u32string_view text = trim(line.substr(equals + 1));
    if (text.empty())
        return std::nullopt;
    if (const std::size_t comment = text.find(U"/#/"); comment != std::u32string_view::npos) {
        text = trim(text.substr(0, comment));
        if (text.empty())
            return std::nullopt;
    }
    // A text between quoting marks keeps its leading and trailing blanks and
    // may end up empty. A mark anywhere ends the text.
    if (text.front() == kQuote)
        text.remove_prefix(1);
    if (const std::size_t close = text.find(kQuote); close != std::u32string_view::npos) {
        text = text.substr(0, close);
    }
    return LangLine{*slot, std::u32string(text)};
}

}  // namespace

bool Read_Language_File(LangTable& table, const std::filesystem::path& path,
                        std::vector<std::string>* refused) {
    const ReadResult file = read_whole_file(path);
    if (!file.ok)
        return false;

    const std::u32string content = decode_language_bytes(file.bytes);
    const std::u32string_view content_view = content;
    std::size_t start = 0;
    while (start < content_view.size()) {
        const std::size_t end = content_view.find_first_of(U"\r\n", start);
        const std::size_t stop = end == std::u32string_view::npos ? content_view.size() : end;
        if (const auto line = parse_line(content_view.substr(start, stop - start))) {
            std::string text = to_utf8(line->text);
            if (text.size() <= kLongestLanguageText) {
                table.replace(line->slot, std::move(text));
            } else if (refused != nullptr) {
                refused->push_back(path.string() + ": slot " + std::to_string(line->slot) + ", " +
                                   std::to_string(text.size()) + " bytes");
            }
        }
        if (end == std::u32string_view::npos)
            break;
        // CR LF is one line break; an empty line between would be ignored anyway.
        start = end + 1;
    }
    return true;
}

}  // namespace plexor::language
