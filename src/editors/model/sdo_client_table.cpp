#include "editors/model/sdo_client_table.h"

#include "common/int_text.h"

namespace plexor::editors {

namespace {

using namespace sdo_client;
using documents::kSdo;

constexpr Tint kModbusTint{255, 255, 168};
constexpr Tint kAccessTint{168, 255, 168};
constexpr Tint kCanTint{224, 250, 254};

constexpr std::string_view kReadOnly = "ReadOnly";
constexpr std::string_view kReadWrite = "ReadWrite";

TableDescription describe() {
    TableDescription table;
    table.document = &kSdo;
    table.file = &workspace::ProjectFiles::File_Sdo;
    table.block = 5;
    table.rows = 1500;
    table.client_width = 800;
    table.columns = {
        {CellEditor::RowNumber, 40},
        {CellEditor::Text, 70, kModbusTint, field_of(kSdo, "IndexA")},
        {CellEditor::Text, 70, kModbusTint},  // Hi Byte, Lo Byte and R/W travel in `conf`
        {CellEditor::Text, 70, kModbusTint},
        {CellEditor::List, 95, kAccessTint, kNoField, {kReadOnly, kReadWrite}},
        {CellEditor::Text, 70, kCanTint, field_of(kSdo, "devIDB")},
        {CellEditor::Text, 70, kCanTint, field_of(kSdo, "IndexB")},
        {CellEditor::Text, 70, kCanTint, field_of(kSdo, "SubindexB")},
        {CellEditor::Text, 70, kCanTint, field_of(kSdo, "nbyteB")},
        {CellEditor::Text, 148, kWhite, field_of(kSdo, "mnemonico")},
    };
    table.checks = {
        in_range(Address, 0, 65535),
        not_used_yet(Address),
        in_range(HiByte, 0, 4),
        in_range(LoByte, 0, 4),
        not_blank(RW),
        in_range(DeviceID, 1, 127),
        in_range(Index, 0x1000, 0xFFFF),
        in_range(SubIndex, 0, 255),
        one_of(NByte, {1, 2, 4}),
    };
    const int conf_field = field_of(kSdo, "conf");
    table.unpack_row = [conf_field](const documents::TextRow& stored,
                                    std::span<std::string> cells) {
        const SdoConf conf = unpack_conf(stored.text(static_cast<std::size_t>(conf_field)));
        cells[HiByte] = std::to_string(conf.hi_byte);
        cells[LoByte] = std::to_string(conf.lo_byte);
        cells[RW] = conf.read_write ? kReadWrite : kReadOnly;
    };
    table.pack_row = [conf_field](std::span<const std::string> cells, documents::RowTexts& row) {
        row[static_cast<std::size_t>(conf_field)] =
            std::to_string(pack_conf(cells[HiByte], cells[LoByte], cells[RW]));
    };
    return table;
}

}  // namespace

const TableDescription& sdo_client_table() {
    static const TableDescription table = describe();
    return table;
}

std::uint8_t pack_conf(std::string_view hi_byte, std::string_view lo_byte,
                       std::string_view read_write) {
    const std::int32_t hi = int_text_or(hi_byte, 0);
    const std::int32_t lo = int_text_or(lo_byte, 0);
    const std::int32_t rw = ascii_upper(read_write) == "READWRITE" ? 1 : 0;
    // Hi and Lo are 0 to 4 once validated; unchecked values wrap like the
    // byte they are stored in.
    const auto packed = static_cast<std::uint32_t>(hi) * 32u +
                        static_cast<std::uint32_t>(rw) * 16u + static_cast<std::uint32_t>(lo);
    return static_cast<std::uint8_t>(packed & 0xFFu);
}

SdoConf unpack_conf(std::string_view conf) {
    const auto bits = static_cast<std::uint32_t>(int_text_or(conf, 0)) & 0xFFu;
    return SdoConf{static_cast<int>(bits >> 5), static_cast<int>(bits & 7u), (bits & 0x10u) != 0};
}

}  // namespace plexor::editors
