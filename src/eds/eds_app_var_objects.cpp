/*
 * Writes the EDS sections of the application variables, one record per index followed by its
 * sub-index sections. Each index's sub-entries are first sorted and freed of duplicates, and the
 * record's entry count and the value of a generated sub-index 0 rely on that order. The variable's
 * size in bytes selects its data type, limits and default together.
 */
#include <algorithm>
#include <string_view>
#include <vector>

#include "eds/eds_objects.h"
#include "eds/eds_sections.h"
#include "eds/eds_text.h"

namespace plexor::eds {
namespace {

struct QuantityType {
    std::string_view data_type;
    std::string_view low;
    std::string_view high;
    std::string_view default_value;
};

// Maps a size in bytes to an unsigned type with its full range: 1 gives 8 bits, 2 gives 16 bits,
// and every other size, 0 and 3 included, falls through to 32 bits.
QuantityType quantity_type(std::uint8_t quantity) {
    if (quantity == 1)
        return {"0x0005", "0x00", "0xFF", "0x00"};
    if (quantity == 2)
        return {"0x0006", "0x0000", "0xFFFF", "0x0000"};
    return {"0x0007", "0x00000000", "0xFFFFFFFF", "0x00000000"};
}

// The sub-entries to write: sorted, and a sub-index repeated by later rows
// written once, from its first row (the device keeps the first occurrence;
// a repeated section would make the file unreadable to every EDS parser).
std::vector<SDO_Sub_Type> distinct_subs(std::vector<SDO_Sub_Type> subs) {
    // The sort has to be stable, since it is what keeps the first row ahead of later ones with the
    // same sub-index. Rows with sub-indexes 3 (2 bytes), 1 and 3 (4 bytes) end as 1 and 3 (2
    // bytes).
    std::stable_sort(subs.begin(), subs.end(),
                     [](const SDO_Sub_Type& a, const SDO_Sub_Type& b) { return a.Sub < b.Sub; });
    std::vector<SDO_Sub_Type> out;
    for (const SDO_Sub_Type& sub : subs) {
        // Equal sub-indexes are neighbours after the sort, so comparing with the last kept entry
        // is enough.
        if (out.empty() || out.back().Sub != sub.Sub)
            out.push_back(sub);
    }
    return out;
}

void append_app_var_sub(EdsLines& lines, std::uint16_t index, const SDO_Sub_Type& sub) {
    const QuantityType type = quantity_type(sub.Quantity);
    lines.push_back(sub_section(index, sub.Sub));
    lines.push_back(key_line("ParameterName", "Application Variable"));
    lines.push_back(key_line("ObjectType", "0x7"));
    lines.push_back(key_line("DataType", type.data_type));
    lines.push_back(key_line("LowLimit", type.low));
    lines.push_back(key_line("HighLimit", type.high));
    lines.push_back(key_line("DefaultValue", type.default_value));
    lines.push_back(key_line("AccessType", sub.Readonly ? "ro" : "rw"));
    lines.push_back(key_line("PDOMapping", "0"));
    lines.emplace_back();
}

}  // namespace

void Write_App_Var_Objects(EdsLines& lines, const AppVars& app_vars) {
    for (const SDO_Index& entry : app_vars) {
        const std::vector<SDO_Sub_Type> subs = distinct_subs(entry.Sub_Indexs);
        // write_object_lists leaves out an index without sub-entries as well; the two conditions
        // must stay alike, or the list and the sections would disagree.
        if (subs.empty())
            continue;
        // The list is sorted, so sub-index 0 can only be at the front. Without it one is generated
        // and counted: sub-indexes 1, 2 and 5 give a sub_number of 4 and a sub-index 0 of 0x05,
        // the highest sub-index rather than the count. A sub-index 0 from the document is written
        // by the loop below like any other variable.
        const bool generated_sub0 = subs.front().Sub != 0;
        const int sub_number = static_cast<int>(subs.size()) + (generated_sub0 ? 1 : 0);

        append_record(lines, entry.Index, sub_number, "App Vars", "0x9");
        if (generated_sub0) {
            append_entry(lines, sub_section(entry.Index, 0),
                         {"Largest Sub-Index supported", "0x7", "0x0005", "ro",
                          "0x" + hex_digits(subs.back().Sub, 2), "0"});
        }
        for (const SDO_Sub_Type& sub : subs)
            append_app_var_sub(lines, entry.Index, sub);
    }
}

}  // namespace plexor::eds
