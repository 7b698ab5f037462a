/*
 * Tests the DCF writer from configuration folder to finished text. Helpers write a small
 * configuration into a temporary folder, build its DCF in memory, parse it and hold it to
 * dcf_problems, after which the tests compare single values. The expected values come from three
 * sources: a golden file, the main image compiled from the same configuration, and literals worked
 * out for chosen inputs. The remaining tests cover refused values and node IDs, targets that must
 * not be written, and the cleaning of names.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "common/le_bytes.h"
#include "common/message.h"
#include "compiler/compile_project.h"
#include "compiler/device_parameters.h"
#include "compiler/project_compiler.h"
#include "dcf_test_support.h"
#include "eds/dcf_writer.h"
#include "eds/eds_build.h"
#include "eds/eds_text.h"
#include "support/configuration_document.h"
#include "support/files.h"
#include "support/temp_folder.h"
#include "workspace/device_type.h"

namespace plexor::eds {
namespace {

namespace fs = std::filesystem;
using test::golden;
using test::dcf_number;
using test::dcf_problems;
using test::EdsFile;
using test::parse_eds;
using test::pdo_rows;
using test::shared_eds_lines;
using test_support::Attributes;
using test_support::element_document;
using test_support::read_file;
using test_support::TempFolder;
using test_support::write_file;
using test_support::write_table_document;

// One fixed time goes into both the DCF and the EDS builds, so whatever they take from the clock
// is the same in each run and in both texts.
constexpr LocalTime kGoldenTime{2025, 11, 3, 16, 42};
const fs::path kRich(PLEXOR_RICH_CONFIGURATION_DIR);

// Reads the device type from the project's ParGen.xml, so that document must be written before
// this is called. An empty node_id leaves the configured CAN_ID in force.
DcfOptions options_for(const fs::path& project, std::optional<std::int64_t> node_id = {}) {
    DcfOptions options;
    options.device_type = workspace::read_device_type(project / "ParGen.xml");
    options.now = kGoldenTime;
    options.node_id = node_id;
    return options;
}

// PDO rows with every attribute the editors write, which the compiler needs.
void write_pdos(const fs::path& project, int receive, int transmit, int dimension,
                int first_cob_id) {
    std::vector<Attributes> rows;
    // The two tables name the same things differently: "cobid" and "dimension" here, "COB-ID" and
    // "Dimension" for the transmit rows. Each row is a copy, so it can be extended in place;
    // id_dev_orig goes second, behind the row's first attribute.
    for (Attributes row : pdo_rows("cobid", "dimension", receive, dimension, first_cob_id)) {
        row.insert(row.begin() + 1, {"id_dev_orig", "1"});
        row.insert(row.end(),
                   {{"posind", "0"}, {"n_tpdo", "0"}, {"TimeOut", "0"}, {"Mnemonic", ""}});
        rows.push_back(row);
    }
    write_table_document(project / "rpdodef.xml", "rpdodef", rows);
    rows.clear();
    for (Attributes row : pdo_rows("COB-ID", "Dimension", transmit, dimension, first_cob_id)) {
        row.insert(
            row.end(),
            {{"SMA", "0"}, {"OnChange", "Y"}, {"OnTimer", "N"}, {"Timer", "0"}, {"Mnemonic", ""}});
        rows.push_back(row);
    }
    // A count of 0 still writes the document, with no rows in it.
    write_table_document(project / "Transmit_Pdo.xml", "Trasmit_PDO", rows);
}

// Builds the DCF and reads it back, checked against a master's rules.
EdsFile build_and_read(const fs::path& project, std::optional<std::int64_t> node_id = {},
                       bool bit_rate_warned = false) {
    // "node.dcf" is only the name recorded in the file; nothing is written to disk here.
    const DcfBuild built = Build_DCF_File(project, "node.dcf", options_for(project, node_id));
    if (!built.ok()) {
        // ASSERT macros cannot be used in a function that returns a value, so the failure is
        // recorded and an empty file returned. The caller goes on, and its own expectations fail
        // as well.
        ADD_FAILURE() << built.error->message;
        return {};
    }
    const EdsFile file = parse_eds(built.lines);
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // problems.
    EXPECT_EQ(dcf_problems(file, bit_rate_warned), std::vector<std::string>{});
    return file;
}

std::uint64_t parameter(const EdsFile& file, std::string_view section) {
    const auto text = file.value(section, "ParameterValue");
    EXPECT_TRUE(text) << section << " has no ParameterValue";
    // A missing or unreadable value becomes the largest 64-bit number, which no 32-bit expectation
    // equals, so the caller's comparison fails too instead of passing on a 0.
    return dcf_number(text.value_or("")).value_or(~std::uint64_t{0});
}

// A configuration with every communication parameter at the end of its
// range and both PDO tables full, at their largest COB-ID and size.
void write_limits(const fs::path& project, const char* device_type, const char* sync_enabled,
                  const char* sync_time) {
    // The SYNC settings are left to the caller, since the largest usable time matters only while
    // SYNC is enabled.
    write_file(project / "ParGen.xml",
               element_document("GeneralParameter", {{"Device_Type", device_type},
                                                     {"CAN_ID", "127"},
                                                     {"CAN_BR", "8"},
                                                     {"CAN_Enable_SYNC", sync_enabled},
                                                     {"CAN_SYNC_Time", sync_time},
                                                     {"CAN_Heartbeat_Time", "60000"}}));
    // Sixteen PDOs each way, eight bytes each, with COB-IDs counting up from 0x570 to 0x57F.
    write_pdos(project, 16, 16, 8, 0x570);
}

// The rich configuration of the compiler's golden images: device type 1,
// node 0x5A at 500 kbit/s, SYNC every 1234 ms, three PDOs each way.
TEST(DcfFile, Write_DCF_File_RichConfigurationAsTheGoldenFile) {
    TempFolder output;
    const fs::path target = output / "rich_configuration.dcf";

    const EdsResult result = Write_DCF_File(kRich, target, options_for(kRich));

    // The message is streamed only when the assertion fails, so the error is not dereferenced
    // after a success.
    ASSERT_TRUE(result.ok()) << result.error->message;
    const std::string text = read_file(target);
    EXPECT_EQ(text, golden("rich_configuration.dcf"));
    EXPECT_EQ(dcf_problems(parse_eds(text)), std::vector<std::string>{});
    // The device type is given here as 1, while the DCF build reads it from ParGen.xml; the two
    // must agree for the shared lines to match.
    const EdsBuild eds = Build_EDS_File(kRich, 1, kGoldenTime);
    ASSERT_TRUE(eds.ok());
    EXPECT_EQ(shared_eds_lines(text), shared_eds_lines(file_text(eds.lines)));
}

// Every value the DCF sets equals the compiled main image's, read where the
// parameter block says each table lies.
TEST(DcfFile, Build_DCF_File_ValuesAsTheImagesHoldThem) {
    TempFolder limits;
    write_limits(limits.path(), "0", "1", "4200000");
    TempFolder without_sync;
    // With SYNC off the expected [1006] is 0, whatever time is configured. Times a thousand,
    // 99999999 would not fit 32 bits, so this also shows that an unused time does not stop the
    // build.
    write_limits(without_sync.path(), "1", "0", "99999999");

    for (const fs::path& project : {kRich, limits.path(), without_sync.path()}) {
        SCOPED_TRACE(project.string());
        const auto compiler = std::make_unique<compiler::ProjectCompiler>();
        CollectingSink sink;
        ASSERT_TRUE(compiler::Compile_Project(*compiler, project, sink).ok());
        // The spans only look into the compiler's image, so the compiler must live to the end of
        // the loop body.
        const std::span<const std::uint8_t> image = compiler->main.image();
        const std::span<const std::uint8_t> block =
            image.subspan(compiler::kMainParameterBlockPosition);
        // The block holds an absolute address for each table, four bytes apart from offset 224:
        // table 3 at 236, table 5 at 244. Subtracting the first table's address turns it into an
        // offset into the image.
        const auto table_at = [&](int k) {
            return load_u32(block, 224 + 4 * k) - compiler::kMainTableAddresses[0];
        };

        const EdsFile dcf = build_and_read(project);

        EXPECT_EQ(dcf.value("[DeviceComissioning]", "NodeID"),
                  std::to_string(load_u32(block, 156)));
        // The block holds bit/s and the DCF kbit/s: 500000 becomes "500".
        EXPECT_EQ(dcf.value("[DeviceComissioning]", "Baudrate"),
                  std::to_string(load_u32(block, 0) / 1000));
        const bool sync = load_u32(block, 360) == 1;
        // 0x80 is the COB-ID of the SYNC message; bit 30, set on top of it, says that the device
        // itself produces SYNC.
        EXPECT_EQ(parameter(dcf, "[1005]"), sync ? 0x40000080U : 0x80U);
        EXPECT_EQ(parameter(dcf, "[1006]"), sync ? load_u32(block, 364) : 0U);
        EXPECT_EQ(parameter(dcf, "[1017]"), load_u32(block, 368));
        struct Direction {
            int table;
            std::uint16_t communication;
            std::uint16_t mapping;
            std::uint32_t flags;
        };
        // Receive PDOs are described from 0x1400 and mapped from 0x1600, transmit PDOs from 0x1800
        // and 0x1A00. Bit 30 of a transmit COB-ID says that the PDO may not be requested by a
        // remote frame, so a COB-ID of 0x570 is expected as 0x40000570.
        for (const Direction d :
             {Direction{3, 0x1400, 0x1600, 0}, Direction{5, 0x1800, 0x1A00, 0x40000000}}) {
            // The row counts lie in the block like the addresses, from offset 184: table 3 at 196,
            // table 5 at 204.
            const std::uint32_t count = load_u32(block, 184 + 4 * d.table);
            // Without rows the loop below would compare nothing and the test would pass unnoticed.
            ASSERT_GT(count, 0U);
            for (std::uint32_t k = 0; k < count; ++k) {
                // A row takes eight bytes, with the COB-ID as 16 bits at offset 4 and the size in
                // bytes at offset 6.
                const std::size_t row = table_at(d.table) + 8 * k;
                const auto communication = static_cast<std::uint16_t>(d.communication + k);
                const auto mapping = static_cast<std::uint16_t>(d.mapping + k);
                EXPECT_EQ(parameter(dcf, sub_section(communication, 1)),
                          d.flags | load_u16(image, row + 4));
                EXPECT_EQ(parameter(dcf, sub_section(communication, 2)), 0xFEU);
                // Each mapping entry covers one byte, so the number of entries in sub-index 0
                // equals the PDO's size in bytes.
                EXPECT_EQ(parameter(dcf, sub_section(mapping, 0)), image[row + 6]);
            }
        }
    }
}

// The commissioning keys of both device types, with and without --node-id;
// each mapping entry names the PDO's data object of its device type.
TEST(DcfFile, Build_DCF_File_CommissioningOfBothDeviceTypes) {
    struct Case {
        const char* device_type;
        const char* can_id;
        const char* can_br;
        std::optional<std::int64_t> node_id;
        const char* expected_node_id;
        const char* expected_baudrate;
        std::uint64_t first_mapping;
    };
    // CAN_BR is a code and not a rate: 1, 4, 6 and 8 stand for 20, 125, 500 and 1000 kbit/s.
    // CAN_ID may be hexadecimal, and a given node ID replaces it: 3 wins over 0x7F. The mapping
    // value packs index, sub-index and bit length, so 0x60000108 is object 0x6000, sub-index 1, 8
    // bits.
    const Case cases[] = {
        {"0", "5", "4", std::nullopt, "5", "125", 0x60000108},
        {"0", "0x7F", "1", 3, "3", "20", 0x60000108},
        {"1", "10", "6", std::nullopt, "10", "500", 0x70000108},
        {"1", "10", "8", 127, "127", "1000", 0x70000108},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device_type) + " " + c.can_id);
        TempFolder project;
        write_file(project / "ParGen.xml",
                   element_document("GeneralParameter", {{"Device_Type", c.device_type},
                                                         {"CAN_ID", c.can_id},
                                                         {"CAN_BR", c.can_br}}));
        write_pdos(project.path(), 1, 0, 2, 0x201);

        const EdsFile dcf = build_and_read(project.path(), c.node_id);

        EXPECT_EQ(dcf.value("[DeviceComissioning]", "NodeID"), c.expected_node_id);
        EXPECT_EQ(dcf.value("[DeviceComissioning]", "Baudrate"), c.expected_baudrate);
        // The node name is taken from the configuration folder's own name.
        EXPECT_EQ(dcf.value("[DeviceComissioning]", "NodeName"),
                  project.path().filename().string());
        EXPECT_EQ(dcf.value("[FileInfo]", "FileName"), "node.dcf");
        EXPECT_EQ(dcf.value("[FileInfo]", "LastEDS"), "CANopen_Modbus_TCP_Slave.eds");
        EXPECT_EQ(parameter(dcf, "[1600sub1]"), c.first_mapping);
        // The mapping is the same in both keys: the DCF sets what the EDS already gives as the
        // default.
        EXPECT_EQ(dcf.value("[1600sub1]", "DefaultValue"),
                  dcf.value("[1600sub1]", "ParameterValue"));
    }
}

// At every field's limit each value still fits its object, in the notation
// of its default value.
TEST(DcfFile, Build_DCF_File_EveryFieldAtItsLimit) {
    TempFolder project;
    write_limits(project.path(), "1", "1", "4200000");

    const EdsFile dcf = build_and_read(project.path());

    // The configured time is multiplied by 1000: 4200000 becomes 4200000000, or 0xFA56EA00, just
    // under the 32-bit limit of 4294967295.
    EXPECT_EQ(dcf.value("[1006]", "ParameterValue"), "0xFA56EA00");
    // 60000 is 0xEA60. The eight digits do not show the object's size, which holds at most 65535.
    EXPECT_EQ(dcf.value("[1017]", "ParameterValue"), "0x0000EA60");
    // The sixteenth PDO has index 0x1400 + 15 = 0x140F and COB-ID 0x570 + 15 = 0x57F.
    EXPECT_EQ(dcf.value("[140Fsub1]", "ParameterValue"), "0x0000057F");
    EXPECT_EQ(dcf.value("[180Fsub1]", "ParameterValue"), "0x4000057F");
    EXPECT_EQ(dcf.value("[1A0Fsub0]", "ParameterValue"), "0x08");
    EXPECT_EQ(dcf.value("[1A0Fsub8]", "ParameterValue"), "0x705F0808");
    EXPECT_EQ(dcf.value("[180Fsub2]", "ParameterValue"), "0xFE");
}

// A value no object can hold, or one the EDS has no place for, stops the
// file; so does a node ID outside 1..127.
TEST(DcfFile, Build_DCF_Lines_RefusesWhatTheDeviceCannotHold) {
    // Built from empty PDO tables, so the EDS has no object 0x1400; the case that sets its
    // sub-index 1 depends on that.
    const EdsLines eds = Build_EDS_Lines(PdoTables{}, AppVars{}, 0, kGoldenTime);
    DeviceCommissioning commissioning;
    commissioning.node_id = 10;
    commissioning.baudrate = 500;
    commissioning.node_name = "Line";
    commissioning.network_name = "CANopen";
    // Row 0 means that the value comes from no table row, and the messages then leave the row out.
    const ValueSource heartbeat{"ParGen.xml", 0, "CAN_Heartbeat_Time"};
    struct Case {
        std::int64_t node_id;
        ConfiguredValue value;
        const char* message;
    };
    // The first two cases sit on either side of the limit of 0x1017, 65535 and 65536. The node IDs
    // 0 and 128 come with a value that fits, so only the node ID can be the cause of the refusal.
    const Case cases[] = {
        {10, {0x1017, std::nullopt, 65535, heartbeat}, nullptr},
        {10,
         {0x1017, std::nullopt, 65536, heartbeat},
         "The DCF file cannot be written: CAN_Heartbeat_Time of ParGen.xml: 65536 is too large "
         "for object 0x1017, which holds at most 65535"},
        {10,
         {0x1400, 1, 0x201, {"rpdodef.xml", 1, "cobid"}},
         "The DCF file cannot be written: cobid in row 1 of rpdodef.xml: object 0x1400 "
         "sub-index 1 is not in the EDS file"},
        {10,
         {0x1008, std::nullopt, 1, heartbeat},
         "The DCF file cannot be written: CAN_Heartbeat_Time of ParGen.xml: object 0x1008 holds "
         "no unsigned number"},
        {0,
         {0x1017, std::nullopt, 1000, heartbeat},
         "The DCF file cannot be written: the node ID 0 is not between 1 and 127"},
        {128,
         {0x1017, std::nullopt, 1000, heartbeat},
         "The DCF file cannot be written: the node ID 128 is not between 1 and 127"},
    };
    for (const Case& c : cases) {
        commissioning.node_id = c.node_id;

        // The braces form a span of one element over the case's own value.
        const DcfBuild built = Build_DCF_Lines(eds, "node.dcf", commissioning, {&c.value, 1});

        if (c.message == nullptr) {
            EXPECT_TRUE(built.ok()) << built.error->message;
            continue;
        }
        ASSERT_FALSE(built.ok()) << c.message;
        EXPECT_EQ(built.error->message, c.message);
        // A refused build must hand back no lines, so that no half-finished file can be written
        // from it.
        EXPECT_TRUE(built.lines.empty());
    }
}

TEST(DcfFile, Write_DCF_File_WritesNothingOnFailure) {
    TempFolder project;
    write_file(project / "ParGen.xml",
               element_document("GeneralParameter", {{"CAN_Heartbeat_Time", "-1"}}));
    TempFolder output;
    const fs::path target = output / "line.dcf";
    // The target exists beforehand, so the test can tell an untouched file from one that was
    // emptied or replaced.
    write_file(target, "kept");

    const EdsResult too_large = Write_DCF_File(project.path(), target, options_for(project.path()));
    // This project still has the heartbeat of -1, yet the expected message is about the target, so
    // the target is checked before the values.
    const EdsResult document =
        Write_DCF_File(project.path(), project / "ParGen.xml", options_for(project.path()));
    // The rich configuration builds without error, which leaves the missing folder as the only
    // reason to fail. Only the start of that message is compared.
    const EdsResult unwritable =
        Write_DCF_File(kRich, output / "missing" / "line.dcf", options_for(kRich));

    ASSERT_FALSE(too_large.ok());
    EXPECT_EQ(too_large.error->field, "CAN_Heartbeat_Time");
    EXPECT_EQ(read_file(target), "kept");
    ASSERT_FALSE(document.ok());
    EXPECT_EQ(document.error->message,
              "The DCF file \"" + (project / "ParGen.xml").string() +
                  "\" cannot be written: it is ParGen.xml, a document of the configuration");
    ASSERT_FALSE(unwritable.ok());
    EXPECT_TRUE(unwritable.error->message.starts_with(
        "The DCF file \"" + (output / "missing" / "line.dcf").string() + "\" cannot be written: "))
        << unwritable.error->message;
    EXPECT_GT(unwritable.error->text.size(), 0U);
}

TEST(DcfFile, DcfVisibleText_KeepsValueLinesReadable) {
    EXPECT_EQ(dcf_visible_text("Line 1"), "Line 1");
    // Blanks at both ends are removed and those inside stay, while the semicolon and the tab each
    // become "_".
    EXPECT_EQ(dcf_visible_text(" Pressa; nuova\tlinea "), "Pressa_ nuova_linea");
    // One "_" for each character, however many bytes it takes.
    EXPECT_EQ(dcf_visible_text("Ma\xC3\x9F"
                               "e"),
              "Ma_e");
    // The two bytes of "ü" and the three of the dash each give a single "_".
    EXPECT_EQ(dcf_visible_text("Linie 3 F\xC3\xBCllstation \xE2\x80\x93 Ost"),
              "Linie 3 F_llstation _ Ost");
    EXPECT_EQ(dcf_visible_text("Motor \xF0\x9F\x94\xA7"), "Motor _");
    // A byte that starts no UTF-8 character (a Latin-1 name) is one character.
    EXPECT_EQ(dcf_visible_text("F\xFCllung \xC3"), "F_llung _");
    // Text of blanks alone gives "_" and not an empty value, which dcf_problems would report for
    // NodeName or NetworkName.
    EXPECT_EQ(dcf_visible_text("   "), "_");
}

}  // namespace
}  // namespace plexor::eds
