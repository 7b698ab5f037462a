#include "editors/model/sdo_client_table.h"

#include "common/int_text.h"
#include "editors/model/table_validation.h"

namespace plexor::editors {

namespace {

using namespace sdo_client;
namespace stored = documents::sdo_client;
using Stored = stored::Document;

constexpr Tint kModbusTint{255, 255, 168};
constexpr Tint kAccessTint{168, 255, 168};
constexpr Tint kCanTint{224, 250, 254};

constexpr std::string_view kReadOnly = "ReadOnly";
constexpr std::string_view kReadWrite = "ReadWrite";

TableDescription describe() {
    TableDescription table;
    table.document = &Stored::spec;
    table.block = 5;
    table.rows = 1500;
    table.client_width = 800;
    table.columns = {
        {CellEditor::RowNumber, 40},
        {CellEditor::Text, 70, kModbusTint, field_of<Stored>(stored::IndexA)},
        {CellEditor::Text, 70, kModbusTint},  // Hi Byte, Lo Byte and R/W travel in `conf`
        {CellEditor::Text, 70, kModbusTint},
        {CellEditor::List, 95, kAccessTint, kNoField, {kReadOnly, kReadWrite}},
        {CellEditor::Text, 70, kCanTint, field_of<Stored>(stored::devIDB)},
        {CellEditor::Text, 70, kCanTint, field_of<Stored>(stored::IndexB)},
        {CellEditor::Text, 70, kCanTint, field_of<Stored>(stored::SubindexB)},
        {CellEditor::Text, 70, kCanTint, field_of<Stored>(stored::nbyteB)},
        {CellEditor::Text, 148, kWhite, field_of<Stored>(stored::mnemonico)},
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
    table.unpack_row = [](const documents::TextRow& row, std::span<std::string> cells) {
        const SdoConf conf = unpack_conf(row.text(stored::conf.index));
        cells[HiByte] = std::to_string(conf.hi_byte);
        cells[LoByte] = std::to_string(conf.lo_byte);
        cells[RW] = conf.read_write ? kReadWrite : kReadOnly;
    };
    table.pack_row = [](std::span<const std::string> cells, documents::RowTexts& row) {
        row[stored::conf.index] =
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
