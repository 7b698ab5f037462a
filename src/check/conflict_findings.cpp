/*
 * Finds values claimed in several places: register addresses from the collected uses, and COB-IDs
 * read straight from the two PDO tables. Both searches group pointers to places by value, drop the
 * groups that are no conflict and turn each remaining one into a single warning. The pointers
 * reach into storage that must stay unchanged until the warning is built, which copies the places
 * it names. Register conflicts come first, then COB-ID conflicts, each in ascending order of
 * value.
 */
#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>

#include "check/check_passes.h"
#include "check/finding_texts.h"
#include "check/place_words.h"
#include "check/register_map.h"
#include "common/int_text.h"
#include "editors/model/pdo_receive_table.h"
#include "editors/model/pdo_transmit_table.h"

namespace plexor::check {
namespace {

// "A, B and C": each place as `name` gives it.
template <typename Name>
std::string places_text(const std::vector<const Place*>& places, const language::LangTable& texts,
                        Name&& name) {
    // Needs at least one place, as the last is read without a test; the callers pass two or more.
    // For A, B and C the loop builds "A, B", and the sentence then joins C in the wording of the
    // chosen language.
    std::string text;
    for (std::size_t i = 0; i + 1 < places.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += name(*places[i]);
    }
    return sentence(texts, Sentence::LastOfList, {text, name(*places.back())});
}

// The finding names its places twice: by file and attribute in `text`, which
// the command line and its JSON keep as they are, and in the words the
// windows use in `shown_text`. `words` makes the sentence from the list.
template <typename Words>
Finding conflict(FindingKind kind, const std::vector<const Place*>& places,
                 const language::LangTable& texts, Words&& words) {
    const auto by_file = [](const Place& place) { return place_text(place); };
    const auto by_editor = [&texts](const Place& place) { return place_sentence(place, texts); };
    // `words` runs twice, so it must leave its captures intact. The first place carries the
    // finding and the others follow in `related`, in the order given.
    Finding finding{Severity::Warning, kind, *places.front(),
                    words(places_text(places, texts, by_file))};
    finding.shown_text = words(places_text(places, texts, by_editor));
    for (std::size_t i = 1; i < places.size(); ++i)
        finding.related.push_back(*places[i]);
    return finding;
}

// Uses within one document are the editors' business (each refuses a
// register or range taken twice); a conflict is what no single form sees.
bool spans_documents(const std::vector<const Place*>& places) {
    // Comparing with the first place is enough: if none differs from it, all are in one document.
    return std::any_of(places.begin(), places.end(), [&](const Place* place) {
        return place->document != places.front()->document;
    });
}

void register_conflicts(std::span<const RegisterUse> uses, const language::LangTable& texts,
                        std::vector<Finding>& out) {
    std::vector<std::size_t> order(uses.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorting indices leaves the caller's uses untouched, and stability keeps equal addresses in
    // collected order, so the earliest use carries the finding. Addresses 7, 3, 7 give the order
    // 1, 0, 2 and the groups {3} and {7, 7}.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return uses[a].address < uses[b].address;
    });
    for (std::size_t i = 0; i < order.size();) {
        std::size_t end = i;
        std::vector<const Place*> places;
        while (end < order.size() && uses[order[end]].address == uses[order[i]].address)
            places.push_back(&uses[order[end++]].place);
        const std::uint16_t address = uses[order[i]].address;
        // Moved on before the tests below, since `continue` would otherwise meet the same group
        // again without end.
        i = end;
        if (places.size() < 2 || !spans_documents(places))
            continue;
        out.push_back(conflict(FindingKind::RegisterConflict, places, texts, [&](std::string list) {
            return sentence(texts, Sentence::RegisterUsedBy,
                            {std::to_string(address), std::to_string(holding_register_number(address)),
                             std::move(list)});
        }));
    }
}

struct CobIdUse {
    std::int32_t cob_id;
    Place place;
};

void cob_id_uses(const LoadedTable& table, int column, std::vector<CobIdUse>& out) {
    const editors::TableGrid& grid = table.grid;
    const std::string document(table.document().file);
    const auto field = static_cast<std::size_t>(
        table.description().columns[static_cast<std::size_t>(column)].field);
    const std::string field_name(table.document().fields[field].name);
    for (int row = 1, used = grid.used_rows(); row <= used; ++row) {
        if (const auto value = parse_int_text(grid.cell(row, column)))
            out.push_back(CobIdUse{*value, Place{document, row, 0, field_name}});
    }
}

void cob_id_conflicts(const LoadedConfiguration& configuration, const language::LangTable& texts,
                      std::vector<Finding>& out) {
    std::vector<CobIdUse> uses;
    cob_id_uses(configuration.pdo_receive, editors::pdo_receive::CobID, uses);
    cob_id_uses(configuration.pdo_transmit, editors::pdo_transmit::CobID, uses);
    // Filled only after both tables have been read: a later push_back on `uses` could move the
    // elements these pointers refer to.
    std::map<std::int32_t, std::vector<const Place*>> by_value;
    for (const CobIdUse& use : uses)
        by_value[use.cob_id].push_back(&use.place);
    for (const auto& [cob_id, places] : by_value) {
        // Unlike registers, two rows of the same table are enough here.
        if (places.size() < 2)
            continue;
        char hex[16];
        // Pads to three hex digits: 385 becomes 0x181 and 5 becomes 0x005.
        std::snprintf(hex, sizeof hex, "0x%03X", static_cast<unsigned>(cob_id));
        out.push_back(conflict(FindingKind::CobIdConflict, places, texts, [&](std::string list) {
            return sentence(texts, Sentence::CobIdUsedBy, {hex, std::move(list)});
        }));
    }
}

}  // namespace

void add_conflict_findings(const LoadedConfiguration& configuration,
                           std::span<const RegisterUse> uses, const language::LangTable& texts,
                           std::vector<Finding>& out) {
    register_conflicts(uses, texts, out);
    cob_id_conflicts(configuration, texts, out);
}

}  // namespace plexor::check
