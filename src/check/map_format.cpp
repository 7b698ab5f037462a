/*
 * Turns a finished register map into CSV, Markdown or a standalone HTML page, each built as one
 * string in memory and returned. The writers read map.uses and map.duplicate by the same index, so
 * the two must have equal length. They also count on uses sorted by address, since ranges,
 * conflicts and row anchors come from comparing neighbours. User text passes through the escaping
 * of its format on the way out: csv_field, markdown_cell or the HTML escapers. A caller can pick a
 * writer by name from kMapFormats and call it through one common signature, to which
 * map_csv_titled adapts map_csv.
 */
#include "check/map_format.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "common/html_text.h"

namespace plexor::check {
namespace {

// Stands for an empty register half in the Markdown and HTML tables; the CSV leaves such a field
// empty.
constexpr std::string_view kNothing = "-";

std::string or_nothing(const std::string& text) {
    return text.empty() ? std::string(kNothing) : text;
}

// A spreadsheet takes a cell starting with one of these for a formula, which
// a mnemonic from someone else's configuration could use to run or fetch
// something; the apostrophe makes it plain text, and shows as nothing.
bool formula_start(std::string_view text) {
    // The emptiness test comes first because front() on an empty view is undefined.
    return !text.empty() &&
           std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

// Guards first and quotes second, so that the apostrophe ends up inside the quotes: =A1,"x"
// becomes "'=A1,""x""".
std::string csv_field(std::string_view text) {
    const std::string guarded = formula_start(text) ? "'" + std::string(text) : std::string(text);
    // A comma, a quote or a line break forces quoting. A guarded field without one of them stays
    // unquoted, so -5 is written as '-5.
    if (guarded.find_first_of(",\"\r\n") == std::string::npos)
        return guarded;
    std::string out = "\"";
    for (const char c : guarded) {
        // A quote inside a quoted field is written twice, which is how CSV readers tell it from
        // the closing one.
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

// User text as plain text: no emphasis, code, tag, entity, link or image (an
// image would be fetched when the page is shown), and no end of the cell.
std::string markdown_cell(std::string_view text) {
    // The pipe would end the table cell, and an unescaped backslash would cancel the escape
    // written after it.
    constexpr std::string_view kMarkup = "\\|*_`<>[]()!&";
    std::string out;
    for (const char c : text) {
        if (kMarkup.find(c) != std::string_view::npos)
            out += '\\';
        // A line break would end the table row, so each CR or LF becomes a space; a CR LF pair
        // gives two.
        out += (c == '\n' || c == '\r') ? ' ' : c;
    }
    return out;
}

// Writes into the caller's string without the temporary that std::to_string makes, which counts in
// a table of thousands of rows.
void append_number(std::string& out, unsigned value) {
    // A 32-bit unsigned has at most 10 digits, so to_chars has room enough and its error code is
    // not looked at.
    std::array<char, 16> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    out.append(digits.data(), end);
}

// "1 register", "2 registers".
std::string counted(std::size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// Addresses 10 to 12 give "10 (400011) to 12 (400013), 3 registers"; address 10 alone gives "10
// (400011)" without a count.
std::string range_text(const UsedRange& range) {
    const std::string first = std::to_string(range.first) + " (" +
                              std::to_string(holding_register_number(range.first)) + ")";
    if (range.first == range.last)
        return first;
    // The 16-bit addresses are promoted to int before the subtraction, so the full range 0 to
    // 65535 counts 65536 and does not wrap to 0.
    return first + " to " + std::to_string(range.last) + " (" +
           std::to_string(holding_register_number(range.last)) + "), " +
           std::to_string(range.last - range.first + 1) + " registers";
}

}  // namespace

std::string map_csv(const RegisterMap& map) {
    std::string out =
        "address,register_4x,access,high_byte,low_byte,source,document,row,item,"
        "field,mnemonic,duplicate\n";
    for (std::size_t i = 0; i < map.uses.size(); ++i) {
        const RegisterUse& use = map.uses[i];
        // The order must follow the header line above: a new column means changing the header,
        // this list and the size of the array.
        const std::array<std::string, 12> fields{
            std::to_string(use.address),
            std::to_string(holding_register_number(use.address)),
            std::string(access_name(use.access)),
            use.high,
            use.low,
            std::string(source_name(use.source)),
            use.place.document,
            std::to_string(use.place.row),
            std::to_string(use.place.item),
            use.place.field,
            use.mnemonic,
            map.duplicate[i] ? "yes" : "no"};
        // The comma goes before each field but the first and outside csv_field, which would
        // otherwise quote it.
        for (std::size_t f = 0; f < fields.size(); ++f)
            out += (f == 0 ? "" : ",") + csv_field(fields[f]);
        out += "\n";
    }
    return out;
}

std::string map_csv_titled(const RegisterMap& map, std::string_view) {
    return map_csv(map);
}

// The match is exact, case included. The pointer leads into the constexpr table and stays valid
// for the whole run; a caller must test it for null.
const MapFormatSpec* map_format_named(std::string_view name) {
    for (const MapFormatSpec& format : kMapFormats) {
        if (format.name == name)
            return &format;
    }
    return nullptr;
}

// The views refer to the string literals in kMapFormats, so they outlive the vector; the order is
// that of the table.
std::vector<std::string_view> map_format_names() {
    std::vector<std::string_view> out;
    for (const MapFormatSpec& format : kMapFormats)
        out.push_back(format.name);
    return out;
}

// An empty map gives an empty list of ranges, "None." for the conflicts and a table with just its
// header.
std::string map_markdown(const RegisterMap& map, std::string_view title) {
    std::string out = "# " + markdown_cell(title) + "\n\n";
    out += std::to_string(map.uses.size()) + " register uses.\n\n## Used ranges\n\n";
    for (const UsedRange& range : used_ranges(map))
        out += "- " + range_text(range) + "\n";
    const std::vector<std::uint16_t> conflicts = conflicting_registers(map);
    out += "\n## Registers used more than once\n\n";
    if (conflicts.empty())
        out += "None.\n";
    for (const std::uint16_t address : conflicts)
        out += "- **" + std::to_string(address) + "** (" +
               std::to_string(holding_register_number(address)) + ")\n";
    out +=
        "\n## Registers\n\n| Address | 4xxxxx | Access | High byte | Low byte | Source | Mnemonic "
        "| Used twice |\n|---:|---:|---|---|---|---|---|---|\n";
    for (std::size_t i = 0; i < map.uses.size(); ++i) {
        const RegisterUse& use = map.uses[i];
        // Source and place are joined before escaping, because names such as CAN_ADD_MB hold
        // underscores that some Markdown readers take for emphasis. The asterisks around "yes" are
        // added after escaping, or they would be shown as characters.
        out +=
            "| " + std::to_string(use.address) + " | " +
            std::to_string(holding_register_number(use.address)) + " | " +
            std::string(access_name(use.access)) + " | " + markdown_cell(or_nothing(use.high)) +
            " | " + markdown_cell(or_nothing(use.low)) + " | " +
            markdown_cell(std::string(source_name(use.source)) + ", " + source_place(use.place)) +
            " | " + markdown_cell(use.mnemonic) + " | " + (map.duplicate[i] ? "**yes**" : "") +
            " |\n";
    }
    return out;
}

// Ranges and conflicts are worked out before any output, since the summary line gives their counts
// ahead of their own sections.
std::string map_html(const RegisterMap& map, std::string_view title) {
    const std::vector<UsedRange> ranges = used_ranges(map);
    const std::vector<std::uint16_t> conflicts = conflicting_registers(map);
    // In the style, flex:1 gives the blocks of the strip equal widths, table-header-group lets the
    // column heads repeat on each printed page, and print-color-adjust keeps the backgrounds that
    // browsers tend to drop on paper.
    std::string out =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
        html_escaped(title) +
        "</title>\n<style>\n"
        "body{font:13px/1.4 sans-serif;margin:24px;color:#111}\n"
        "h1{font-size:20px;margin:0 0 4px}h2{font-size:15px;margin:18px 0 6px}\n"
        ".summary{color:#444}\n"
        ".strip{display:flex;border:1px solid #999;height:18px;margin:6px 0 2px}\n"
        ".strip span{flex:1;border-right:1px solid #eee}\n"
        ".strip .used{background:#4a7bd0}.strip .conflict{background:#d03a2a}\n"
        ".scale{display:flex;justify-content:space-between;color:#666;font-size:11px}\n"
        ".chips span{display:inline-block;border:1px solid #4a7bd0;border-radius:3px;"
        "padding:1px 6px;margin:2px}\n"
        ".chips .conflict{border-color:#d03a2a;color:#a01d10;font-weight:bold}\n"
        "table{border-collapse:collapse;width:100%}\n"
        "th,td{border:1px solid #bbb;padding:2px 6px;text-align:left;vertical-align:top}\n"
        "th{background:#eee}td.n{text-align:right;font-variant-numeric:tabular-nums}\n"
        "tr.conflict td{background:#fde3df}tr.conflict td.mark{color:#a01d10;font-weight:bold}\n"
        "thead{display:table-header-group}tr{break-inside:avoid}\n"
        "@media print{body{margin:0;font-size:10px}.strip span.used,.strip span.conflict,"
        "tr.conflict td{-webkit-print-color-adjust:exact;print-color-adjust:exact}}\n"
        "</style>\n</head>\n<body>\n<h1>" +
        html_escaped(title) + "</h1>\n<p class=\"summary\">" +
        counted(map.uses.size(), "register use", "register uses") + " in " +
        counted(ranges.size(), "range", "ranges") + "; " +
        counted(conflicts.size(), "register", "registers") + " used more than once.</p>\n";

    // 64 blocks of 1024 registers: where the configuration sits in the
    // address space, and where it collides.
    constexpr int kBlocks = 64;
    // State of each block: 0 is free, 1 is used, 2 holds a register used more than once. The
    // values are also the index into kClass below.
    std::array<int, kBlocks> block_state{};
    for (std::size_t i = 0; i < map.uses.size(); ++i) {
        // A 16-bit address divided by 1024 gives 0 to 63, so the index stays inside the array:
        // 2048 falls in block 2, 65535 in block 63.
        int& state = block_state[static_cast<std::size_t>(map.uses[i].address / 1024)];
        // The maximum keeps a conflict from being overwritten by a single use later in the same
        // block.
        state = std::max(state, map.duplicate[i] ? 2 : 1);
    }
    out += "<h2>Address space</h2>\n<div class=\"strip\">";
    for (int b = 0; b < kBlocks; ++b) {
        static constexpr std::array<const char*, 3> kClass{"", " class=\"used\"",
                                                           " class=\"conflict\""};
        // The tooltip gives the block's addresses, "2048 to 3071" for block 2.
        out += "<span" + std::string(kClass[static_cast<std::size_t>(block_state[b])]) +
               " title=\"" + std::to_string(b * 1024) + " to " + std::to_string(b * 1024 + 1023) +
               "\"></span>";
    }
    out +=
        "</div>\n<div class=\"scale\"><span>0</span><span>16384</span><span>32768</span>"
        "<span>49152</span><span>65535</span></div>\n";

    out += "<h2>Used ranges</h2>\n<div class=\"chips\">";
    for (const UsedRange& range : ranges)
        out += "<span>" + html_escaped(range_text(range)) + "</span>";
    out += "</div>\n<h2>Registers used more than once</h2>\n<div class=\"chips\">";
    if (conflicts.empty())
        out += "None.";
    // Each link leads to the id, "r" and the address, that the table below sets on the first row
    // of the register; both places must spell it alike.
    for (const std::uint16_t address : conflicts)
        out += "<span class=\"conflict\"><a href=\"#r" + std::to_string(address) + "\">" +
               std::to_string(address) + " (" + std::to_string(holding_register_number(address)) +
               ")</a></span>";
    // A few hundred bytes for each of thousands of rows.
    out.reserve(out.size() + map.uses.size() * 400);
    out +=
        "</div>\n<h2>Registers</h2>\n<table>\n<thead><tr><th>Address</th><th>4xxxxx</th>"
        "<th>Access</th><th>High byte</th><th>Low byte</th><th>Source</th><th>Mnemonic</th>"
        "<th>Used twice</th></tr></thead>\n<tbody>\n";
    for (std::size_t i = 0; i < map.uses.size(); ++i) {
        const RegisterUse& use = map.uses[i];
        // An id must be unique in a page, so just the first of a register's neighbouring rows gets
        // it: three uses of address 40 give one row with the id r40 and two without.
        const bool first = i == 0 || map.uses[i - 1].address != use.address;
        // The tag is left open here so that the id can still be added; the next cell's text closes
        // it.
        out += map.duplicate[i] ? "<tr class=\"conflict\"" : "<tr";
        if (first) {
            out += " id=\"r";
            append_number(out, use.address);
            out += '"';
        }
        out += "><td class=\"n\">";
        append_number(out, use.address);
        out += "</td><td class=\"n\">";
        append_number(out, holding_register_number(use.address));
        out += "</td><td>";
        out += access_name(use.access);
        out += "</td><td>";
        // The same dash as or_nothing gives, but through a view, which spares a string copy for
        // each half.
        append_html_escaped(out, use.high.empty() ? kNothing : std::string_view(use.high));
        out += "</td><td>";
        append_html_escaped(out, use.low.empty() ? kNothing : std::string_view(use.low));
        out += "</td><td>";
        append_html_escaped(out, source_name(use.source));
        out += ", ";
        append_html_escaped(out, source_place(use.place));
        out += "</td><td>";
        append_html_escaped(out, use.mnemonic);
        out += "</td><td class=\"mark\">";
        out += map.duplicate[i] ? "yes" : "";
        out += "</td></tr>\n";
    }
    out += "</tbody>\n</table>\n</body>\n</html>\n";
    return out;
}

}  // namespace plexor::check
