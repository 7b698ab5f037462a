#pragma once

#include <cstdint>
#include <string>

#include "eds/eds_model.h"

namespace plexor::eds {

// The object sections. Each writer appends whole sections, each ending with
// an empty line.

// 0x1000, 0x1001, 0x1005, 0x1006, 0x1008, 0x1017, 0x1018 and 0x1280.
void write_fixed_objects(EdsLines& lines);

// The communication object of PDO k (0x1400 + k or 0x1800 + k).
void write_pdo_communication(EdsLines& lines, PdoDirection direction, int k, const PDO_Entry& pdo);

// The mapping object of PDO k (0x1600 + k or 0x1A00 + k), mapping each data
// byte to its sub-entry of the PDO's data object.
void write_pdo_mapping(EdsLines& lines, PdoDirection direction, int k, const PDO_Entry& pdo,
                       std::int32_t device_type);

// The data object of PDO k, whose sub-entries the mapping object points at.
void write_pdo_data_object(EdsLines& lines, PdoDirection direction, int k, const PDO_Entry& pdo,
                           std::int32_t device_type);

// Write_PDO_Data_Objects: the data objects of every written receive PDO, then
// of every written transmit PDO.
void Write_PDO_Data_Objects(EdsLines& lines, const PdoTables& tables, std::int32_t device_type);

// Write_App_Var_Objects: one object per entry, its sub-entries sorted. A
// sub-index given by several rows is written once, from the first of them.
void Write_App_Var_Objects(EdsLines& lines, const AppVars& app_vars);

// The value of PDO k's communication object COB-ID entry for the row's
// COB-ID: a transmit PDO's has bit 30 set (no remote frame).
std::uint32_t pdo_cob_id_value(PdoDirection direction, std::uint16_t cob_id);

// Mapping entry j (1-based) of PDO k: data byte j of the PDO's data object,
// 8 bits long.
std::uint32_t pdo_mapping_value(PdoDirection direction, int k, int j, std::int32_t device_type);

// Mapping entries of a PDO of `dimension` data bytes: at most eight.
int pdo_entry_count(std::uint8_t dimension);

// The name prefix of the data object's entries of PDO k ("b", "l", "aa"...).
std::string Sub_Name_Prefix(PdoDirection direction, int k);

}  // namespace plexor::eds
