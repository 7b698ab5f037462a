// A whole configuration packed into one input (see packed_configuration.h),
// checked as a whole and turned into its register map as plexor-cli does.
// What must hold whatever the documents say: the check writes nothing, every
// finding names a document of the configuration and a row that is not
// negative, and the map is sorted by address with exactly the registers used
// more than once marked.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "check/configuration_check.h"
#include "check/map_format.h"
#include "check/register_map.h"
#include "check/report_format.h"
#include "documents/document_specs.h"
#include "fuzz_check.h"
#include "language/lang_table.h"
#include "packed_configuration.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> listing(const fs::path& folder) {
    std::set<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        entries.insert(entry.path().string() + " " +
                       (entry.is_regular_file() ? std::to_string(entry.file_size()) : "folder"));
    return entries;
}

bool is_document(const std::string& name) {
    return std::any_of(plexor::documents::kAllDocuments.begin(),
                       plexor::documents::kAllDocuments.end(),
                       [&name](const auto* spec) { return spec->file == name; });
}

void check_places(const plexor::check::Place& place) {
    FUZZ_CHECK(place.document.empty() || is_document(place.document));
    FUZZ_CHECK(place.row >= 0 && place.item >= 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ScratchFolder scratch;
    static const plexor::language::LangTable texts = [] {
        plexor::language::LangTable table;
        plexor::language::Load_Default_Language(table);
        return table;
    }();
    const fs::path project = scratch.path() / "Plant";
    write_packed_configuration(std::string_view(reinterpret_cast<const char*>(data), size),
                               project);
    const std::set<std::string> before = listing(project);

    const plexor::check::CheckReport report = plexor::check::Check_Configuration(project, texts);
    FUZZ_CHECK(listing(project) == before);
    for (const plexor::check::Finding& finding : report.findings) {
        FUZZ_CHECK(!finding.text.empty());
        check_places(finding.place);
        for (const plexor::check::Place& place : finding.related)
            check_places(place);
    }
    const std::string json = plexor::check::report_json(report, "Plant");
    FUZZ_CHECK(json.starts_with("{") && json.ends_with("}\n"));
    (void)plexor::check::report_text(report);

    const plexor::check::RegisterMap map = plexor::check::Register_Map(project, texts);
    FUZZ_CHECK(map.duplicate.size() == map.uses.size());
    for (std::size_t i = 0; i < map.uses.size(); ++i) {
        const bool same_before = i > 0 && map.uses[i - 1].address == map.uses[i].address;
        const bool same_after =
            i + 1 < map.uses.size() && map.uses[i + 1].address == map.uses[i].address;
        FUZZ_CHECK(i == 0 || map.uses[i - 1].address <= map.uses[i].address);
        FUZZ_CHECK(map.duplicate[i] == (same_before || same_after));
    }
    (void)plexor::check::map_csv(map);
    (void)plexor::check::map_markdown(map, "Plant");
    const std::string html = plexor::check::map_html(map, "Plant");
    FUZZ_CHECK(html.ends_with("</html>\n"));
    return 0;
}
