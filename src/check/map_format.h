#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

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

// The CSV with the signature of the other writers; it has no title.
std::string map_csv_titled(const RegisterMap& map, std::string_view title);

// One format of the map: the name `plexor-cli map --format` takes, the suffix
// of its files, its writer, and the entries of the register map window's
// language block for its export button and its file dialog's filter. The
// command line's choices, its help and the window's buttons all come from
// kMapFormats: a format added there is offered everywhere.
struct MapFormatSpec {
    std::string_view name;
    std::string_view suffix;
    std::string (*write)(const RegisterMap& map, std::string_view title);
    int export_entry;
    int filter_entry;
};

inline constexpr std::array<MapFormatSpec, 3> kMapFormats{{
    {"csv", "csv", &map_csv_titled, 13, 32},
    {"html", "html", &map_html, 14, 33},
    {"markdown", "md", &map_markdown, 15, 34},
}};

// The format called `name`; nothing for another name.
const MapFormatSpec* map_format_named(std::string_view name);
std::vector<std::string_view> map_format_names();

}  // namespace plexor::check
