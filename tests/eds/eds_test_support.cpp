/*
 * Reads EDS text back into sections and checks that the sections agree with one another, and
 * supplies input rows and fixture text for the tests. parse_eds splits the text into lines and
 * collects what it cannot place as format problems instead of stopping. structural_problems starts
 * from those, adds repeated sections, and then runs three checks over the same parsed file: object
 * lists, sub-entry counts and PDO mappings. Each check appends to one shared list, so a single run
 * shows several faults at once. The checks find sections by their bracketed name, so the names
 * built here must match the spelling in the file exactly.
 */
#include "eds_test_support.h"

#include <filesystem>
#include <set>
#include <sstream>

#include "support/files.h"

namespace plexor::eds::test {
namespace {

// "1A00" from "[1A00]" or "[1A00sub3]"; nothing for a header section.
std::optional<std::uint32_t> section_index(std::string_view name) {
    // "[1A00]" is the shortest name that counts. The length test must come first, because the
    // size() - 6 below would wrap around for a shorter name.
    if (name.size() < 6 || name.front() != '[' || name.back() != ']')
        return std::nullopt;
    const std::string digits(name.substr(1, 4));
    // Only upper-case digits pass, so "[FileInfo]" drops out at its "i", and std::stoul below gets
    // nothing it could reject.
    if (digits.find_first_not_of("0123456789ABCDEF") != std::string::npos)
        return std::nullopt;
    // What stands between the four digits and the closing bracket: "sub3" for "[1A00sub3]", empty
    // for "[1A00]".
    const std::string_view rest = name.substr(5, name.size() - 6);
    if (!rest.empty() && !rest.starts_with("sub"))
        return std::nullopt;
    return static_cast<std::uint32_t>(std::stoul(digits, nullptr, 16));
}

// Meaningful only together with section_index, since it would accept a header section that
// happened to contain "sub".
bool is_sub_section(std::string_view name) {
    return name.find("sub") != std::string_view::npos;
}

std::string object_name(std::uint32_t index) {
    std::ostringstream s;
    s << '[' << std::uppercase << std::hex;
    // The width applies only to the next formatted output, so it is set after the bracket and pads
    // the index alone: 5 becomes "[0005]".
    s.width(4);
    s.fill('0');
    s << index << ']';
    return s.str();
}

std::string sub_name(std::uint32_t index, std::uint32_t sub) {
    std::ostringstream s;
    // The first five characters are the bracket and the index without the closing bracket. The
    // subindex is upper-case hex without padding, so 10 under 0x1A00 gives "[1A00subA]".
    s << object_name(index).substr(0, 5) << "sub" << std::uppercase << std::hex << sub << ']';
    return s.str();
}

int data_type_bits(std::string_view data_type) {
    if (data_type == "0x0001")
        return 1;
    if (data_type == "0x0002" || data_type == "0x0005")
        return 8;
    if (data_type == "0x0003" || data_type == "0x0006")
        return 16;
    if (data_type == "0x0004" || data_type == "0x0007")
        return 32;
    // No length in a mapping entry can equal -1, as it is masked to 0 to 255, so an unknown type
    // is reported as a wrong size.
    return -1;
}

void check_lists(const EdsFile& file, std::vector<std::string>& problems) {
    // Counts across all three lists, so an object named in two different lists is caught as well
    // as one named twice in the same list.
    std::map<std::string, int> listed;
    for (const char* list : {"[MandatoryObjects]", "[OptionalObjects]", "[ManufacturerObjects]"}) {
        const IniSection* section = file.find(list);
        if (section == nullptr) {
            problems.push_back(std::string(list) + " is missing");
            continue;
        }
        const std::optional<std::string> count = file.value(list, "SupportedObjects");
        const int n = count ? std::stoi(*count) : -1;
        // The section also holds the SupportedObjects key itself, hence n + 1: one listed object
        // means two keys.
        if (static_cast<int>(section->keys.size()) != n + 1)
            problems.push_back(std::string(list) + ": SupportedObjects does not match its entries");
        for (int i = 1; i <= n; ++i) {
            const std::optional<std::string> entry = file.value(list, std::to_string(i));
            if (!entry || entry->size() != 6 || !entry->starts_with("0x")) {
                problems.push_back(std::string(list) + ": entry " + std::to_string(i) + " is bad");
                continue;
            }
            // Rebuilding the name from the number gives it the spelling of the section headers, so
            // 0x1a00 and 0x1A00 count as the same object.
            ++listed[object_name(std::stoul(entry->substr(2), nullptr, 16))];
        }
    }
    // Being a set, it holds a repeated section once. The repetition itself is reported in
    // structural_problems.
    std::set<std::string> objects;
    for (const IniSection& section : file.sections) {
        if (section_index(section.name) && !is_sub_section(section.name))
            objects.insert(section.name);
    }
    for (const auto& [name, times] : listed) {
        if (times != 1)
            problems.push_back(name + " is listed " + std::to_string(times) + " times");
        if (!objects.contains(name))
            problems.push_back(name + " is listed but has no section");
    }
    for (const std::string& name : objects) {
        if (!listed.contains(name))
            problems.push_back(name + " has a section but is not listed");
    }
}

void check_sub_numbers(const EdsFile& file, std::vector<std::string>& problems) {
    const auto& sections = file.sections;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const std::optional<std::uint32_t> index = section_index(sections[i].name);
        if (!index)
            continue;
        if (is_sub_section(sections[i].name)) {
            // A sub-entry must directly follow its object or a sibling.
            const std::optional<std::uint32_t> before =
                i > 0 ? section_index(sections[i - 1].name) : std::nullopt;
            if (before != index)
                problems.push_back(sections[i].name + " does not follow its object");
            continue;
        }
        std::size_t following = 0;
        // Counts the unbroken run of sub-entries with the same index. The outer loop still visits
        // each of them afterwards to check its predecessor.
        while (i + 1 + following < sections.size() &&
               is_sub_section(sections[i + 1 + following].name) &&
               section_index(sections[i + 1 + following].name) == index)
            ++following;
        const std::optional<std::string> sub_number = file.value(sections[i].name, "SubNumber");
        // A missing SubNumber counts as 0, so an object without sub-entries may leave the key out.
        const std::size_t expected = sub_number ? std::stoul(*sub_number) : 0;
        if (expected != following) {
            problems.push_back(sections[i].name + ": SubNumber " + std::to_string(expected) +
                               " but " + std::to_string(following) + " sub-entries follow");
        }
    }
}

void check_mappings(const EdsFile& file, std::vector<std::string>& problems) {
    for (const IniSection& section : file.sections) {
        const std::optional<std::uint32_t> index = section_index(section.name);
        if (!index || is_sub_section(section.name))
            continue;
        // 0x1600 to 0x17FF hold the receive mappings and 0x1A00 to 0x1BFF the transmit mappings.
        const bool mapping =
            (*index >= 0x1600 && *index < 0x1800) || (*index >= 0x1A00 && *index < 0x1C00);
        if (!mapping)
            continue;
        const std::optional<std::string> count = file.value(sub_name(*index, 0), "DefaultValue");
        // The count is hexadecimal and its first two characters, the 0x, are skipped. A missing
        // sub0 gives 0, and SubNumber must then be 1.
        const std::uint32_t n = count ? std::stoul(count->substr(2), nullptr, 16) : 0;
        const std::optional<std::string> sub_number = file.value(section.name, "SubNumber");
        if (!sub_number || std::stoul(*sub_number) != n + 1)
            problems.push_back(section.name + ": number of entries does not match SubNumber");
        for (std::uint32_t j = 1; j <= n; ++j) {
            const std::string entry_name = sub_name(*index, j);
            const std::optional<std::string> value = file.value(entry_name, "DefaultValue");
            // Ten characters are 0x and eight digits, the full 32 bits of a mapping entry.
            if (!value || value->size() != 10) {
                problems.push_back(entry_name + ": no mapping value");
                continue;
            }
            const std::uint32_t mapped = std::stoul(value->substr(2), nullptr, 16);
            // The upper 16 bits are the index and the next 8 the subindex: 0x60040208 leads to
            // [6004sub2], and the remaining 0x08 is the length in bits.
            const std::string target = sub_name(mapped >> 16, (mapped >> 8) & 0xFF);
            if (file.find(target) == nullptr) {
                problems.push_back(entry_name + " maps " + target + ", which does not exist");
                // Without a target the two checks below would only add messages that follow from
                // this one.
                continue;
            }
            // A missing PDOMapping key also differs from "1", so it counts as not mappable.
            if (file.value(target, "PDOMapping") != "1")
                problems.push_back(entry_name + " maps " + target + ", which cannot be mapped");
            const std::optional<std::string> type = file.value(target, "DataType");
            if (!type || data_type_bits(*type) != static_cast<int>(mapped & 0xFF))
                problems.push_back(entry_name + " maps " + target + " with the wrong size");
        }
    }
}

}  // namespace

// The name includes its brackets, and the first match wins if a section is repeated. The pointer
// refers into sections, so it lasts only as long as the file object and until that vector changes.
const IniSection* EdsFile::find(std::string_view name) const {
    for (const IniSection& section : sections) {
        if (section.name == name)
            return &section;
    }
    return nullptr;
}

// A missing section and a missing key both give nothing, while a key with no text after the equals
// sign gives an empty string.
std::optional<std::string> EdsFile::value(std::string_view section, std::string_view key) const {
    const IniSection* found = find(section);
    if (found == nullptr)
        return std::nullopt;
    for (const KeyValue& line : found->keys) {
        if (line.key == key)
            return line.value;
    }
    return std::nullopt;
}

std::vector<KeyValue> EdsFile::keys(std::string_view section) const {
    const IniSection* found = find(section);
    return found == nullptr ? std::vector<KeyValue>{} : found->keys;
}

// googletest finds this through argument-dependent lookup, so it has to stay in the namespace of
// KeyValue and keep this signature.
void PrintTo(const KeyValue& line, std::ostream* out) {
    *out << line.key << '=' << line.value;
}

std::vector<std::string> EdsFile::section_names() const {
    std::vector<std::string> names;
    for (const IniSection& section : sections)
        names.push_back(section.name);
    return names;
}

EdsFile parse_eds(const EdsLines& lines) {
    std::string text;
    // The last line gets its CR LF too, since the reader reports a final line without one.
    for (const std::string& line : lines)
        text += line + "\r\n";
    return parse_eds(text);
}

EdsFile parse_eds(std::string_view text) {
    EdsFile file;
    std::size_t line_number = 0;
    while (!text.empty()) {
        ++line_number;
        const std::size_t end = text.find("\r\n");
        const std::string_view line = text.substr(0, end);
        // Without a CR LF the rest of the text was taken as the line, so emptying the view ends
        // the loop.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 2);
        const std::string where = "line " + std::to_string(line_number);
        if (end == std::string_view::npos)
            file.format_problems.push_back(where + ": no CR LF");
        for (const char c : line) {
            // A CR or LF that is not part of a pair stays inside the line and is caught here. The
            // cast matters where char is signed, because bytes from 0x80 up would be negative and
            // pass the comparison.
            if (c == '\n' || c == '\r' || static_cast<unsigned char>(c) > 0x7E) {
                file.format_problems.push_back(where + ": not printable ASCII");
                // One report per line is enough, and the line is still parsed afterwards.
                break;
            }
        }
        if (line.empty())
            continue;
        if (line.front() == '[') {
            file.sections.push_back(IniSection{std::string(line), {}});
            continue;
        }
        // The split is at the first equals sign, so a value may contain further ones. A key line
        // before any section has nowhere to go and is reported.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || file.sections.empty()) {
            file.format_problems.push_back(where + ": not a key line");
            continue;
        }
        file.sections.back().keys.push_back(
            KeyValue{std::string(line.substr(0, equals)), std::string(line.substr(equals + 1))});
    }
    return file;
}

std::vector<std::string> structural_problems(const EdsFile& file) {
    std::vector<std::string> problems = file.format_problems;
    std::set<std::string> seen;
    for (const IniSection& section : file.sections) {
        // insert reports false for a name already seen, so each further occurrence adds one
        // problem.
        if (!seen.insert(section.name).second)
            problems.push_back(section.name + " is repeated");
    }
    check_lists(file, problems);
    check_sub_numbers(file, problems);
    check_mappings(file, problems);
    return problems;
}

// COB-IDs are written in hex with 0x and count up from the first one, while the dimension is
// decimal and the same in each row.
std::vector<test_support::Attributes> pdo_rows(std::string_view cob_key,
                                               std::string_view dimension_key, int count,
                                               int dimension, int first_cob_id) {
    std::vector<test_support::Attributes> rows;
    for (int i = 0; i < count; ++i) {
        std::ostringstream cob;
        cob << "0x" << std::hex << (first_cob_id + i);
        rows.push_back({{std::string(cob_key), cob.str()},
                        {std::string(dimension_key), std::to_string(dimension)}});
    }
    return rows;
}

// Only index, subindex and size vary. They are passed as text so that a test can choose the
// notation, such as $2001 or 8193.
test_support::Attributes sdo_server_row(std::string_view index, std::string_view sub,
                                        std::string_view n_byte) {
    return {{"Address", "0"},
            {"HiWord", "1"},
            {"LoWord", "2"},
            {"R_W", "ReadWrite"},
            {"Index", std::string(index)},
            {"SubIndex", std::string(sub)},
            {"nByte", std::string(n_byte)},
            {"Mnemonic", ""}};
}

std::string golden(const char* name) {
    const std::string lf =
        test_support::read_file(std::filesystem::path(PLEXOR_TEST_DATA_DIR) / name);
    std::string crlf;
    // A CR goes in front of each LF, so the fixture must not contain CR LF already, or its lines
    // would end in CR CR LF.
    for (const char c : lf) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    return crlf;
}

}  // namespace plexor::eds::test
