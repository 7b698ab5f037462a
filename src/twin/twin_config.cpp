/*
 * Turns a configuration into the TwinConfig the twin runs, or into the text of a refusal. The
 * check comes first; errors there, an unreadable configuration or a table that fails to read end
 * the load with a null config. After that the parameter record and tables are filled, then the
 * register map and the dictionaries are added. A dictionary that cannot be had does not refuse the
 * load: its reason is kept as text in the config. simulated_node_ids works on the finished result,
 * since it needs both the tables and the node dictionaries.
 */
#include "twin/twin_config.h"

#include <algorithm>
#include <sstream>

#include "check/configuration_check.h"
#include "check/register_map.h"
#include "compiler/cut_values.h"
#include "compiler/document_values.h"
#include "dictionary/dictionary_reader.h"
#include "dictionary/node_files.h"
#include "eds/dcf_writer.h"
#include "eds/eds_text.h"

namespace plexor::twin {
namespace {

// The errors of the check, one a line, as `plexor-cli check` words them.
std::string refusal_text(const check::CheckReport& report) {
    std::ostringstream text;
    for (const check::Finding& finding : report.findings) {
        if (finding.severity != check::Severity::Error)
            continue;
        text << "error " << check::source_place(finding.place) << ": " << finding.text << '\n';
    }
    text << report.count(check::Severity::Error) << " error(s): the configuration cannot run\n";
    return text.str();
}

// The gateway's dictionary from the DCF file the configuration writes: the
// EDS file's objects with the values the configuration sets.
void load_gateway_dictionary(const compiler::Configuration& configuration, TwinConfig& config) {
    eds::DcfOptions options;
    options.device_type = device_type_number(configuration.device_type);
    // The time stands only in the file's header, which holds no object.
    const eds::DcfBuild built =
        eds::Build_DCF_File(configuration, "CANopen_Modbus_TCP_Slave.dcf", options);
    // A failed build leaves gateway_dictionary empty and records the reason; the load itself goes
    // on.
    if (!built.ok()) {
        config.gateway_dictionary_source =
            "none: " +
            (built.error ? built.error->message : std::string("the DCF file cannot be made"));
        return;
    }
    // The mask keeps the low seven bits, so the ID lies in 0..127. simulated_node_ids masks the
    // same way, and the two must agree on which ID is the gateway's.
    const auto node = static_cast<std::uint8_t>(config.model.Device_Parameters.CAN_Node_ID & 0x7F);
    dictionary::DictionaryRead read =
        dictionary::read_dictionary(eds::file_text(built.lines), "the gateway's DCF file", node);
    if (!read.ok()) {
        config.gateway_dictionary_source = "none: " + dictionary::error_text(*read.error);
        return;
    }
    config.gateway_dictionary_source = "the objects of the DCF file `plexor-cli dcf` writes, at "
                                       "their configured or default values";
    config.gateway_dictionary = std::move(read.dictionary);
}

// One bad file does not stop the others: it lands in unreadable_node_files and the loop goes on.
// Within either map, a later file for the same node replaces the earlier entry.
void load_node_dictionaries(TwinConfig& config) {
    for (const dictionary::NodeFile& file : dictionary::list_node_files(config.project_dir)) {
        dictionary::DictionaryRead read = dictionary::read_node_dictionary(file);
        if (read.ok())
            config.node_dictionaries[file.node] =
                NodeDictionary{file.name, std::move(*read.dictionary)};
        else
            config.unreadable_node_files[file.node] = dictionary::error_text(*read.error);
    }
}

}  // namespace

std::vector<std::uint8_t> simulated_node_ids(const TwinConfig& config) {
    const compiler::CompileTables& tables = config.model.Tables;
    const auto own = static_cast<std::uint8_t>(config.model.Device_Parameters.CAN_Node_ID & 0x7F);
    std::vector<std::uint8_t> ids;
    // The ID is compared as 32 bits before it is narrowed: 261 is dropped here, where a cast first
    // would have made it node 5.
    auto simulate = [&](std::uint32_t id) {
        // Node 0 is no node, and the gateway's own ID is the gateway's.
        if (id != 0 && id <= 127 && id != own)
            ids.push_back(static_cast<std::uint8_t>(id));
    };
    // Only the leading count() rows of each table are looked at.
    for (const auto& row : tables.SDO_Client_Table.rows().first(tables.SDO_Client_Table.count()))
        simulate(row.devIDB);
    for (const auto& row : tables.EMCY_Table.rows().first(tables.EMCY_Table.count()))
        simulate(row.ID_EMCY);
    for (const auto& row : tables.NodeGuard_Table.rows().first(tables.NodeGuard_Table.count()))
        simulate(row.NodeID);
    for (const auto& [id, file] : config.node_dictionaries)
        simulate(id);
    // A node may be named by several sources. std::unique drops only neighbours that are equal, so
    // the sort has to come first: 5, 3, 5 becomes 3, 5, 5 and then 3, 5.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

TwinLoad load_twin_config(const compiler::Configuration& configuration,
                          const language::LangTable& texts) {
    check::CheckedConfiguration checked = check::check_and_map(configuration, texts);
    if (checked.report.has_errors())
        return TwinLoad{nullptr, refusal_text(checked.report)};
    // Tested after the report, so the check's own errors are the ones shown when both apply.
    if (configuration.unreadable)
        return TwinLoad{nullptr, configuration.unreadable->message + '\n'};

    const compiler::ProjectDocuments& docs = configuration.values;
    auto config = std::make_unique<TwinConfig>();
    config->project_dir = configuration.project_dir;
    compiler::CompileModel& model = config->model;
    compiler::Reset_Parameters(model.Device_Parameters);
    compiler::Clear_Tables(model.Tables);
    compiler::Read_General_Parameters(model.Device_Parameters, *docs.ParGen);
    if (auto error = compiler::Read_All_Tables(model, docs))
        return TwinLoad{nullptr, error->message + '\n'};

    config->device_type = configuration.device_type;
    // The transmit rows in the same order as the transmit PDO table.
    const auto& transmit = docs.Transmit_Pdo.rows;
    // Every row pushes an entry, 0 when the field gives no value, so that entry i keeps belonging
    // to row i.
    if (docs.Transmit_Pdo.loaded()) {
        for (std::size_t i = 0; i < transmit.size(); ++i)
            config->tpdo_address_start.push_back(compiler::cut16(
                compiler::field_or(transmit[i], documents::transmit_pdo::SMA, 0)));
    }
    config->map = std::move(checked.map);
    // Has to follow Read_General_Parameters, because it takes the gateway's node ID from the
    // parameter record.
    load_gateway_dictionary(configuration, *config);
    if (!config->project_dir.empty())
        load_node_dictionaries(*config);
    return TwinLoad{std::move(config), {}};
}

TwinLoad load_twin_config(const std::filesystem::path& project_dir,
                          const language::LangTable& texts) {
    return load_twin_config(*compiler::Read_Configuration(project_dir), texts);
}

}  // namespace plexor::twin
