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

struct PdoDocument {
    const documents::DocumentSpec& spec;
    std::string_view cob_id;
    std::string_view dimension;
};

constexpr PdoDocument kReceiveDocument{documents::kRpdoDef, "cobid", "dimension"};
constexpr PdoDocument kTransmitDocument{documents::kTransmitPdo, "COB-ID", "Dimension"};

struct PdoTableResult {
    std::optional<DocumentError> error;
    PdoTable table;
};

PdoTableResult load_pdo_table(const std::filesystem::path& project_dir,
                              const PdoDocument& document) {
    const std::array<std::string_view, 2> attributes{document.cob_id, document.dimension};
    const IntegerRows rows = read_integer_rows(project_dir, document.spec, attributes);
    if (rows.error)
        return PdoTableResult{rows.error, {}};

    PdoTableResult out;
    out.table.count = static_cast<std::int32_t>(rows.rows.size());
    for (std::size_t i = 0; i < rows.rows.size() && i < kPdoTableSize; ++i) {
        out.table.entries[i] = PDO_Entry{static_cast<std::uint16_t>(rows.rows[i][0]),
                                         static_cast<std::uint8_t>(rows.rows[i][1])};
    }
    return out;
}

}  // namespace

PdoTablesResult Load_PDO_Tables(const std::filesystem::path& project_dir) {
    PdoTableResult rx = load_pdo_table(project_dir, kReceiveDocument);
    if (rx.error)
        return PdoTablesResult{rx.error, {}};
    PdoTableResult tx = load_pdo_table(project_dir, kTransmitDocument);
    if (tx.error)
        return PdoTablesResult{tx.error, {}};
    return PdoTablesResult{std::nullopt, PdoTables{rx.table, tx.table}};
}

AppVarsResult Load_App_Vars(const std::filesystem::path& project_dir,
                            std::span<const std::uint16_t> standard_objects) {
    static constexpr std::array<std::string_view, 3> kAttributes{"Index", "SubIndex", "nByte"};
    const IntegerRows rows = read_integer_rows(project_dir, documents::kSdoServer, kAttributes);
    if (rows.error)
        return AppVarsResult{rows.error, {}};

    AppVarsResult out;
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
            error.row = static_cast<int>(i + 1);
            error.field = "Index";
            error.text = "0x" + hex_digits(index, 4);
            error.message = error.document + ", row " + std::to_string(error.row) +
                            ": attribute \"Index\" is " + error.text +
                            ", an object the EDS file already describes";
            return AppVarsResult{std::move(error), {}};
        }
        const SDO_Sub_Type sub{
            static_cast<std::uint8_t>(row[1]), static_cast<std::uint8_t>(row[2]), false, {}};
        // Find_App_Var_Index: the entry of this index, found through the map
        // rather than by a search of every entry, which grows with the square
        // of the rows.
        const auto [found, added] = position_of_index.try_emplace(index, out.app_vars.size());
        if (added) {
            out.app_vars.push_back(SDO_Index{index, {sub}});
        } else {
            out.app_vars[found->second].Sub_Indexs.push_back(sub);
        }
    }
    return out;
}

AppVars Sort_App_Var_Subs(AppVars app_vars) {
    for (SDO_Index& entry : app_vars) {
        std::stable_sort(
            entry.Sub_Indexs.begin(), entry.Sub_Indexs.end(),
            [](const SDO_Sub_Type& a, const SDO_Sub_Type& b) { return a.Sub < b.Sub; });
    }
    return app_vars;
}

}  // namespace plexor::eds
