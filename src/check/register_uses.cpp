/*
 * Collects the Modbus register uses of a loaded configuration into one flat list, grouped by
 * source and not sorted by address. collect_register_uses runs a collector for the communication
 * parameters, the two SDO tables, the frame definitions and the transmit PDO ranges, and each
 * appends to the same output. Entries without a valid address are skipped. Each use describes its
 * two halves twice, as text in high and low and as values in high_side and low_side, so a change
 * to one description usually needs the same change in the other.
 */
#include "check/register_uses.h"

#include <cstdio>
#include <optional>

#include "check/finding_texts.h"
#include "common/int_text.h"
#include "documents/packed_fields.h"
#include "editors/model/emcy_access_table.h"
#include "editors/model/pdo_receive_table.h"
#include "editors/model/pdo_transmit_table.h"
#include "editors/model/sdo_client_table.h"
#include "editors/model/sdo_server_table.h"

namespace plexor::check {
namespace {

using editors::TableGrid;

// The fallback -1 lies outside the valid range, so text that is not an integer is turned away by
// the same test as -5 or 65536; 0 and 65535 pass.
std::optional<std::uint16_t> register_of(std::string_view text) {
    const std::int32_t value = int_text_or(text, -1);
    if (value < 0 || value > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

// `digits` is a minimum width filled with zeros: 386 with 3 digits gives 0x182, 5 with 4 digits
// gives 0x0005. A larger value comes out wider, and the 8 digits of a full 32-bit value still fit
// the buffer.
std::string hex(std::int32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, static_cast<unsigned>(value));
    return text;
}

// A cell read as integer text, shown as typed when it is not one.
std::string number_text(const std::string& cell) {
    const auto value = parse_int_text(cell);
    return value ? std::to_string(*value) : cell;
}

// Keeps a cell that does not parse as it was typed, like number_text, so that the map shows the
// odd entry and not a made-up number.
std::string hex_text(const std::string& cell, int digits) {
    const auto value = parse_int_text(cell);
    return value ? hex(*value, digits) : cell;
}

Access access_of(const std::string& cell) {
    return documents::is_read_write(cell) ? Access::ReadWrite : Access::ReadOnly;
}

// The place of one row's field in its document.
Place place_of(documents::FieldRef field, int row) {
    // Item 0 says that the row is not divided into registers.
    return Place{std::string(field.document->file), row, 0, std::string(field.name())};
}

// An object entry's byte `byte` (1-based; 0 = none) as one half of a
// register: of the node `node`, or of the device's own dictionary when empty.
std::string object_byte(const language::LangTable& texts, const std::string& node,
                        const std::string& index, const std::string& sub, std::int32_t byte) {
    // Byte 0 means that this half of the register carries nothing. The callers also pass 0 for a
    // cell that does not parse, so both leave the text empty.
    if (byte <= 0)
        return {};
    const std::string object = hex_text(index, 4);
    const std::string sub_index = number_text(sub);
    const std::string position = std::to_string(byte);
    return node.empty()
               ? sentence(texts, Sentence::MapOwnByte, {object, sub_index, position})
               : sentence(texts, Sentence::MapNodeByte, {node, object, sub_index, position});
}

// The same half as a value; None for byte 0, like the text.
CanopenSide object_side(SideKind kind, std::int32_t node, const std::string& index,
                        const std::string& sub, std::int32_t byte, const std::string& size) {
    // A default CanopenSide stands for an empty half. The test must stay the same as in
    // object_byte, or text and value would disagree about which halves are used.
    if (byte <= 0)
        return {};
    CanopenSide side;
    side.kind = kind;
    side.node = node;
    side.index = int_text_or(index, 0);
    side.sub = int_text_or(sub, 0);
    side.byte = byte;
    side.size = int_text_or(size, 0);
    return side;
}

void sdo_client_uses(const LoadedTable& table, const language::LangTable& texts,
                     std::vector<RegisterUse>& out) {
    using namespace editors::sdo_client;
    const TableGrid& grid = table.grid;
    // Rows count from 1 and the last used row is included. A row skipped for its address still
    // counts, so the number stored in the place is the row's number in the grid and not a position
    // in `out`.
    for (int row = 1, used = grid.used_rows(); row <= used; ++row) {
        const auto address = register_of(grid.cell(row, Address));
        if (!address)
            continue;
        // The text keeps a node that is not a number as typed, while the value taken for the sides
        // below falls back to 0.
        const std::string node = number_text(grid.cell(row, DeviceID));
        // With HiByte 2 and LoByte 1, byte 2 of the object fills the high half and byte 1 the low
        // half; with HiByte 0 the high half stays empty.
        out.push_back(
            RegisterUse{*address, UseSource::SdoClient, access_of(grid.cell(row, RW)),
                        place_of(documents::sdo_client::IndexA, row),
                        object_byte(texts, node, grid.cell(row, Index), grid.cell(row, SubIndex),
                                    int_text_or(grid.cell(row, HiByte), 0)),
                        object_byte(texts, node, grid.cell(row, Index), grid.cell(row, SubIndex),
                                    int_text_or(grid.cell(row, LoByte), 0)),
                        grid.cell(row, Mnemonic)});
        const std::int32_t device = int_text_or(grid.cell(row, DeviceID), 0);
        // out.back() is the use just pushed, so nothing may be appended before both of its sides
        // are set.
        out.back().high_side = object_side(
            SideKind::SdoClientObject, device, grid.cell(row, Index), grid.cell(row, SubIndex),
            int_text_or(grid.cell(row, HiByte), 0), grid.cell(row, NByte));
        out.back().low_side = object_side(
            SideKind::SdoClientObject, device, grid.cell(row, Index), grid.cell(row, SubIndex),
            int_text_or(grid.cell(row, LoByte), 0), grid.cell(row, NByte));
    }
}

// Works like sdo_client_uses, but on the device's own dictionary: the empty node makes object_byte
// choose the wording without a node, and the sides carry node 0.
void sdo_server_uses(const LoadedTable& table, const language::LangTable& texts,
                     std::vector<RegisterUse>& out) {
    using namespace editors::sdo_server;
    const TableGrid& grid = table.grid;
    for (int row = 1, used = grid.used_rows(); row <= used; ++row) {
        const auto address = register_of(grid.cell(row, Address));
        if (!address)
            continue;
        out.push_back(
            RegisterUse{*address, UseSource::SdoServer, access_of(grid.cell(row, RW)),
                        place_of(documents::sdo_server::Address, row),
                        object_byte(texts, {}, grid.cell(row, Index), grid.cell(row, SubIndex),
                                    int_text_or(grid.cell(row, HiByte), 0)),
                        object_byte(texts, {}, grid.cell(row, Index), grid.cell(row, SubIndex),
                                    int_text_or(grid.cell(row, LoByte), 0)),
                        grid.cell(row, Mnemonic)});
        out.back().high_side = object_side(
            SideKind::SdoServerObject, 0, grid.cell(row, Index), grid.cell(row, SubIndex),
            int_text_or(grid.cell(row, HiByte), 0), grid.cell(row, NByte));
        out.back().low_side = object_side(
            SideKind::SdoServerObject, 0, grid.cell(row, Index), grid.cell(row, SubIndex),
            int_text_or(grid.cell(row, LoByte), 0), grid.cell(row, NByte));
    }
}

// Device type 0 binds each transmit PDO to (Dimension + 1) / 2 registers from
// its Address Start; the device lays the PDO's bytes into them two by two.
void transmit_range_uses(const LoadedTable& table, const language::LangTable& texts,
                         std::vector<RegisterUse>& out) {
    using namespace editors::pdo_transmit;
    const TableGrid& grid = table.grid;
    // The ranges count only while their column is shown. Without this return, values held in the
    // hidden column would be reported as uses.
    if (grid.hidden(AddressStart))
        return;
    for (int row = 1, used = grid.used_rows(); row <= used; ++row) {
        const std::int32_t start = int_text_or(grid.cell(row, AddressStart), -1);
        const std::int32_t dimension = int_text_or(grid.cell(row, Dimension), -1);
        // A row needs a start of 0 or more and at least one byte; the fallback -1 drops cells that
        // do not parse by the same test.
        if (start < 0 || dimension < 1)
            continue;
        const editors::RegisterRange range = editors::pdo_registers(start, dimension);
        // With start 100 and dimension 5 there are (5 + 1) / 2 = 3 registers: 100 takes bytes 1
        // and 2, 101 takes bytes 3 and 4, and 102 takes byte 5 alone.
        for (std::int64_t k = 0; k < range.count; ++k) {
            const std::int64_t address = range.first + k;
            // A range may run past the end of the address space. It is cut off there, since the
            // cast to 16 bits below would wrap 65536 to 0 and report a register that is not meant.
            if (address > 65535)
                break;
            const std::int64_t first_byte = 2 * k + 1;
            const std::string frame =
                "TPDO " + std::to_string(row) + " (" + hex_text(grid.cell(row, CobID), 3) + ")";
            // The pair is named only if a second byte exists. For dimension 5 the last first_byte
            // is 5, which is not below 5, so the text names that byte alone.
            const std::string bytes =
                first_byte < dimension
                    ? sentence(texts, Sentence::MapFrameBytes,
                               {frame, std::to_string(first_byte), std::to_string(first_byte + 1)})
                    : sentence(texts, Sentence::MapFrameByte, {frame, std::to_string(first_byte)});
            // Both halves get the same text, which names the whole pair; only low_side and
            // high_side tell which byte lies in which half.
            out.push_back(RegisterUse{static_cast<std::uint16_t>(address),
                                      UseSource::TransmitPdoRange, Access::ReadWrite,
                                      place_of(documents::transmit_pdo::SMA, row), bytes, bytes,
                                      grid.cell(row, Mnemonic)});
            // The device puts the lower byte of each pair in the low half.
            const auto pdo_byte = [&](std::int64_t position) {
                CanopenSide side;
                // Past the last byte the side stays empty, as for the high half of the last
                // register when the dimension is odd.
                if (position > dimension)
                    return side;
                side.kind = SideKind::TransmitPdo;
                side.frame = row;
                side.cob_id = int_text_or(grid.cell(row, CobID), 0);
                side.byte = static_cast<int>(position);
                return side;
            };
            out.back().low_side = pdo_byte(first_byte);
            out.back().high_side = pdo_byte(first_byte + 1);
        }
    }
}

// What differs between the definitions that definition_uses walks. The table is only pointed to,
// so it must outlive the call.
struct DefinitionSource {
    UseSource source;
    Access access;
    const LoadedTable* frames_table;  // the access table the frames come from
    // A column of frames_table, so the two have to be given as a matching pair.
    int mnemonic_column;
};

// What a frame is called in the map: "RPDO 2 (0x182)", "EMCY 1 (node 5, 0x1000)".
std::string frame_name(const LoadedDefinition& definition, std::size_t f,
                       const language::LangTable& texts) {
    // The meaning of `shown` depends on the kind: node and index for an emergency, the COB ID
    // first for a PDO. frame_side reads it by the same positions.
    const auto& shown = definition.frames.frames[f].shown;
    const std::string number = std::to_string(f + 1);
    switch (definition.spec->kind) {
        case editors::FrameKind::Emergency:
            return sentence(texts, Sentence::MapEmergency,
                            {number, number_text(shown[0]), hex_text(shown[1], 4)});
        case editors::FrameKind::ReceivePdo:
            return "RPDO " + number + " (" + hex_text(shown[0], 3) + ")";
        case editors::FrameKind::TransmitPdo:
            return "TPDO " + number + " (" + hex_text(shown[0], 3) + ")";
    }
    // Reached only for a kind that the switch does not name; the bare frame number is then the
    // name.
    return number;
}

CanopenSide frame_side(const LoadedDefinition& definition, std::size_t f, int position) {
    CanopenSide side;
    // Position 0 is an unused half and gives an empty side, in step with the empty text that
    // definition_uses makes for it.
    if (position == 0)
        return side;
    const auto& shown = definition.frames.frames[f].shown;
    side.frame = static_cast<std::int32_t>(f + 1);
    side.byte = position;
    // Just the fields that identify the kind are set: node and index for an emergency, the COB ID
    // for a PDO. The others keep their defaults, and text that does not parse becomes 0.
    switch (definition.spec->kind) {
        case editors::FrameKind::Emergency:
            side.kind = SideKind::Emergency;
            side.node = int_text_or(shown[0], 0);
            side.index = int_text_or(shown[1], 0);
            break;
        case editors::FrameKind::ReceivePdo:
            side.kind = SideKind::ReceivePdo;
            side.cob_id = int_text_or(shown[0], 0);
            break;
        case editors::FrameKind::TransmitPdo:
            side.kind = SideKind::TransmitPdo;
            side.cob_id = int_text_or(shown[0], 0);
            break;
    }
    return side;
}

// Walks the frames and the registers inside each. Lista_Mod_Reg and definition.frames.places are
// read with the same f and r, so both must have the same shape. The place takes its row and item
// from there, because f and r count frames and registers, not rows of the document.
void definition_uses(const LoadedDefinition& definition, const DefinitionSource& source,
                     const language::LangTable& texts, std::vector<RegisterUse>& out) {
    const auto& frames = definition.frames.frames;
    const documents::DocumentSpec& document = *definition.spec->definition;
    const std::string index_field(definition.spec->index.name());
    const TableGrid& grid = source.frames_table->grid;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        const std::string frame = frame_name(definition, f, texts);
        const int row = static_cast<int>(f + 1);
        // Frame f belongs to row f + 1 of the access table, and each of its registers repeats that
        // row's mnemonic. There may be more frames than rows; the test keeps the lookup inside the
        // grid and leaves the mnemonic empty.
        const std::string mnemonic =
            row <= grid.rows() ? grid.cell(row, source.mnemonic_column) : std::string();
        const auto& regs = frames[f].Lista_Mod_Reg;
        for (std::size_t r = 0; r < regs.size(); ++r) {
            // A register without a valid address is passed over, but r still moves on, so the
            // lookup in places stays aligned.
            const auto address = register_of(regs[r].Ind_Mod);
            if (!address)
                continue;
            const auto byte = [&](int position) {
                return position == 0 ? std::string()
                                     : sentence(texts, Sentence::MapFrameByte,
                                                {frame, std::to_string(position)});
            };
            const editors::StoredPlace stored = definition.frames.places[f][r];
            out.push_back(
                RegisterUse{*address, source.source, source.access,
                            Place{std::string(document.file), stored.row, stored.item, index_field},
                            byte(regs[r].HiPart), byte(regs[r].LoPart), mnemonic});
            out.back().high_side = frame_side(definition, f, regs[r].HiPart);
            out.back().low_side = frame_side(definition, f, regs[r].LoPart);
        }
    }
}

// `flag` is the option that switches the parameter on: an address that remains in a switched-off
// field is not a use. One parameter fills the whole register, so both halves get the same text and
// the same side.
void parameter_use(bool flag, const std::string& text, documents::FieldRef element, Access access,
                   std::string what, ParameterKind kind, std::vector<RegisterUse>& out) {
    if (!flag)
        return;
    const auto address = register_of(text);
    if (!address)
        return;
    // Row 0 says that the place is an element and not a table row, which makes source_place name
    // the element. There is no mnemonic for a parameter.
    out.push_back(RegisterUse{
        *address, UseSource::CommunicationParameter, access, place_of(element, 0), what, what, {}});
    CanopenSide side;
    side.kind = SideKind::CommunicationParameter;
    side.parameter = kind;
    out.back().high_side = side;
    out.back().low_side = side;
}

}  // namespace

std::string_view access_name(Access access) {
    return access == Access::ReadWrite ? "read-write" : "read-only";
}

std::vector<RegisterUse> collect_register_uses(const LoadedConfiguration& c,
                                               const language::LangTable& texts) {
    // The order of the calls below shows in the map: build_register_map sorts stably, so uses of
    // one register stay in the order they are appended here.
    std::vector<RegisterUse> out;
    // A full configuration has thousands of uses: growing by doubling would
    // move every one of them a dozen times.
    std::size_t expected =
        3 + static_cast<std::size_t>(c.sdo_client.grid.rows() + c.sdo_server.grid.rows() +
                                     4 * c.pdo_transmit.grid.rows());
    // Counts the registers of the transmit definition too, although it may be left out further
    // down; that costs some unused room and nothing else.
    for (const LoadedDefinition* definition : {&c.emergency, &c.receive, &c.transmit}) {
        for (const auto& frame_places : definition->frames.places)
            expected += frame_places.size();
    }
    // The estimate is no limit, and the vector still grows past it. The 3 covers the communication
    // parameters, and 4 per transmit row covers a PDO of 8 bytes, which takes (8 + 1) / 2 = 4
    // registers.
    out.reserve(expected);
    const editors::ParGenRecord& p = c.par_gen.record;
    // Setting the CANopen state is a write from the Modbus side; the two node
    // guarding words report to it.
    parameter_use(p.CAN_MB_Start, p.CAN_ADD_MB, documents::par_gen::CAN_ADD_MB, Access::ReadWrite,
                  sentence(texts, Sentence::MapCanopenState),
                  ParameterKind::CanopenState, out);
    // One flag switches both guarding words, but each has its own address and is dropped alone
    // when that address is not valid.
    parameter_use(p.CAN_Enable_NG, p.CAN_NG_W1, documents::par_gen::CAN_NG_W1, Access::ReadOnly,
                  sentence(texts, Sentence::MapGuardingWord, {"1"}),
                  ParameterKind::NodeGuardingWord1, out);
    parameter_use(p.CAN_Enable_NG, p.CAN_NG_W2, documents::par_gen::CAN_NG_W2, Access::ReadOnly,
                  sentence(texts, Sentence::MapGuardingWord, {"2"}),
                  ParameterKind::NodeGuardingWord2, out);
    sdo_client_uses(c.sdo_client, texts, out);
    sdo_server_uses(c.sdo_server, texts, out);
    // Emergencies and received PDOs are data the Modbus side reads; transmitted
    // PDOs are data it writes.
    definition_uses(
        c.emergency,
        {UseSource::EmergencyMap, Access::ReadOnly, &c.emcy_access, editors::emcy_access::Mnemonic},
        texts, out);
    definition_uses(c.receive,
                    {UseSource::ReceivePdoMap, Access::ReadOnly, &c.pdo_receive,
                     editors::pdo_receive::Mnemonic},
                    texts, out);
    // Called whatever the device type is, since the function itself returns at once when the
    // Address Start column is hidden.
    transmit_range_uses(c.pdo_transmit, texts, out);
    // The older device fills its transmit PDOs from the Address Start ranges
    // alone and has no transmit map: its registers would be in the map and
    // answered by nothing.
    if (device_type_of(c.device_type) == DeviceType::DipSwitch)
        definition_uses(c.transmit,
                        {UseSource::TransmitPdoMap, Access::ReadWrite, &c.pdo_transmit,
                         editors::pdo_transmit::Mnemonic},
                        texts, out);
    return out;
}

}  // namespace plexor::check
