/*
 * Builds the lines of a DCF from those of an EDS, a node's commissioning data and a set of
 * configured values. `Build_DCF_Lines` first indexes the EDS by section and checks every value
 * against it, preparing one ParameterValue line per section; any failure returns an error with no
 * lines. Only then does a second pass copy the EDS and put the additions in place. Sections are
 * matched by their whole header line, brackets included, in both passes.
 */
#include "eds/dcf_build.h"

#include <map>
#include <vector>

#include "eds/eds_text.h"

namespace plexor::eds {
namespace {

constexpr std::string_view kFileInfo = "[FileInfo]";
constexpr std::string_view kDeviceInfo = "[DeviceInfo]";
constexpr std::string_view kFileNameKey = "FileName=";

// The result must equal the EDS header line exactly, since it is looked up as a key of
// `section_keys` and later compared with the copied lines.
std::string section_of(const ConfiguredValue& value) {
    return value.sub ? sub_section(value.index, *value.sub) : object_section(value.index);
}

std::string object_text(const ConfiguredValue& value) {
    std::string text = "object 0x" + hex_digits(value.index, 4);
    if (value.sub)
        text += " sub-index " + std::to_string(*value.sub);
    return text;
}

DocumentError value_error(const ValueSource& source, std::string text, const std::string& why) {
    DocumentError error;
    error.document = source.document;
    error.row = source.row;
    error.field = source.field;
    error.text = std::move(text);
    std::string where;
    // With field "Address", row 3 and document "Table", `where` reads "Address in row 3 of Table:
    // ". A row of 0 leaves the row out, and an empty field leaves out the whole place.
    if (!source.field.empty()) {
        where = source.field;
        where += source.row > 0 ? " in row " + std::to_string(source.row) + " of " : " of ";
        where += source.document;
        where += ": ";
    }
    error.message = "The DCF file cannot be written: " + where + why;
    return error;
}

// The value's key lines as one object section of the EDS holds them.
struct SectionKeys {
    std::string data_type;
    std::string default_value;
};

// The largest value of an unsigned data type; nothing for any other type,
// which no configured value is written into.
std::optional<std::uint64_t> largest_value(std::string_view data_type) {
    if (data_type == "0x0005")
        return 0xFF;
    if (data_type == "0x0006")
        return 0xFFFF;
    if (data_type == "0x0007")
        return 0xFFFFFFFF;
    return std::nullopt;
}

// Digits of the section's default value ("0x000003E8" has eight), so that
// the configured value reads like the default beside it.
int default_digits(const SectionKeys& keys, std::uint64_t largest) {
    if (keys.default_value.size() > 2 && keys.default_value.starts_with("0x"))
        return static_cast<int>(keys.default_value.size() - 2);
    // Without a hexadecimal default, the type sets the width: two digits per byte.
    return largest == 0xFF ? 2 : largest == 0xFFFF ? 4 : 8;
}

// The '=' must follow the key at once, so a longer key with the same beginning does not match. An
// empty value gives an empty string, not nothing.
std::optional<std::string> key_value(std::string_view line, std::string_view key) {
    if (line.size() > key.size() && line.starts_with(key) && line[key.size()] == '=')
        return std::string(line.substr(key.size() + 1));
    return std::nullopt;
}

// Every section's DataType and DefaultValue, by section name.
std::map<std::string, SectionKeys, std::less<>> section_keys(const EdsLines& eds) {
    std::map<std::string, SectionKeys, std::less<>> out;
    // Points into the map; inserting further sections does not move the elements of a std::map.
    SectionKeys* current = nullptr;
    for (const std::string& line : eds) {
        if (line.starts_with("[")) {
            current = &out[line];
            continue;
        }
        // Lines ahead of the first section header belong to no section.
        if (current == nullptr)
            continue;
        if (auto type = key_value(line, "DataType"))
            current->data_type = std::move(*type);
        else if (auto value = key_value(line, "DefaultValue"))
            current->default_value = std::move(*value);
    }
    return out;
}

void append_commissioning(EdsLines& lines, const DeviceCommissioning& commissioning) {
    lines.emplace_back("[DeviceComissioning]");
    lines.push_back(key_line("NodeID", std::to_string(commissioning.node_id)));
    lines.push_back(key_line("NodeName", dcf_visible_text(commissioning.node_name)));
    lines.push_back(key_line("Baudrate", std::to_string(commissioning.baudrate)));
    lines.emplace_back("NetNumber=1");
    lines.push_back(key_line("NetworkName", dcf_visible_text(commissioning.network_name)));
    lines.emplace_back("CANopenManager=0");
    lines.emplace_back("LSS_SerialNumber=0");
    // Closes the new section, as the caller has already copied the empty line that ended the one
    // before.
    lines.emplace_back();
}

}  // namespace

namespace {

// The bytes of the UTF-8 character that starts at `at`: 1 for ASCII and for
// a byte that starts no well-formed character (a Latin-1 name, say).
std::size_t character_length(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // C0 and C1 start no well-formed character, hence the lower bound C2.
    const std::size_t length = lead >= 0xF0 && lead <= 0xF4  ? 4
                               : lead >= 0xE0                ? 3
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                                                             : 1;
    // A character cut off by the end of the text counts byte by byte.
    if (length == 1 || at + length > text.size())
        return 1;
    for (std::size_t i = 1; i < length; ++i) {
        // Continuation bytes have the form 10xxxxxx. A Latin-1 "é", E9, ahead of "te" asks for
        // three bytes, but 't' is 74, so it counts as one byte and "te" is kept.
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80)
            return 1;
    }
    return length;
}

}  // namespace

// Gives printable ASCII without ';' or outer blanks. Each character outside that becomes one '_',
// however many bytes it has: "Motor é;1" in UTF-8 turns into "Motor __1".
std::string dcf_visible_text(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = character_length(text, at);
        const char c = text[at];
        const auto byte = static_cast<unsigned char>(c);
        out += length > 1 || byte < 0x20 || byte > 0x7E || c == ';' ? '_' : c;
        at += length;
    }
    const std::size_t first = out.find_first_not_of(' ');
    // Empty or blank text still yields a character, so the key is not left without a value.
    if (first == std::string::npos)
        return "_";
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

DcfBuild Build_DCF_Lines(const EdsLines& eds, std::string_view file_name,
                         const DeviceCommissioning& commissioning,
                         std::span<const ConfiguredValue> values) {
    if (commissioning.node_id < 1 || commissioning.node_id > 127) {
        const std::string id = std::to_string(commissioning.node_id);
        return DcfBuild{value_error(commissioning.node_id_source, id,
                                    "the node ID " + id + " is not between 1 and 127"),
                        {}};
    }

    // Each value checked against its section before a line is written.
    const auto sections = section_keys(eds);
    // Keyed by section, so if two values name the same object, the later one is written.
    std::map<std::string, std::string, std::less<>> parameter_lines;
    for (const ConfiguredValue& value : values) {
        const std::string name = section_of(value);
        const auto found = sections.find(name);
        const std::string text = std::to_string(value.value);
        if (found == sections.end()) {
            return DcfBuild{
                value_error(value.source, text, object_text(value) + " is not in the EDS file"),
                {}};
        }
        const std::optional<std::uint64_t> largest = largest_value(found->second.data_type);
        if (!largest) {
            return DcfBuild{
                value_error(value.source, text, object_text(value) + " holds no unsigned number"),
                {}};
        }
        if (value.value > *largest) {
            return DcfBuild{value_error(value.source, text,
                                        text + " is too large for " + object_text(value) +
                                            ", which holds at most " + std::to_string(*largest)),
                            {}};
        }
        // The check above keeps the value within 32 bits, so the cast loses nothing. For 500
        // beside a default of "0x03E8", four digits are asked for.
        parameter_lines[name] =
            key_line("ParameterValue", "0x" + hex_digits(static_cast<std::uint32_t>(value.value),
                                                         default_digits(found->second, *largest)));
    }

    DcfBuild out;
    out.lines.reserve(eds.size() + parameter_lines.size() + 12);
    // A view of a line in `eds`, which stays unchanged throughout the loop.
    std::string_view section;
    for (const std::string& line : eds) {
        if (line.starts_with("[")) {
            // Additions are written only at an empty line, so `eds` must end every section with
            // one, including the last.
            section = line;
        } else if (line.empty()) {
            // The section ends here: its added lines go last.
            if (const auto parameter = parameter_lines.find(section);
                parameter != parameter_lines.end())
                out.lines.push_back(parameter->second);
            out.lines.push_back(line);
            // The commissioning section comes after the empty line, as a section of its own behind
            // [DeviceInfo].
            if (section == kDeviceInfo)
                append_commissioning(out.lines, commissioning);
            // Forgetting the section keeps a second empty line from adding the same lines again.
            section = {};
            continue;
        } else if (section == kFileInfo && line.starts_with(kFileNameKey)) {
            // The new name takes the place of the old, which moves on unchanged to LastEDS.
            out.lines.push_back(key_line("FileName", dcf_visible_text(file_name)));
            out.lines.push_back(key_line("LastEDS", line.substr(kFileNameKey.size())));
            continue;
        }
        out.lines.push_back(line);
    }
    return out;
}

}  // namespace plexor::eds
