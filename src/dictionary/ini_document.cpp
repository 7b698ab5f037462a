#include "dictionary/ini_document.h"

#include <ini.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "dictionary/numbers.h"

namespace plexor::dictionary {
namespace {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The parser's line buffer is fixed; a longer line is cut to this and said so.
constexpr std::size_t kLongestLine = 190;

struct Parse {
    std::string_view text;
    std::size_t at = 0;
    std::string file;
    int line = 0;         // of the line last handed to the parser
    std::string current;  // that line as the file holds it
    IniDocument document;
    std::map<std::string, std::size_t> section_at;  // lower-case name -> position
    std::string last_section;                       // as the parser last named it
    std::size_t section = 0;                        // position of the section the keys go to
    bool in_section = false;
    std::optional<DictionaryError> error;

    void refuse(std::string reason) {
        if (!error || error->line > line)
            error = DictionaryError{file, line, std::move(reason)};
    }
    void warn(std::string text) {
        document.warnings.push_back(DictionaryWarning{file, line, std::move(text)});
    }

    // A section line met by the reader: kept here, so that a section without
    // keys (which the parser reports to nobody) is known too.
    void open_section(std::string_view line_text) {
        const auto close = line_text.find(']');
        if (close == std::string_view::npos)
            return;  // the parser refuses it
        const std::string name(trimmed(line_text.substr(1, close - 1)));
        const std::string key = ascii_lower(name);
        if (const auto found = section_at.find(key); found != section_at.end()) {
            warn("section [" + name +
                 "] appears a second time; its keys are merged into the "
                 "first one's");
            section = found->second;
        } else {
            section = document.sections.size();
            section_at.emplace(key, section);
            document.sections.push_back(IniSection{name, line, {}});
        }
        in_section = true;
    }
};

char* next_line(char* buffer, int size, void* stream) {
    auto& parse = *static_cast<Parse*>(stream);
    if (parse.at >= parse.text.size())
        return nullptr;
    const std::string_view rest = parse.text.substr(parse.at);
    const auto end = rest.find('\n');
    const std::string_view whole = end == std::string_view::npos ? rest : rest.substr(0, end);
    parse.at += whole.size() + (end == std::string_view::npos ? 0 : 1);
    ++parse.line;
    parse.current = std::string(whole);

    std::string_view given = whole;
    const std::size_t room =
        std::min<std::size_t>(kLongestLine, static_cast<std::size_t>(size) - 2);
    if (given.size() > room) {
        parse.warn("the line is longer than " + std::to_string(room) +
                   " characters; only its first " + std::to_string(room) + " are read");
        given = given.substr(0, room);
    }
    std::memcpy(buffer, given.data(), given.size());
    buffer[given.size()] = '\n';
    buffer[given.size() + 1] = '\0';

    const std::string_view content = trimmed(whole);
    if (content.starts_with('['))
        parse.open_section(content);
    return buffer;
}

int on_key(void* user, const char* section, const char* name, const char* value) {
    auto& parse = *static_cast<Parse*>(user);
    // The parser also takes "name: value"; a CANopen file has no such line.
    const std::string_view raw = parse.current;
    const auto separator = raw.find_first_of("=:");
    if (separator == std::string_view::npos || raw[separator] != '=') {
        parse.refuse("the line is neither a section, a key=value line nor a comment");
        return 1;
    }
    if (!parse.in_section) {
        parse.warn("the key " + std::string(name) + " stands before any section and is left out");
        return 1;
    }
    (void)section;
    IniSection& target = parse.document.sections[parse.section];
    const std::string key = ascii_lower(name);
    const auto found = std::find_if(target.keys.begin(), target.keys.end(),
                                    [&key](const IniKey& k) { return k.name == key; });
    if (found != target.keys.end()) {
        parse.warn("the key " + std::string(name) + " appears a second time in [" + target.name +
                   "]; the later value is read");
        found->value = value;
        found->line = parse.line;
    } else {
        target.keys.push_back(IniKey{key, value, parse.line});
    }
    return 1;
}

// Why the parser refused the line: said for the user from the line itself.
std::string syntax_reason(std::string_view line) {
    const std::string_view content = trimmed(line);
    if (content.starts_with('['))
        return "the section name has no closing ]";
    return "the line is neither a section, a key=value line nor a comment";
}

// The line `number` of `text`, counted from 1.
std::string_view line_of(std::string_view text, int number) {
    std::size_t at = 0;
    for (int i = 1; i < number; ++i) {
        const auto end = text.find('\n', at);
        if (end == std::string_view::npos)
            return {};
        at = end + 1;
    }
    const auto end = text.find('\n', at);
    return text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
}

}  // namespace

const IniKey* IniSection::find(std::string_view lower_name) const {
    const auto found = std::find_if(keys.begin(), keys.end(), [lower_name](const IniKey& key) {
        return key.name == lower_name;
    });
    return found == keys.end() ? nullptr : &*found;
}

IniRead read_ini(std::string_view text, const std::string& file) {
    // The library's options for every parse: a CANopen file has no value
    // that goes on over the next line, and an indented key is a key.
    ini_allow_multiline = false;
    ini_allow_inline_comments = true;
    ini_allow_no_value = false;
    ini_stop_on_first_error = false;

    // The parser reads lines as C strings, and a CANopen file is text.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
        const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + nul, '\n'));
        return IniRead{
            std::nullopt,
            DictionaryError{file, line, "the line holds a NUL byte: this is no text file"}};
    }

    Parse parse;
    parse.text = text;
    parse.file = file;
    const int first_error = ini_parse_stream(next_line, &parse, on_key, &parse);
    if (first_error > 0 && (!parse.error || parse.error->line > first_error)) {
        parse.error = DictionaryError{file, first_error, syntax_reason(line_of(text, first_error))};
    }
    if (parse.error)
        return IniRead{std::nullopt, std::move(parse.error)};
    return IniRead{std::move(parse.document), std::nullopt};
}

}  // namespace plexor::dictionary
