/*
 * Warns about stored data that leads nowhere: registers of frames that are gone, halves that point
 * past their frame or object, rows the editor passes over, and entries the device type does not
 * use. The entry point at the end walks the documents in their fixed order and runs on each the
 * checks that apply to it, so the findings of one document stay together. The helpers share no
 * state; each reads the loaded configuration and appends to the caller's list. A definition unused
 * by the device gets one summary instead of the checks register by register.
 */
#include "check/check_passes.h"
#include "check/finding_texts.h"
#include "common/int_text.h"
#include "editors/model/pdo_transmit_table.h"
#include "editors/model/sdo_client_table.h"
#include "editors/model/sdo_server_table.h"
#include "editors/model/table_description.h"

namespace plexor::check {
namespace {

std::string frame_kind_name(editors::FrameKind kind, const language::LangTable& texts) {
    switch (kind) {
        case editors::FrameKind::Emergency:
            return sentence(texts, Sentence::EmergencyFrame);
        case editors::FrameKind::ReceivePdo:
            return sentence(texts, Sentence::ReceivePdoFrame);
        case editors::FrameKind::TransmitPdo:
            return sentence(texts, Sentence::TransmitPdoFrame);
    }
    return "frame";
}

Finding dangling(Place place, std::string text) {
    return Finding{Severity::Warning, FindingKind::Dangling, std::move(place), std::move(text)};
}

// Registers stored for frames the access table no longer has.
void orphans(const LoadedDefinition& definition, const language::LangTable& texts,
             std::vector<Finding>& out) {
    const editors::FrameKindSpec& spec = *definition.spec;
    const std::string document(spec.definition->file);
    const std::string kind = frame_kind_name(spec.kind, texts);
    const std::string frames = std::to_string(definition.frames.frames.size());
    const std::string access(spec.access->file);
    for (const editors::StoredPlace& stored : definition.frames.dropped_places) {
        // Without an attribute that names the frame, the stored row itself stands for the frame,
        // so its number goes into the sentence and the frame element serves as the field.
        // Otherwise the attribute that holds the frame number is the one to point at.
        const bool grouped = !spec.frame_number;
        const std::string field(grouped ? spec.definition->frame : spec.frame_number.name());
        out.push_back(
            dangling(Place{document, stored.row, stored.item, field},
                     grouped ? sentence(texts, Sentence::BelongsToFrame,
                                        {kind, std::to_string(stored.row), access, frames})
                             : sentence(texts, Sentence::NamesNoFrame, {kind, access, frames})));
    }
}

// Byte positions the frame does not have, and registers that nothing fills.
void unfilled(const LoadedDefinition& definition, const language::LangTable& texts,
              std::vector<Finding>& out) {
    const editors::FrameKindSpec& spec = *definition.spec;
    const std::string document(spec.definition->file);
    const std::string field(spec.positions.name());
    const std::string kind = frame_kind_name(spec.kind, texts);
    const auto& frames = definition.frames.frames;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        // The byte count is the highest position either half may take, as positions count from 1
        // and 0 stands for no byte.
        const int bytes = frames[f].Num_Byte;
        const std::string frame = std::to_string(f + 1);
        const auto& regs = frames[f].Lista_Mod_Reg;
        for (std::size_t r = 0; r < regs.size(); ++r) {
            // `places` runs parallel to the frames and their registers: the same two indices must
            // lead to the register and to where it was stored. Reordering one without the other
            // would put the warning on the wrong row.
            const editors::StoredPlace stored = definition.frames.places[f][r];
            const Place place{document, stored.row, stored.item, field};
            const std::string& reg = regs[r].Ind_Mod;
            // Only both halves at 0 leave the register unfilled. A single 0 is accepted, because
            // it also passes the test against the frame's length below.
            if (regs[r].HiPart == 0 && regs[r].LoPart == 0) {
                out.push_back(
                    dangling(place, sentence(texts, Sentence::BothHalvesNone, {reg, kind, frame})));
                continue;
            }
            for (const auto& [half, position] :
                 {std::pair{Sentence::HighHalfPastFrame, regs[r].HiPart},
                  std::pair{Sentence::LowHalfPastFrame, regs[r].LoPart}}) {
                // In a frame of 4 bytes, HiPart 5 and LoPart 4 give one warning, for the high
                // half; 5 and 6 give two.
                if (position <= bytes)
                    continue;
                out.push_back(dangling(place, sentence(texts, half,
                                                       {reg, std::to_string(position), kind, frame,
                                                        std::to_string(bytes)})));
            }
        }
    }
}

// The columns of an SDO row that say which bytes of its object fill the
// register.
struct SdoColumns {
    int address;
    int high;
    int low;
    int index;
    int sub;
    // Column of the object's length in bytes, the bound both positions are held against.
    int size;
    // The attribute that stores the two positions where no column's own
    // does (the client rows pack them into `conf`).
    std::string_view packed = {};
};

// An SDO row's half that takes a byte its object does not have: the half
// always reads 0 and what is written to it is lost. A position the editor
// refuses (not 0 to 4) is the editor's finding already.
void halves_past_object(const LoadedTable& table, const SdoColumns& columns,
                        const language::LangTable& texts, std::vector<Finding>& out) {
    const editors::TableGrid& grid = table.grid;
    const std::string document(table.document().file);
    // Finds the attribute a warning points at. The test for kNoField has to come before the
    // lookup, since that value is no index into the document's fields; such a column is reported
    // under `packed`.
    const auto field_name = [&table, &columns](int column) {
        const int field = table.description().columns[static_cast<std::size_t>(column)].field;
        if (field == editors::kNoField)
            return std::string(columns.packed);
        return std::string(table.document().fields[static_cast<std::size_t>(field)].name);
    };
    constexpr int kLastPosition = 4;
    for (int row = 1, used = grid.used_rows(); row <= used; ++row) {
        const std::optional<std::int32_t> bytes = parse_int_text(grid.cell(row, columns.size));
        // Without a length of at least 1 there is no bound to compare with, so the row is passed
        // over.
        if (!bytes || *bytes < 1)
            continue;
        for (const auto& [half, column] : {std::pair{Sentence::HighHalfPastObject, columns.high},
                                           std::pair{Sentence::LowHalfPastObject, columns.low}}) {
            const std::optional<std::int32_t> position = parse_int_text(grid.cell(row, column));
            // Reports only positions above the object's length and up to 4. With a length of 2,
            // positions 3 and 4 are reported, while 0 to 2 fit and 5 is left to the editor. With a
            // length of 4 nothing can be reported here.
            if (!position || *position <= *bytes || *position > kLastPosition)
                continue;
            out.push_back(dangling(
                Place{document, row, 0, field_name(column)},
                sentence(texts, half,
                         {grid.cell(row, columns.address), std::to_string(*position),
                          grid.cell(row, columns.index), grid.cell(row, columns.sub),
                          std::to_string(*bytes)})));
        }
    }
}

// Column 0 is not looked at, so text that stands only there does not make a row count as filled.
bool row_has_data(const editors::TableGrid& grid, int row) {
    for (int column = 1; column < grid.columns(); ++column) {
        if (!editors::is_blank(grid.cell(row, column)))
            return true;
    }
    return false;
}

// Rows the editor does not count: after the first blank key cell, and past
// the table's last row.
void ignored_rows(const LoadedTable& table, const language::LangTable& texts,
                  std::vector<Finding>& out) {
    const editors::TableGrid& grid = table.grid;
    const std::string document(table.document().file);
    // Column 1 is the key column here; its attribute is the field both warnings below point at.
    const int key_field = table.description().columns[1].field;
    const std::string key(table.document().fields[static_cast<std::size_t>(key_field)].name);
    const int used = grid.used_rows();
    int first = 0;
    int count = 0;
    // Row used + 1 is where the counting of used rows stopped, and the sentence names it as the
    // blank one, so the search starts beneath it. With 3 used rows it starts at row 5; data in
    // rows 6 and 8 then gives a count of 2, a first row of 6 and a blank key in row 4. In a full
    // table the loop does not run.
    for (int row = used + 2; row <= grid.rows(); ++row) {
        if (!row_has_data(grid, row))
            continue;
        if (first == 0)
            first = row;
        ++count;
    }
    if (count > 0) {
        out.push_back(dangling(Place{document, first, 0, key},
                               sentence(texts, Sentence::RowsAfterBlankKey,
                                        {std::to_string(count), std::to_string(first),
                                         std::to_string(used + 1), key})));
    }
    // These rows never reached the grid, so only their number is known. The place is the first row
    // that did not fit: 101 for a table of 100 rows.
    if (table.load.rows_not_loaded > 0) {
        out.push_back(dangling(
            Place{document, grid.rows() + 1, 0, key},
            sentence(texts, Sentence::RowsPastTable,
                     {std::to_string(table.load.rows_not_loaded), std::to_string(grid.rows())})));
    }
}

}  // namespace

namespace {

// A definition the device type has no use for: the older device has no
// transmit PDO map. Its registers are then in neither the map nor the twin.
bool unused_by_device(const LoadedConfiguration& configuration,
                      const LoadedDefinition& definition) {
    return definition.spec->kind == editors::FrameKind::TransmitPdo &&
           device_type_of(configuration.device_type) != DeviceType::DipSwitch;
}

void not_for_device(const LoadedDefinition& definition, const language::LangTable& texts,
                    std::vector<Finding>& out) {
    // Counts every stored register, those without a frame included, because the whole definition
    // goes unused. An empty definition gives no warning.
    std::size_t registers = definition.frames.dropped_places.size();
    for (const auto& places : definition.frames.places)
        registers += places.size();
    if (registers == 0)
        return;
    const std::string document(definition.spec->definition->file);
    // Row 0 and an empty field make the place the document as a whole.
    out.push_back(dangling(Place{document, 0, 0, {}},
                           sentence(texts, Sentence::NotForDeviceType,
                                    {document, std::to_string(registers),
                                     std::to_string(device_type_number(DeviceType::DipSwitch))})));
}

// The transmit PDOs' Address Start is the older device's own: the newer one
// neither shows nor checks it, and its editor writes a stored one back as it
// was. A row made under the newer type holds it blank, so only a number other
// than 0 is a register the user may still expect to reach.
void address_start_not_for_device(const LoadedConfiguration& configuration,
                                  const language::LangTable& texts, std::vector<Finding>& out) {
    if (device_type_of(configuration.device_type) != DeviceType::DipSwitch)
        return;
    const editors::TableGrid& grid = configuration.pdo_transmit.grid;
    const int column = editors::pdo_transmit::AddressStart;
    int first = 0;
    int count = 0;
    for (int row = 1; row <= grid.used_rows(); ++row) {
        // A blank cell or one that does not parse falls back to 0 and is skipped like a stored 0.
        // Rows holding blank, 0, 40 and 41 give a first row of 3 and a count of 2.
        if (int_text_or(grid.cell(row, column), 0) == 0)
            continue;
        if (first == 0)
            first = row;
        ++count;
    }
    if (count == 0)
        return;
    const documents::DocumentSpec& document = configuration.pdo_transmit.document();
    const int field = grid.description().columns[static_cast<std::size_t>(column)].field;
    const std::string file(document.file);
    // One warning stands for all such rows, placed at the first of them and giving the count in
    // its text.
    out.push_back(dangling(
        Place{file, first, 0, std::string(document.fields[static_cast<std::size_t>(field)].name)},
        sentence(texts, Sentence::AddressStartNotForDeviceType,
                 {file, std::to_string(count),
                  std::to_string(device_type_number(DeviceType::Jumper))})));
}

}  // namespace

void add_dangling_findings(const LoadedConfiguration& configuration,
                           const language::LangTable& texts, std::vector<Finding>& out) {
    // The outer loop sets the order of the findings; tables and definitions are matched to a
    // document by address, not by name. A check for another document belongs inside this loop, or
    // its findings would fall out of document order.
    for (const documents::DocumentSpec* document : documents::kAllDocuments) {
        for (const LoadedTable* table : configuration.tables()) {
            if (&table->document() == document)
                ignored_rows(*table, texts, out);
        }
        if (document == &configuration.sdo_client.document()) {
            namespace c = editors::sdo_client;
            // The braces fill SdoColumns by position: address, high, low, index, sub, size, then
            // the packed attribute. All but the last are plain ints, so two swapped columns would
            // still compile.
            halves_past_object(configuration.sdo_client,
                               {c::Address, c::HiByte, c::LoByte, c::Index, c::SubIndex, c::NByte,
                                documents::sdo_client::conf.name()},
                               texts, out);
        }
        if (document == &configuration.sdo_server.document()) {
            namespace c = editors::sdo_server;
            // The server rows give no packed attribute, so their position columns must have fields
            // of their own for a warning to name one.
            halves_past_object(configuration.sdo_server,
                               {c::Address, c::HiByte, c::LoByte, c::Index, c::SubIndex, c::NByte},
                               texts, out);
        }
        if (document == &configuration.pdo_transmit.document())
            address_start_not_for_device(configuration, texts, out);
        for (const LoadedDefinition* definition : configuration.definitions()) {
            if (definition->spec->definition != document)
                continue;
            // Has to come before the two checks below: they would otherwise warn about single
            // registers of a definition that the summary already covers whole.
            if (unused_by_device(configuration, *definition)) {
                not_for_device(*definition, texts, out);
                continue;
            }
            orphans(*definition, texts, out);
            unfilled(*definition, texts, out);
        }
    }
}

}  // namespace plexor::check
