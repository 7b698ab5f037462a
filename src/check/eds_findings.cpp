/*
 * Warns about settings that cause trouble in the EDS or DCF file: two bit rates, and rows of the
 * SDO server table. The bit rate is looked at once, then the rows are walked in order, and one row
 * can give several warnings. A map remembers the first row of each object so that a later row with
 * another size can be reported together with it.
 */
#include <cstdio>
#include <map>
#include <optional>

#include "check/check_passes.h"
#include "check/finding_texts.h"
#include "common/int_text.h"
#include "documents/document_specs.h"
#include "editors/model/sdo_server_table.h"

namespace plexor::check {
namespace {

// The parsed numbers of one row, kept with the row number so that a finding on a later row can
// cite this one.
struct ServerEntry {
    int row;
    std::int32_t index;
    std::int32_t sub;
    std::int32_t size;
};

std::string object_name(const language::LangTable& texts, std::int32_t index, std::int32_t sub) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%04X", static_cast<unsigned>(index));
    return sentence(texts, Sentence::ObjectName, {hex, std::to_string(sub)});
}

// CAN_BR positions of the two rates a master cannot take from the EDS or
// DCF file.
constexpr std::int32_t kBitRate100 = 3;
constexpr std::int32_t kBitRate800 = 7;

// The bit rate the DCF commissions, against what the EDS declares.
void add_bit_rate_finding(const LoadedConfiguration& configuration,
                          const language::LangTable& texts, std::vector<Finding>& out) {
    // The record holds a position in a list, not a rate: 7 gives the 800 sentence, 3 the 100
    // sentence, and any other position leaves without a finding.
    const std::int32_t rate = configuration.par_gen.record.CAN_BR;
    std::string text;
    if (rate == kBitRate800) {
        text = sentence(texts, Sentence::BitRate800);
    } else if (rate == kBitRate100) {
        text = sentence(texts, Sentence::BitRate100);
    } else {
        return;
    }
    out.push_back(Finding{Severity::Warning, FindingKind::Eds,
                          Place{std::string(documents::kParGen.file), 0, 0,
                                std::string(documents::par_gen::CAN_BR.name())},
                          std::move(text)});
}

}  // namespace

void add_eds_findings(const LoadedConfiguration& configuration, const language::LangTable& texts,
                      std::vector<Finding>& out) {
    using namespace editors::sdo_server;
    const LoadedTable& table = configuration.sdo_server;
    const editors::TableGrid& grid = table.grid;
    const std::string document(table.document().file);
    add_bit_rate_finding(configuration, texts, out);

    // `related` stays empty except for the size conflict, which passes the earlier row.
    const auto warn = [&](int row, documents::FieldRef field, std::string text,
                          std::vector<Place> related = {}) {
        out.push_back(Finding{Severity::Warning, FindingKind::Eds,
                              Place{document, row, 0, std::string(field.name())}, std::move(text),
                              std::move(related)});
    };

    // The first row of each index and sub-index, to compare later rows with.
    std::map<std::pair<std::int32_t, std::int32_t>, ServerEntry> first_rows;
    for (int row = 1, used = grid.used_rows(); row <= used; ++row) {
        const auto index = parse_int_text(grid.cell(row, Index));
        const auto sub = parse_int_text(grid.cell(row, SubIndex));
        const auto size = parse_int_text(grid.cell(row, NByte));
        // One unreadable cell drops the whole row, which then does not enter `first_rows` either;
        // a later complete row of the same object becomes the first.
        if (!index || !sub || !size)
            continue;  // the editor's checks and the build report these
        const ServerEntry entry{row, *index, *sub, *size};
        const std::string name = object_name(texts, entry.index, entry.sub);
        // Every manufacturer object is written as a record, whose sub-index 0
        // a master reads as the highest sub-index: one unsigned byte.
        if (entry.sub == 0 && entry.size != 1) {
            warn(row, documents::sdo_server::nByte,
                 sentence(texts, Sentence::SubIndexZeroSize, {name, std::to_string(entry.size)}));
        }
        // CANopen reserves sub-index 255, so it is reported whatever the size.
        if (entry.sub == 255) {
            warn(row, documents::sdo_server::SubIndex,
                 sentence(texts, Sentence::SubIndex255, {name}));
        }
        // An existing entry is left unchanged, so each later row is compared with the first and
        // not with the one before it. With sizes 2, 4 and 2 in rows 3, 5 and 8, row 5 is reported
        // against row 3 and row 8 passes.
        const auto [found, inserted] = first_rows.try_emplace({entry.index, entry.sub}, entry);
        if (!inserted && found->second.size != entry.size) {
            warn(row, documents::sdo_server::nByte,
                 sentence(texts, Sentence::TwoDataTypes,
                          {name, std::to_string(entry.size), std::to_string(found->second.size),
                           std::to_string(found->second.row)}),
                 {Place{document, found->second.row, 0,
                        std::string(documents::sdo_server::nByte.name())}});
        }
    }
}

}  // namespace plexor::check
