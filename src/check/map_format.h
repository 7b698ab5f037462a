#pragma once

#include <string>
#include <string_view>

#include "check/register_map.h"

namespace plexor::check {

// One header line, then one line per use: the register stored and in the
// 400001 + address form, access, what fills the high and the low byte, the source and
// where it is stored, the mnemonic, and "yes" when the register is used twice.
std::string map_csv(const RegisterMap& map);

// A heading, the used ranges and the registers used twice, then one table
// row per use.
std::string map_markdown(const RegisterMap& map, std::string_view title);

// One standalone page (inline style, no script, nothing fetched) that prints
// on paper: the used ranges and the registers used twice at the top, then
// the table, registers used twice highlighted.
std::string map_html(const RegisterMap& map, std::string_view title);

}  // namespace plexor::check
