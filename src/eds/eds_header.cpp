/*
 * Writes the opening sections of the EDS file and the lists that name its objects. The optional
 * list is computed from the number of written PDOs and the device type, and
 * standard_object_indexes returns the same indexes the mandatory and optional lists print. An
 * object section added elsewhere needs its index here too, or the lists no longer cover the file.
 */
#include "eds/eds_header.h"

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "eds/eds_text.h"
#include "eds/eds_time.h"

namespace plexor::eds {
namespace {

constexpr std::string_view kProductName = "Converter CANopen / Modbus TCP Slave";
constexpr std::string_view kVendor = "Quenlix";

void append_fixed(EdsLines& lines, std::span<const std::string_view> fixed) {
    for (const std::string_view line : fixed)
        lines.emplace_back(line);
}

// "SupportedObjects=n" and the numbered entries "i=0xIIII".
void append_list(EdsLines& lines, std::string_view section,
                 std::span<const std::uint16_t> indexes) {
    // The entries count from 1 while the vector counts from 0. The mandatory objects give
    // SupportedObjects=3, then 1=0x1000, 2=0x1001 and 3=0x1018. An empty list still gets its
    // section, with SupportedObjects=0.
    lines.emplace_back(section);
    lines.push_back(key_line("SupportedObjects", std::to_string(indexes.size())));
    for (std::size_t i = 0; i < indexes.size(); ++i)
        lines.push_back(key_line(std::to_string(i + 1), "0x" + hex_digits(indexes[i], 4)));
    lines.emplace_back();
}

// Appends `count` consecutive indexes: 0x1400 with a count of 3 adds 0x1400, 0x1401 and 0x1402,
// and a count of 0 adds nothing.
void append_range(std::vector<std::uint16_t>& indexes, int first, int count) {
    for (int k = 0; k < count; ++k)
        indexes.push_back(static_cast<std::uint16_t>(first + k));
}

constexpr std::array<std::uint16_t, 3> kMandatoryObjects{0x1000, 0x1001, 0x1018};

// Lists the fixed objects, then the communication, mapping and data objects of the PDOs. It uses
// written() as write_pdo_objects does, so a PDO without sections is not listed.
std::vector<std::uint16_t> optional_objects(const PdoTables& tables, std::int32_t device_type) {
    const int r = tables.rx.written();
    const int t = tables.tx.written();
    std::vector<std::uint16_t> optional{0x1005, 0x1006, 0x1008, 0x1017, 0x1280};
    append_range(optional, 0x1400, r);
    append_range(optional, 0x1600, r);
    append_range(optional, 0x1800, t);
    append_range(optional, 0x1A00, t);
    // Only the data object of PDO 0 is looked up and the others are counted on from it, so the
    // data objects of one direction must have consecutive indexes.
    append_range(optional, data_object_index(PdoDirection::Receive, 0, device_type), r);
    append_range(optional, data_object_index(PdoDirection::Transmit, 0, device_type), t);
    return optional;
}

}  // namespace

void write_header_sections(EdsLines& lines, const PdoTables& tables, const LocalTime& now) {
    // Both stamps are formatted once from the same `now`, so creation and modification carry the
    // same time.
    const std::string time = format_eds_time(now);
    const std::string date = format_eds_date(now);

    lines.emplace_back("[FileInfo]");
    // This name is fixed for the EDS file; Build_DCF_Lines replaces the line with the name of the
    // configuration file.
    lines.emplace_back("FileName=CANopen_Modbus_TCP_Slave.eds");
    lines.emplace_back("FileVersion=1");
    lines.emplace_back("FileRevision=0");
    lines.emplace_back("EDSVersion=4.0");
    lines.push_back(key_line("Description", kProductName));
    lines.push_back(key_line("CreationTime", time));
    lines.push_back(key_line("CreationDate", date));
    lines.push_back(key_line("CreatedBy", kVendor));
    lines.push_back(key_line("ModificationTime", time));
    lines.push_back(key_line("ModificationDate", date));
    lines.push_back(key_line("ModifiedBy", kVendor));
    lines.emplace_back();

    lines.emplace_back("[DeviceInfo]");
    lines.push_back(key_line("VendorName", kVendor));
    lines.emplace_back("VendorNumber=0");
    lines.push_back(key_line("ProductName", kProductName));
    static constexpr std::array<std::string_view, 17> kDeviceInfo{
        "ProductNumber=213",   "RevisionNumber=0x0",   "OrderCode=0213/1",
        "BaudRate_10=1",       "BaudRate_20=1",        "BaudRate_50=1",
        "BaudRate_125=1",      "BaudRate_250=1",       "BaudRate_500=1",
        "BaudRate_800=0",      "BaudRate_1000=1",      "DynamicChannelsSupported=0",
        "GroupMessaging=0",    "LSS_Supported=0",      "Granularity=0",
        "SimpleBootUpSlave=1", "SimpleBootUpMaster=0",
    };
    append_fixed(lines, kDeviceInfo);
    // These are the row counts of the documents as Load_PDO_Tables sets them, whereas the object
    // lists go by written().
    lines.push_back(key_line("NrOfRXPDO", std::to_string(tables.rx.count)));
    lines.push_back(key_line("NrOfTXPDO", std::to_string(tables.tx.count)));
    lines.emplace_back();

    lines.emplace_back("[Comments]");
    lines.emplace_back("Lines=0");
    lines.emplace_back();

    lines.emplace_back("[DummyUsage]");
    for (int i = 1; i <= 7; ++i)
        lines.push_back("Dummy000" + std::to_string(i) + "=0");
    lines.emplace_back();
}

std::vector<std::uint16_t> standard_object_indexes(const PdoTables& tables,
                                                   std::int32_t device_type) {
    // Mandatory objects come first and the optional ones follow, from the same two sources that
    // write_object_lists prints, so a check against this result covers what those lists name.
    std::vector<std::uint16_t> indexes(kMandatoryObjects.begin(), kMandatoryObjects.end());
    const std::vector<std::uint16_t> optional = optional_objects(tables, device_type);
    indexes.insert(indexes.end(), optional.begin(), optional.end());
    return indexes;
}

void write_object_lists(EdsLines& lines, const PdoTables& tables, const AppVars& app_vars,
                        std::int32_t device_type) {
    append_list(lines, "[MandatoryObjects]", kMandatoryObjects);
    append_list(lines, "[OptionalObjects]", optional_objects(tables, device_type));

    std::vector<std::uint16_t> manufacturer;
    for (const SDO_Index& entry : app_vars) {
        // Write_App_Var_Objects writes no section for an index without sub-entries, so it must not
        // be listed either.
        if (!entry.Sub_Indexs.empty())
            manufacturer.push_back(entry.Index);
    }
    append_list(lines, "[ManufacturerObjects]", manufacturer);
}

}  // namespace plexor::eds
