#include <cstdio>
#include <map>
#include <optional>

#include "check/check_passes.h"
#include "common/int_text.h"
#include "editors/model/sdo_server_table.h"

namespace plexor::check {
namespace {

struct ServerEntry {
    int row;
    std::int32_t index;
    std::int32_t sub;
    std::int32_t size;
};

std::string object_name(std::int32_t index, std::int32_t sub) {
    char text[32];
    std::snprintf(text, sizeof text, "Object 0x%04X sub-index %d", static_cast<unsigned>(index),
                  static_cast<int>(sub));
    return text;
}

}  // namespace

void add_eds_findings(const LoadedConfiguration& configuration, std::vector<Finding>& out) {
    using namespace editors::sdo_server;
    const LoadedTable& table = configuration.sdo_server;
    const editors::TableGrid& grid = table.grid;
    const std::string document(table.document().file);
    const auto warn = [&](int row, documents::FieldRef field, std::string text,
                          std::vector<Place> related = {}) {
        out.push_back(Finding{Severity::Warning, FindingKind::Eds, Place{document, row, 0, std::string(field.name())},
                              std::move(text), std::move(related)});
    };

    // The first row of each index and sub-index, to compare later rows with.
    std::map<std::pair<std::int32_t, std::int32_t>, ServerEntry> first_rows;
    for (int row = 1, used = grid.used_rows(); row <= used; ++row) {
        const auto index = parse_int_text(grid.cell(row, Index));
        const auto sub = parse_int_text(grid.cell(row, SubIndex));
        const auto size = parse_int_text(grid.cell(row, NByte));
        if (!index || !sub || !size)
            continue;  // the editor's checks and the build report these
        const ServerEntry entry{row, *index, *sub, *size};
        const std::string name = object_name(entry.index, entry.sub);
        // Every manufacturer object is written as a record, whose sub-index 0
        // a master reads as the highest sub-index: one unsigned byte.
        if (entry.sub == 0 && entry.size != 1) {
            warn(row, documents::sdo_server::nByte,
                 name + " is given " + std::to_string(entry.size) +
                     " bytes: a master expects sub-index 0 of a record to be the number of "
                     "entries in 1 byte (UNSIGNED8) and refuses the object");
        }
        if (entry.sub == 255) {
            warn(row, documents::sdo_server::SubIndex,
                 name +
                     ": sub-index 255 is reserved for the object's structure and a master "
                     "refuses it");
        }
        const auto [found, inserted] = first_rows.try_emplace({entry.index, entry.sub}, entry);
        if (!inserted && found->second.size != entry.size) {
            warn(row, documents::sdo_server::nByte,
                 name + " is given " + std::to_string(entry.size) + " bytes here and " +
                     std::to_string(found->second.size) + " in row " +
                     std::to_string(found->second.row) +
                     ": the EDS file describes it twice with different data types, which a "
                     "master refuses",
                 {Place{document, found->second.row, 0, std::string(documents::sdo_server::nByte.name())}});
        }
    }
}

}  // namespace plexor::check
