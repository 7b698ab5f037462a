/*
 * Appends the object sections of an EDS file to a shared list of lines: a fixed set of objects,
 * then three kinds of object for a PDO. Each writer puts down a record head first and its numbered
 * sub-entries after it, so the order of the calls is the order of the text. The mapping and data
 * writers take the object index and the entry count from the same helpers, which is what keeps
 * each mapping value pointing at a sub-entry that exists. Nothing is kept between calls besides
 * the lines.
 */
#include "eds/eds_objects.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "eds/eds_sections.h"
#include "eds/eds_text.h"

namespace plexor::eds {
namespace {

// An object without sub-entries, paired with the index that names its section.
struct FixedObject {
    std::uint16_t index;
    Entry entry;
};

// A sub-entry of an object whose index the caller supplies.
struct FixedSub {
    std::uint8_t sub;
    Entry entry;
};

std::string direction_word(PdoDirection direction) {
    return direction == PdoDirection::Receive ? "Receive" : "Transmit";
}

// "Receive PDO Mapping Parameter" for receive PDO 0, otherwise the kind
// followed by the PDO number.
std::string pdo_parameter_name(PdoDirection direction, int k, std::string_view kind) {
    std::string name = direction_word(direction) + " PDO " + std::string(kind) + " Parameter";
    // Receive PDO 0 alone goes without a number: transmit PDO 0 ends in "Parameter 1" and receive
    // PDO 1 in "Parameter 2", as k is zero-based and the name is not.
    if (direction == PdoDirection::Transmit || k > 0)
        name += " " + std::to_string(k + 1);
    return name;
}

// Both PDO writers take their count from here, so the mapping and the data object can't disagree
// on the number of sub-entries.
int entry_count(const PDO_Entry& pdo) {
    return pdo_entry_count(pdo.Dimension);
}

}  // namespace

// A dimension of 12 gives 8, and 0 gives 0, which leaves an object with sub-entry 0 alone. The
// explicit int is needed because the two arguments differ in type.
int pdo_entry_count(std::uint8_t dimension) {
    return std::min<int>(dimension, kMaxPdoEntries);
}

// The COB-ID has 16 bits and so can't reach bit 30: 0x0181 becomes 0x40000181 for a transmit PDO
// and stays 0x00000181 for a receive one.
std::uint32_t pdo_cob_id_value(PdoDirection direction, std::uint16_t cob_id) {
    return direction == PdoDirection::Transmit ? 0x40000000U | cob_id : cob_id;
}

// Transmit PDO k = 2, byte j = 3, device type 0: the object index is 0x6000 + 0x50 + 2 = 0x6052,
// and the value is 0x60520308. j has to stay below 256, or it would run into the index bits.
std::uint32_t pdo_mapping_value(PdoDirection direction, int k, int j, std::int32_t device_type) {
    // Object index, sub-index, bit length.
    return static_cast<std::uint32_t>(data_object_index(direction, k, device_type)) << 16 |
           static_cast<std::uint32_t>(j) << 8 | 8U;
}

void write_fixed_objects(EdsLines& lines) {
    const std::array<FixedObject, 6> single{{
        {0x1000, {"Device Type", "0x07", "0x0007", "const", "0x00020191", "0"}},
        {0x1001, {"Error Register", "0x07", "0x0005", "ro", "0x00", "0"}},
        {0x1005, {"COB-ID SYNC", "0x07", "0x0007", "rw", "0x80000080", "0"}},
        {0x1006, {"Communication Cycle Period", "0x07", "0x0007", "rw", "0x00000000", "0"}},
        {0x1008, {"Manufacturer Device Name", "0x07", "0x0009", "const", "s1", "0"}},
        {0x1017, {"Producer Heartbeat Time", "0x07", "0x0006", "rw", "0x000003E8", "0"}},
    }};
    // Written in the order of the array, so a new object belongs at its place by index.
    for (const FixedObject& object : single)
        append_entry(lines, object_section(object.index), object.entry);

    // An entry with std::nullopt gets no DefaultValue line at all, which differs from a default of
    // zero.
    const std::array<FixedSub, 5> identity{{
        {0, {"number of entries", "0x07", "0x0005", "ro", "0x4", "0"}},
        {1, {"Vendor Id", "0x07", "0x0007", "ro", std::nullopt, "0"}},
        {2, {"Product Code", "0x07", "0x0007", "ro", std::nullopt, "0"}},
        {3, {"Revision number", "0x07", "0x0007", "ro", std::nullopt, "0"}},
        {4, {"Serial number", "0x07", "0x0007", "ro", std::nullopt, "0"}},
    }};
    // The record's SubNumber counts sub-entry 0 as well, so it is 5 here, while sub-entry 0 itself
    // holds the highest sub-index, 0x4. A sub-entry added to the array changes the first by
    // itself; the second is literal text and must be changed by hand.
    append_record(lines, 0x1018, static_cast<int>(identity.size()), "Identity Object", "0x09");
    for (const FixedSub& sub : identity)
        append_entry(lines, sub_section(0x1018, sub.sub), sub.entry);

    const std::array<FixedSub, 4> client{{
        {0, {"Number of Entries", "0x07", "0x0005", "ro", "0x03", "0"}},
        {1, {"COB-ID Client -> Server", "0x07", "0x0007", "rw", std::nullopt, "0"}},
        {2, {"COB-ID Server -> Client", "0x07", "0x0007", "rw", std::nullopt, "0"}},
        {3, {"Node ID of the SDO Server", "0x07", "0x0005", "rw", std::nullopt, "0"}},
    }};
    // Again 4 sections with a highest sub-index of 0x03.
    append_record(lines, 0x1280, static_cast<int>(client.size()), "Client SDO Parameter 1", "0x09");
    for (const FixedSub& sub : client)
        append_entry(lines, sub_section(0x1280, sub.sub), sub.entry);
}

void write_pdo_communication(EdsLines& lines, PdoDirection direction, int k, const PDO_Entry& pdo) {
    const std::uint16_t index = pdo_communication_index(direction, k);
    const std::string cob_id = "0x" + hex_digits(pdo_cob_id_value(direction, pdo.COB_ID), 8);

    // The 4 stands for the sub-entries 0 to 3 appended below and must follow any change to them.
    append_record(lines, index, 4, pdo_parameter_name(direction, k, "Communication"), "0x09");
    append_entry(lines, sub_section(index, 0),
                 {"Number of Entries", "0x07", "0x0005", "ro", "0x03", "0"});
    append_entry(lines, sub_section(index, 1), {"COB-ID", "0x07", "0x0007", "rw", cob_id, "0"});
    append_entry(lines, sub_section(index, 2),
                 {"Transmission Type", "0x07", "0x0005", "rw",
                  "0x" + hex_digits(kPdoTransmissionType), "0"});
    append_entry(lines, sub_section(index, 3),
                 {"Inhibit Time", "0x07", "0x0006", "rw", "0x0", "0"});
}

void write_pdo_mapping(EdsLines& lines, PdoDirection direction, int k, const PDO_Entry& pdo,
                       std::int32_t device_type) {
    const std::uint16_t index = pdo_mapping_index(direction, k);
    const int entries = entry_count(pdo);

    // One more than the mapped bytes, for sub-entry 0: a PDO of 8 bytes gives SubNumber 9.
    append_record(lines, index, entries + 1, pdo_parameter_name(direction, k, "Mapping"), "0x09");
    // Decimal digits serve as hexadecimal here only because the count is at most 8; a limit above
    // 9 would need hex_digits.
    append_entry(
        lines, sub_section(index, 0),
        {"Number of Entries", "0x07", "0x0005", "ro", "0x0" + std::to_string(entries), "0"});
    // Starts at 1, since sub-entry 0 holds the count. Entry j maps sub-entry j of the data object,
    // so both loops must number alike.
    for (int j = 1; j <= entries; ++j) {
        const std::string value =
            "0x" + hex_digits(pdo_mapping_value(direction, k, j, device_type), 8);
        append_entry(lines, sub_section(index, static_cast<std::uint8_t>(j)),
                     {"Mapping Entry " + std::to_string(j), "0x07", "0x0007", "ro", value, "0"});
    }
}

void write_pdo_data_object(EdsLines& lines, PdoDirection direction, int k, const PDO_Entry& pdo,
                           std::int32_t device_type) {
    const bool receive = direction == PdoDirection::Receive;
    // The index pdo_mapping_value puts in its upper 16 bits. Receive PDOs use offsets 0x00 to 0x0F
    // and transmit PDOs 0x50 to 0x5F, so the two directions never share an object.
    const std::uint16_t index = data_object_index(direction, k, device_type);
    const int entries = entry_count(pdo);
    const std::string prefix = Sub_Name_Prefix(direction, k);
    // The first two receive PDOs' entry counts are read-only.
    const std::string_view count_access = receive && k < 2 ? "ro" : "rw";

    append_record(lines, index, entries + 1, (receive ? "RPDO" : "TPDO") + std::to_string(k + 1),
                  "0x08");
    append_entry(
        lines, sub_section(index, 0),
        {"Number of Entries", "0x07", "0x0005", count_access, "0x" + std::to_string(entries), "0"});
    // These sub-entries are what the PDOs map, so they carry PDOMapping 1, unlike the count above
    // them.
    for (int j = 1; j <= entries; ++j) {
        append_entry(
            lines, sub_section(index, static_cast<std::uint8_t>(j)),
            {prefix + std::to_string(j), "0x07", "0x0005", receive ? "rww" : "rwr", "0x0", "1"});
    }
}

void Write_PDO_Data_Objects(EdsLines& lines, const PdoTables& tables, std::int32_t device_type) {
    // written() stops at 16, the size of both the entries array and the prefix lists, however many
    // rows the document has. A count of zero or less writes nothing.
    for (int k = 0; k < tables.rx.written(); ++k)
        write_pdo_data_object(lines, PdoDirection::Receive, k, tables.rx.entries[k], device_type);
    for (int k = 0; k < tables.tx.written(); ++k)
        write_pdo_data_object(lines, PdoDirection::Transmit, k, tables.tx.entries[k], device_type);
}

std::string Sub_Name_Prefix(PdoDirection direction, int k) {
    // The position is the PDO number, and "i" comes after "k": byte 3 of receive PDO 8 is "k3", of
    // receive PDO 9 "i3". No prefix occurs twice across the two lists, which keeps the entry names
    // distinct.
    static constexpr std::array<std::string_view, kPdoTableSize> kReceive{
        "b", "c", "d", "e", "f", "g", "h", "j", "k", "i", "aa", "ab", "ac", "ad", "ae", "af"};
    static constexpr std::array<std::string_view, kPdoTableSize> kTransmit{
        "l", "m", "n", "o", "p", "q", "r", "s", "t", "u", "ca", "cb", "cc", "cd", "ce", "cf"};
    const auto& names = direction == PdoDirection::Receive ? kReceive : kTransmit;
    // at() throws std::out_of_range for a k outside 0 to 15; a negative k turns into a huge index
    // and throws too.
    return std::string(names.at(static_cast<std::size_t>(k)));
}

}  // namespace plexor::eds
