/*
 * Assembles the EDS file in memory by letting each section writer append to one shared list of
 * lines. The call order is the order of the sections in the file, and the object lists and object
 * sections are derived from the same tables, variables and device type so that they match.
 */
#include "eds/eds_build.h"

#include "eds/eds_header.h"
#include "eds/eds_objects.h"

namespace plexor::eds {
namespace {

// The communication objects of every written PDO of one direction, then
// their mapping objects.
void write_pdo_objects(EdsLines& lines, PdoDirection direction, const PdoTable& table,
                       std::int32_t device_type) {
    // Two passes keep the communication sections together ahead of the mapping sections, the order
    // in which optional_objects lists them.
    for (int k = 0; k < table.written(); ++k)
        write_pdo_communication(lines, direction, k, table.entries[k]);
    for (int k = 0; k < table.written(); ++k)
        write_pdo_mapping(lines, direction, k, table.entries[k], device_type);
}

}  // namespace

EdsLines Build_EDS_Lines(const PdoTables& tables, const AppVars& app_vars, std::int32_t device_type,
                         const LocalTime& now) {
    EdsLines lines;
    write_header_sections(lines, tables, now);
    write_object_lists(lines, tables, app_vars, device_type);
    write_fixed_objects(lines);
    write_pdo_objects(lines, PdoDirection::Receive, tables.rx, device_type);
    write_pdo_objects(lines, PdoDirection::Transmit, tables.tx, device_type);
    Write_PDO_Data_Objects(lines, tables, device_type);
    Write_App_Var_Objects(lines, app_vars);
    lines.emplace_back();
    return lines;
}

}  // namespace plexor::eds
