#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "common/document_error.h"
#include "compiler/configuration.h"
#include "eds/eds_model.h"

namespace plexor::eds {

struct PdoTablesResult {
    std::optional<DocumentError> error;
    PdoTables tables;
};

// Reads the COB-ID and the length of each row of rpdodef.xml and
// Transmit_Pdo.xml. A missing document gives a count of 0; the counts are the row
// counts as they stand, even beyond 16, while the tables keep the first 16.
PdoTablesResult Load_PDO_Tables(const compiler::Configuration& configuration);
PdoTablesResult Load_PDO_Tables(const std::filesystem::path& project_dir);

struct AppVarsResult {
    std::optional<DocumentError> error;
    AppVars app_vars;
};

// Reads the index, sub-index and size of each row of sdo_server.xml: one entry per distinct
// index in the order of its first row; every row adds one sub-entry to its
// index, rows repeating an index and sub-index included. A row whose index is
// one of `standard_objects` is an error: the file would describe that object
// twice.
AppVarsResult Load_App_Vars(const compiler::Configuration& configuration,
                            std::span<const std::uint16_t> standard_objects);
AppVarsResult Load_App_Vars(const std::filesystem::path& project_dir,
                            std::span<const std::uint16_t> standard_objects);

// Sorts each index's sub-entries ascending by sub-index; equal sub-indexes keep
// their document order. The order of the indexes is unchanged.
AppVars Sort_App_Var_Subs(AppVars app_vars);

}  // namespace plexor::eds
