/*
 * Builds the address-ordered register map from the uses collected in a configuration, and derives
 * from it the ranges, conflicts and names that the map's pages show. A project folder is read,
 * loaded and collected, and build_register_map then sorts and flags the uses. used_ranges and
 * conflicting_registers walk the result once and compare neighbours, so they need a map in that
 * order.
 */
#include "check/register_map.h"

#include <algorithm>
#include <memory>

#include "check/loaded_configuration.h"

namespace plexor::check {

RegisterMap build_register_map(std::vector<RegisterUse> uses) {
    // The sort has to be stable, or uses of one register would lose the order in which they were
    // collected.
    std::stable_sort(uses.begin(), uses.end(), [](const RegisterUse& a, const RegisterUse& b) {
        return a.address < b.address;
    });
    RegisterMap map;
    map.duplicate.resize(uses.size());
    // Each turn takes one run of equal addresses, from i up to end, and flags the whole run: 5, 7,
    // 7, 9 gives false, true, true, false.
    for (std::size_t i = 0; i < uses.size();) {
        std::size_t end = i + 1;
        while (end < uses.size() && uses[end].address == uses[i].address)
            ++end;
        std::fill(map.duplicate.begin() + static_cast<std::ptrdiff_t>(i),
                  map.duplicate.begin() + static_cast<std::ptrdiff_t>(end), end - i > 1);
        i = end;
    }
    // Moved last, since the steps above still read uses.
    map.uses = std::move(uses);
    return map;
}

RegisterMap Register_Map(const compiler::Configuration& read, const language::LangTable& texts) {
    const auto configuration = std::make_unique<LoadedConfiguration>();
    load_configuration(read, texts, *configuration);
    return build_register_map(collect_register_uses(*configuration, texts));
}

RegisterMap Register_Map(const std::filesystem::path& project_dir,
                         const language::LangTable& texts) {
    return Register_Map(*compiler::Read_Configuration(project_dir), texts);
}

std::string map_title(const std::filesystem::path& project_dir) {
    std::string name;
    // A path with a trailing slash ends in an empty part, so the last part that is not empty is
    // taken. Making the path absolute gives a name even for ".", that of the current folder.
    for (const auto& part : std::filesystem::absolute(project_dir).lexically_normal()) {
        if (!part.empty())
            name = part.string();
    }
    return "Modbus register map of " + (name.empty() ? project_dir.string() : name);
}

std::vector<UsedRange> used_ranges(const RegisterMap& map) {
    std::vector<UsedRange> ranges;
    for (const RegisterUse& use : map.uses) {
        // A second use of a register equals last, the next register is last + 1; the sum is an
        // int, so 65536 does not wrap to 0. Addresses 3, 3, 4, 8 give 3 to 4 and 8 to 8.
        if (!ranges.empty() &&
            (use.address == ranges.back().last || use.address == ranges.back().last + 1)) {
            ranges.back().last = use.address;
            continue;
        }
        ranges.push_back({use.address, use.address});
    }
    return ranges;
}

std::vector<std::uint16_t> conflicting_registers(const RegisterMap& map) {
    std::vector<std::uint16_t> registers;
    for (std::size_t i = 0; i < map.uses.size(); ++i) {
        // Each use of a shared register is flagged, so the comparison with the last one stored
        // lists the register once.
        if (map.duplicate[i] && (registers.empty() || registers.back() != map.uses[i].address))
            registers.push_back(map.uses[i].address);
    }
    return registers;
}

std::string_view source_name(UseSource source) {
    // Without a default, a compiler can warn about a source that has no name here.
    switch (source) {
        case UseSource::SdoClient:
            return "SDO client";
        case UseSource::SdoServer:
            return "SDO server";
        case UseSource::TransmitPdoRange:
            return "transmit PDO registers";
        case UseSource::ReceivePdoMap:
            return "receive PDO map";
        case UseSource::TransmitPdoMap:
            return "transmit PDO map";
        case UseSource::EmergencyMap:
            return "emergency map";
        case UseSource::CommunicationParameter:
            return "communication parameters";
    }
    return {};
}

std::string source_place(const Place& place) {
    std::string text = place.document;
    // Row 0 marks a place that is a single element, which only its field can identify.
    if (place.row == 0)
        return text + " " + place.field;
    text += " row " + std::to_string(place.row);
    if (place.item > 0)
        text += " register " + std::to_string(place.item);
    return text;
}

}  // namespace plexor::check
