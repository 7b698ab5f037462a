/*
 * Appends complete EDS sections, a bracketed name, key lines and a closing empty line, to the
 * caller's list, leaving all earlier lines as they are.
 */
#include "eds/eds_sections.h"

#include "eds/eds_text.h"

namespace plexor::eds {

void append_entry(EdsLines& lines, std::string section, const Entry& entry) {
    lines.push_back(std::move(section));
    lines.push_back(key_line("ParameterName", entry.name));
    lines.push_back(key_line("ObjectType", entry.object_type));
    lines.push_back(key_line("DataType", entry.data_type));
    lines.push_back(key_line("AccessType", entry.access));
    // An absent default drops the line; a present but empty string still writes "DefaultValue=".
    if (entry.default_value)
        lines.push_back(key_line("DefaultValue", *entry.default_value));
    lines.push_back(key_line("PDOMapping", entry.pdo_mapping));
    lines.emplace_back();
}

// Writes the head only: the caller must append as many sub-entry sections as `sub_number` says.
void append_record(EdsLines& lines, std::uint16_t index, int sub_number, std::string_view name,
                   std::string_view object_type) {
    lines.push_back(object_section(index));
    lines.push_back(key_line("SubNumber", std::to_string(sub_number)));
    lines.push_back(key_line("ParameterName", name));
    lines.push_back(key_line("ObjectType", object_type));
    lines.emplace_back();
}

}  // namespace plexor::eds
