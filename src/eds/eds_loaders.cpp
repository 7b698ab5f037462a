/*
 * Reads the PDO tables and the application variables out of the configuration's documents. Each
 * loader asks read_integer_rows for a fixed set of fields and converts the integer rows into the
 * EDS model, returning an error with an empty result if a document cannot be used. Load_App_Vars
 * also groups rows by object index and refuses an index in `standard_objects`, so the caller must
 * work out that list beforehand.
 */
#include "eds/eds_loaders.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>

#include "documents/document_specs.h"
#include "eds/eds_rows.h"
#include "eds/eds_text.h"

namespace plexor::eds {
namespace {

namespace rpdo_def = documents::rpdo_def;
namespace transmit_pdo = documents::transmit_pdo;
namespace sdo_server = documents::sdo_server;

// The fields a PDO table takes from its document: the COB-ID and the length.
constexpr std::array kReceiveFields{rpdo_def::cobid, rpdo_def::dimension};
// The order matters in both arrays: load_pdo_table takes column 0 as the COB-ID and column 1 as
// the length.
constexpr std::array kTransmitFields{transmit_pdo::COB_ID, transmit_pdo::Dimension};

struct PdoTableResult {
    std::optional<DocumentError> error;
    PdoTable table;
};

// One loader serves both directions; the document is chosen by the type of the fields passed in.
template <class Document>
PdoTableResult load_pdo_table(const compiler::Configuration& configuration,
                              const std::array<documents::Field<Document>, 2>& fields) {
    const IntegerRows rows = read_integer_rows(configuration, fields);
    if (rows.error)
        return PdoTableResult{rows.error, {}};

    PdoTableResult out;
    // The count is the full number of rows, while the loop stops at the table's size. With 20 rows
    // the count is 20 and the first 16 are stored; with 3 rows the remaining entries keep their
    // initial values.
    out.table.count = static_cast<std::int32_t>(rows.rows.size());
    for (std::size_t i = 0; i < rows.rows.size() && i < kPdoTableSize; ++i) {
        out.table.entries[i] = PDO_Entry{static_cast<std::uint16_t>(rows.rows[i][0]),
                                         static_cast<std::uint8_t>(rows.rows[i][1])};
    }
    return out;
}

}  // namespace

// The receive document is read first. If it has an error, that one is reported and the transmit
// document is not read.
PdoTablesResult Load_PDO_Tables(const compiler::Configuration& configuration) {
    PdoTableResult rx = load_pdo_table(configuration, kReceiveFields);
    if (rx.error)
        return PdoTablesResult{rx.error, {}};
    PdoTableResult tx = load_pdo_table(configuration, kTransmitFields);
    if (tx.error)
        return PdoTablesResult{tx.error, {}};
    return PdoTablesResult{std::nullopt, PdoTables{rx.table, tx.table}};
}

AppVarsResult Load_App_Vars(const compiler::Configuration& configuration,
                            std::span<const std::uint16_t> standard_objects) {
    // The order of these fields fixes the columns used below: row[0] is the index, row[1] the
    // sub-index and row[2] the size in bytes.
    static constexpr std::array kFields{sdo_server::Index, sdo_server::SubIndex, sdo_server::nByte};
    const IntegerRows rows = read_integer_rows(configuration, kFields);
    if (rows.error)
        return AppVarsResult{rows.error, {}};

    AppVarsResult out;
    // Maps an object index to its position in out.app_vars. A position stays valid while the list
    // grows, which a pointer to an entry might not.
    std::unordered_map<std::uint16_t, std::size_t> position_of_index;
    for (std::size_t i = 0; i < rows.rows.size(); ++i) {
        const std::vector<std::int32_t>& row = rows.rows[i];
        const auto index = static_cast<std::uint16_t>(row[0]);
        // The editor keeps indexes in 0x2000..0x5FFF; a hand-edited document
        // could name an object the file already holds, and a section written
        // twice makes the whole file unreadable.
        if (std::find(standard_objects.begin(), standard_objects.end(), index) !=
            standard_objects.end()) {
            DocumentError error;
            error.document = documents::kSdoServer.file;
            // Rows are counted from 1 in messages, so the first row, i = 0, is reported as row 1.
            error.row = static_cast<int>(i + 1);
            error.field = sdo_server::Index.name();
            error.text = "0x" + hex_digits(index, 4);
            error.message = place_heading(error) + "is " + error.text +
                            ", an object the EDS file already describes";
            return AppVarsResult{std::move(error), {}};
        }
        const SDO_Sub_Type sub{
            static_cast<std::uint8_t>(row[1]), static_cast<std::uint8_t>(row[2]), false, {}};
        // Find_App_Var_Index: the entry of this index, found through the map
        // rather than by a search of every entry, which grows with the square
        // of the rows.
        const auto [found, added] = position_of_index.try_emplace(index, out.app_vars.size());
        // try_emplace stored the list's size before the push, which is the position the new entry
        // gets. Rows 0x2000/1, 0x2001/1 and 0x2000/2 make two entries: the third row finds
        // position 0 and adds its sub-entry there. Repeated sub-indexes are kept here, and
        // distinct_subs drops them when the sections are written.
        if (added) {
            out.app_vars.push_back(SDO_Index{index, {sub}});
        } else {
            out.app_vars[found->second].Sub_Indexs.push_back(sub);
        }
    }
    return out;
}

// Works on its own copy of the list, so the caller has to use the returned one.
AppVars Sort_App_Var_Subs(AppVars app_vars) {
    for (SDO_Index& entry : app_vars) {
        std::stable_sort(
            entry.Sub_Indexs.begin(), entry.Sub_Indexs.end(),
            [](const SDO_Sub_Type& a, const SDO_Sub_Type& b) { return a.Sub < b.Sub; });
    }
    return app_vars;
}

// This overload reads the configuration anew on each call. To take the PDO tables and the
// variables from one and the same reading, load the configuration once and pass it to the other
// overloads.
PdoTablesResult Load_PDO_Tables(const std::filesystem::path& project_dir) {
    return Load_PDO_Tables(*compiler::Read_Configuration(project_dir));
}

AppVarsResult Load_App_Vars(const std::filesystem::path& project_dir,
                            std::span<const std::uint16_t> standard_objects) {
    return Load_App_Vars(*compiler::Read_Configuration(project_dir), standard_objects);
}

}  // namespace plexor::eds
