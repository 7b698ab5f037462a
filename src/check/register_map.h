#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/register_uses.h"
#include "common/document_error.h"
#include "compiler/configuration.h"
#include "language/lang_table.h"

namespace plexor::check {

// The Modbus side of a configuration: every register use, sorted by address
// (uses of one register in document order), each marked when its register
// has more than one use.
struct RegisterMap {
    std::vector<RegisterUse> uses;
    std::vector<bool> duplicate;  // one flag per use
};

// Runs of consecutive used registers.
struct UsedRange {
    std::uint16_t first = 0;
    std::uint16_t last = 0;
};

RegisterMap build_register_map(std::vector<RegisterUse> uses);

// The map of the configuration, through the editors' own loading as the
// check takes it. Nothing is written. A map of a configuration with a
// document that cannot be read would look complete without its rows: its
// callers refuse one (Configuration::unreadable).
RegisterMap Register_Map(const compiler::Configuration& configuration,
                         const language::LangTable& texts);
// The same for the configuration in `project_dir`, read first.
RegisterMap Register_Map(const std::filesystem::path& project_dir,
                         const language::LangTable& texts);
// "Modbus register map of Line1": the title of the map's pages, named after
// the configuration's folder (also when given as "./Line1/").
std::string map_title(const std::filesystem::path& project_dir);

std::vector<UsedRange> used_ranges(const RegisterMap& map);
// The registers with more than one use, ascending.
std::vector<std::uint16_t> conflicting_registers(const RegisterMap& map);

// How a use is named in the map: "SDO client", "receive PDO map", ...
std::string_view source_name(UseSource source);
// "sdo.xml row 3", "emcyword.xml row 2 register 1", "ParGen.xml CAN_ADD_MB".
std::string source_place(const Place& place);

// The register as the Modbus master addresses it in the six-digit Modicon
// form of a holding register, 400001 + address: the five-digit 4xxxx form
// ends at address 9998 and runs into the next register type after it.
inline std::uint32_t holding_register_number(std::uint16_t address) {
    return 400001u + address;
}

}  // namespace plexor::check
