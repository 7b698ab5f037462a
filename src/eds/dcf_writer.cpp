/*
 * Builds the lines of a device configuration file from a configuration and writes them to a
 * target. Build_DCF_File runs the steps in order: the EDS lines, the PDO tables, then a
 * compilation, whose model configured_values and device_commissioning translate into object values
 * and network settings. Build_DCF_Lines merges these into the EDS lines. The first step that fails
 * ends the build, and its error is returned without lines. Write_DCF_File hands the same build to
 * write_lines as a callback.
 */
#include "eds/dcf_writer.h"

#include <memory>

#include "common/message.h"
#include "compiler/compile_project.h"
#include "compiler/project_compiler.h"
#include "documents/document_specs.h"
#include "eds/eds_loaders.h"
#include "eds/eds_objects.h"

namespace plexor::eds {
namespace {

namespace fs = std::filesystem;

// 0x1005: bit 30 set makes the device the SYNC producer.
constexpr std::uint32_t kSyncCobId = 0x80;
constexpr std::uint32_t kSyncProducer = 0x40000000;

// The network a device configuration file places the gateway in.
constexpr std::string_view kNetworkName = "CANopen";

// One PDO as the compiled table holds it.
struct ImagePdo {
    std::uint16_t cob_id = 0;
    std::uint8_t dimension = 0;
};

// The document and field names that a value of one PDO direction is traced back to, so that
// add_pdo_values can serve both directions.
struct PdoDocument {
    std::string_view file;
    std::string_view cob_id_field;
    std::string_view dimension_field;
};

// The communication and mapping values of the first `count` PDOs of one
// direction.
void add_pdo_values(std::vector<ConfiguredValue>& values, PdoDirection direction,
                    std::span<const ImagePdo> pdos, const PdoDocument& document,
                    std::int32_t device_type) {
    // The position gives both the object index and the document row, so the PDOs must come in row
    // order from the first one: position 0 is row 1, position 4 is row 5.
    for (std::size_t i = 0; i < pdos.size(); ++i) {
        const int k = static_cast<int>(i);
        const ImagePdo& pdo = pdos[i];
        const int row = k + 1;
        const ValueSource cob_source{document.file, row, document.cob_id_field};
        const ValueSource map_source{document.file, row, document.dimension_field};
        const std::uint16_t communication = pdo_communication_index(direction, k);
        values.push_back({communication, 1, pdo_cob_id_value(direction, pdo.cob_id), cob_source});
        // The transmission type is the same constant for every PDO and has no field here, so a
        // message about it points at the COB-ID field of the same row.
        values.push_back({communication, 2, kPdoTransmissionType, cob_source});

        const std::uint16_t mapping = pdo_mapping_index(direction, k);
        const int entries = pdo_entry_count(pdo.dimension);
        // Sub-index 0 holds the number of mapped entries, and the entries follow from sub-index 1.
        // With an entry count of 2 this adds sub-index 0 with the value 2, then sub-indexes 1 and
        // 2, all traced to the length field because the length determines them.
        values.push_back({mapping, 0, static_cast<std::uint64_t>(entries), map_source});
        for (int j = 1; j <= entries; ++j) {
            values.push_back({mapping, static_cast<std::uint8_t>(j),
                              pdo_mapping_value(direction, k, j, device_type), map_source});
        }
    }
}

// Copies the leading rows of a compiled table into ImagePdo. The two directions have row types
// with different member names, and `pick` bridges that difference.
template <class Row, class Pick>
std::vector<ImagePdo> image_pdos(const compiler::FixedTable<Row>& table, int described, Pick pick) {
    std::vector<ImagePdo> out;
    // Build_DCF_Lines rejects a value for an object the EDS does not describe, so rows past
    // `described` are left out. With 5 compiled rows and 3 described PDOs, 3 are taken; with 2
    // compiled rows, 2.
    const std::size_t count = std::min(table.count(), static_cast<std::size_t>(described));
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(pick(table[i]));
    return out;
}

// The plain messages of a compilation say only that an optional document is
// missing, which changes nothing in the file.
class IgnoringSink final : public MessageSink {
  public:
    void show(const Message&) override {}
    // Every question is answered with no, without waiting for a user. Errors that stop the
    // compilation do not depend on this sink: Build_DCF_File takes them from the CompileResult.
    bool ask(const Message&) override { return false; }
};

}  // namespace

// Puts the three device-wide objects first, then the receive PDOs, then the transmit PDOs. The
// values themselves come from the compiled model; `tables` contributes only the number of PDOs
// described in each direction.
std::vector<ConfiguredValue> configured_values(const compiler::CompileModel& model,
                                               const PdoTables& tables, std::int32_t device_type) {
    const compiler::DeviceParameters& p = model.Device_Parameters;
    const std::string_view par_gen = documents::kParGen.file;
    const bool sync = p.SYNC_Enable != 0;
    // These objects have no sub-index, hence nullopt, and their source row is 0 as ValueSource
    // asks for ParGen.xml. With SYNC enabled 0x1005 becomes 0x40000000 | 0x80 = 0x40000080;
    // without it the value is 0x80 and the period is 0.
    std::vector<ConfiguredValue> values{
        {0x1005,
         std::nullopt,
         sync ? kSyncProducer | kSyncCobId : kSyncCobId,
         {par_gen, 0, documents::par_gen::CAN_Enable_SYNC.name()}},
        // Without SYNC the period stays unchecked in the document and means nothing.
        {0x1006,
         std::nullopt,
         sync ? p.SYNC_Time : 0U,
         {par_gen, 0, documents::par_gen::CAN_SYNC_Time.name()}},
        {0x1017,
         std::nullopt,
         p.Heartbeat_Time,
         {par_gen, 0, documents::par_gen::CAN_Heartbeat_Time.name()}},
    };

    const auto receive =
        image_pdos(model.Tables.RPDO_Table, tables.rx.written(), [](const compiler::RpdoRow& row) {
            return ImagePdo{row.cobid, row.dimension};
        });
    const auto transmit =
        image_pdos(model.Tables.TPDO_Table, tables.tx.written(), [](const compiler::TpdoRow& row) {
            return ImagePdo{row.COB_ID, row.Dimension};
        });
    add_pdo_values(values, PdoDirection::Receive, receive,
                   {documents::kRpdoDef.file, documents::rpdo_def::cobid.name(),
                    documents::rpdo_def::dimension.name()},
                   device_type);
    add_pdo_values(values, PdoDirection::Transmit, transmit,
                   {documents::kTransmitPdo.file, documents::transmit_pdo::COB_ID.name(),
                    documents::transmit_pdo::Dimension.name()},
                   device_type);
    return values;
}

DeviceCommissioning device_commissioning(const compiler::CompileModel& model,
                                         const std::string& name,
                                         std::optional<std::int64_t> node_id) {
    const compiler::DeviceParameters& p = model.Device_Parameters;
    DeviceCommissioning out;
    // The ID stays 64 bits wide and is not checked here, so an option such as 300 reaches the
    // range check of Build_DCF_Lines unchanged instead of being cut to a valid-looking number.
    out.node_id = node_id.value_or(static_cast<std::int64_t>(p.CAN_Node_ID));
    // Only an ID taken from the configuration has a place in a document. One given as an option
    // leaves the source empty, so a message does not blame ParGen.xml for it.
    if (!node_id)
        out.node_id_source = {documents::kParGen.file, 0, documents::par_gen::CAN_ID.name()};
    // The compiled rate is in bit/s and the commissioning section wants kbit/s: 125000 becomes
    // 125.
    out.baudrate = p.CAN_Bit_Rate / 1000;
    out.node_name = name;
    out.network_name = kNetworkName;
    return out;
}

std::string configuration_name(const fs::path& project_dir) {
    std::string name;
    // The path is made absolute and normalised so that "." has a real last component. In
    // /work/demo, "." becomes "/work/demo/", whose parts are "/", "work", "demo" and an empty one
    // for the trailing slash; skipping empty parts leaves "demo". Symbolic links are not resolved,
    // because the normalisation works on the text alone.
    for (const auto& part : fs::absolute(project_dir).lexically_normal()) {
        if (!part.empty())
            name = part.string();
    }
    return name.empty() ? project_dir.string() : name;
}

DcfBuild Build_DCF_File(const compiler::Configuration& configuration, std::string_view file_name,
                        const DcfOptions& options) {
    const EdsBuild eds = Build_EDS_File(configuration, options.device_type, options.now);
    if (!eds.ok())
        return DcfBuild{eds.error, {}};
    // configured_values needs the written PDO counts, and the EDS build is used here for its lines
    // and error alone, so the tables are loaded from the same configuration again.
    const PdoTablesResult pdos = Load_PDO_Tables(configuration);
    if (pdos.error)
        return DcfBuild{pdos.error, {}};

    // The values are those the device runs: the compiled images'.
    const auto compiler = std::make_unique<compiler::ProjectCompiler>();
    IgnoringSink sink;
    const compiler::CompileResult compiled =
        compiler::Compile_Project(*compiler, configuration, sink);
    if (!compiled.ok())
        return DcfBuild{compiled.error, {}};

    // The device type must be the one the EDS was built with: the data object indexes and the
    // mapping values both depend on it, and the mappings have to point at objects this EDS
    // describes.
    const std::vector<ConfiguredValue> values =
        configured_values(compiler->model, pdos.tables, options.device_type);
    return Build_DCF_Lines(eds.lines, file_name,
                           device_commissioning(compiler->model,
                                                configuration_name(configuration.project_dir),
                                                options.node_id),
                           values);
}

DcfBuild Build_DCF_File(const fs::path& project_dir, std::string_view file_name,
                        const DcfOptions& options) {
    // The temporary returned by Read_Configuration lives until the end of this statement, so the
    // reference stays valid for the whole build.
    return Build_DCF_File(*compiler::Read_Configuration(project_dir), file_name, options);
}

EdsResult Write_DCF_File(const compiler::Configuration& configuration, const fs::path& target,
                         const DcfOptions& options) {
    // The lambda captures by reference and is valid only during this call. It repacks the result
    // as the EdsBuild that write_lines shares with the EDS file. Only the last path component
    // becomes the FileName value: "out/demo.dcf" gives "demo.dcf".
    return write_lines(configuration.project_dir, target, "DCF", [&] {
        const DcfBuild built = Build_DCF_File(configuration, target.filename().string(), options);
        return EdsBuild{built.error, built.lines};
    });
}

EdsResult Write_DCF_File(const fs::path& project_dir, const fs::path& target,
                         const DcfOptions& options) {
    return Write_DCF_File(*compiler::Read_Configuration(project_dir), target, options);
}

}  // namespace plexor::eds
