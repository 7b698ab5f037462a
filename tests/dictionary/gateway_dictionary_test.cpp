/*
 * Checks that the dictionary built directly from a gateway's configuration folder equals the one a
 * CANopen master would get by reading the EDS file written from that folder. One path calls
 * gateway_dictionary; the other writes the EDS file to a scratch folder and parses it with the
 * dictionary reader. Both must use the same project and node ID. Further tests pin single entries
 * of a small configuration and the error for a broken document.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "dictionary/dictionary_reader.h"
#include "dictionary/gateway_dictionary.h"
#include "documents/document_specs.h"
#include "eds/eds_writer.h"
#include "support/configuration_document.h"
#include "support/files.h"
#include "support/temp_folder.h"
#include "workspace/device_type.h"

namespace {

namespace fs = std::filesystem;
using namespace plexor::dictionary;
using plexor::test_support::element_document;
using plexor::test_support::TempFolder;
using plexor::test_support::write_file;
using plexor::test_support::write_table_document;

// Two receive PDOs and one transmit PDO, server rows for 0x2000 sub 5, 1, 3.
void write_small_configuration(const fs::path& project) {
    // Root and attribute names differ between the documents, such as cobid here and COB-ID in the
    // transmit table, and are written as they stand. The expected values further down come from
    // these rows.
    write_file(project / "ParGen.xml",
               element_document("GeneralParameter", {{"Device_Type", "0"}}));
    write_table_document(
        project / "rpdodef.xml", "rpdodef",
        {{{"cobid", "0x201"}, {"dimension", "2"}}, {{"cobid", "0x202"}, {"dimension", "1"}}});
    write_table_document(project / "Transmit_Pdo.xml", "Trasmit_PDO",
                         {{{"COB-ID", "0x181"}, {"Dimension", "1"}}});
    // The sub-indexes are out of order and leave out 2 and 4 on purpose of the checks below: sub 0
    // must give the highest sub-index, 5, and not the row count, 3.
    write_table_document(project / "sdo_server.xml", "SDO_Server",
                         {{{"Index", "0x2000"}, {"SubIndex", "5"}, {"nByte", "1"}},
                          {{"Index", "0x2000"}, {"SubIndex", "1"}, {"nByte", "2"}},
                          {{"Index", "0x2000"}, {"SubIndex", "3"}, {"nByte", "4"}}});
}

// The dictionary the written EDS file gives a master that reads it.
Dictionary read_written_eds(const fs::path& project, const fs::path& target) {
    const std::int32_t device_type =
        plexor::workspace::read_device_type(project / plexor::documents::kParGen.file);
    // The time is fixed, so the written file does not depend on when the test runs.
    const auto written = plexor::eds::Write_EDS_File(project, target, device_type,
                                                     plexor::eds::LocalTime{2026, 5, 4, 8, 15});
    EXPECT_TRUE(written.ok());
    // Node ID 3 must match the one given to gateway_dictionary, because defaults can depend on the
    // node.
    DictionaryRead read = read_dictionary_file(target, 3);
    EXPECT_TRUE(read.ok()) << error_text(*read.error);
    EXPECT_THAT(read.warnings, testing::IsEmpty());
    // EXPECT is used because ASSERT works just in functions that return void. An empty dictionary
    // stands in after a failed read, so nothing empty is dereferenced and the caller's comparison
    // reports the difference.
    return read.ok() ? *read.dictionary : Dictionary{};
}

TEST(GatewayDictionary, IsTheDictionaryOfTheWrittenEdsFile) {
    TempFolder small;
    write_small_configuration(small.path());
    TempFolder scratch;
    // The rich configuration is read in place; output goes to the scratch folder, not into the
    // project.
    for (const fs::path& project : {small.path(), fs::path(PLEXOR_RICH_CONFIGURATION_DIR)}) {
        const GatewayDictionary gateway = gateway_dictionary(project, 3);
        ASSERT_TRUE(gateway.ok()) << gateway.error->message;
        EXPECT_THAT(gateway.warnings, testing::IsEmpty());
        const Dictionary written = read_written_eds(project, scratch / "gateway.eds");
        EXPECT_EQ(*gateway.dictionary, written) << project;
        // Keeps the comparison from passing on two empty or nearly empty dictionaries.
        EXPECT_GT(written.objects.size(), 8u);
    }
}

TEST(GatewayDictionary, HoldsTheStandardAndConfiguredObjects) {
    TempFolder project;
    write_small_configuration(project.path());
    const GatewayDictionary gateway = gateway_dictionary(project.path(), 3);
    ASSERT_TRUE(gateway.ok());
    const Dictionary& d = *gateway.dictionary;
    EXPECT_EQ(d.product_name, "Converter CANopen / Modbus TCP Slave");

    // Values are compared as text, padding included, so "0x2" and "0x02" differ; nullopt means the
    // entry exists without a value. The second receive row gives 0x1401 sub 1 its 0x202. The
    // transmit row's 0x181 appears in 0x1800 sub 1 as 0x40000181, with bit 30 set. The first
    // receive row has dimension 2, so 0x1600 has a second mapping, 0x60000208: index 0x6000, sub
    // 2, 8 bits.
    const struct {
        std::uint16_t index;
        std::uint8_t sub;
        std::uint16_t data_type;
        const char* access;
        std::optional<std::string> value;
        bool pdo_mapping;
    } cases[] = {
        {0x1000, 0, 0x0007, "const", "0x00020191", false},
        {0x1001, 0, 0x0005, "ro", "0x00", false},
        {0x1005, 0, 0x0007, "rw", "0x80000080", false},
        {0x1006, 0, 0x0007, "rw", "0x00000000", false},
        {0x1008, 0, 0x0009, "const", "s1", false},
        {0x1017, 0, 0x0006, "rw", "0x000003E8", false},
        {0x1018, 0, 0x0005, "ro", "0x4", false},
        {0x1018, 4, 0x0007, "ro", std::nullopt, false},
        {0x1280, 3, 0x0005, "rw", std::nullopt, false},
        {0x1401, 1, 0x0007, "rw", "0x00000202", false},
        {0x1400, 2, 0x0005, "rw", "0xFE", false},
        {0x1600, 2, 0x0007, "ro", "0x60000208", false},
        {0x1800, 1, 0x0007, "rw", "0x40000181", false},
        {0x1A00, 0, 0x0005, "ro", "0x01", false},
        {0x6000, 0, 0x0005, "ro", "0x2", false},
        {0x6000, 2, 0x0005, "rww", "0x0", true},
        {0x6050, 1, 0x0005, "rwr", "0x0", true},
        {0x2000, 0, 0x0005, "ro", "0x05", false},
        {0x2000, 1, 0x0006, "rw", "0x0000", false},
        {0x2000, 5, 0x0005, "rw", "0x00", false},
    };
    for (const auto& c : cases) {
        const SubObject* sub = d.find(c.index, c.sub);
        // The cast makes the sub-index print as a number; a std::uint8_t would be streamed as a
        // character.
        ASSERT_NE(sub, nullptr) << std::hex << c.index << " sub " << int(c.sub);
        EXPECT_EQ(sub->data_type, c.data_type) << std::hex << c.index;
        EXPECT_EQ(sub->access, c.access) << std::hex << c.index;
        EXPECT_EQ(sub->value(), c.value) << std::hex << c.index;
        EXPECT_EQ(sub->pdo_mapping, c.pdo_mapping) << std::hex << c.index;
    }
    // Nothing beyond what the configuration has.
    EXPECT_EQ(d.find(0x1402), nullptr);
    EXPECT_EQ(d.find(0x1801), nullptr);
    // The gap between the configured subs 1 and 3 stays a gap and is not filled with a
    // placeholder.
    EXPECT_EQ(d.find(0x2000, 2), nullptr);
    EXPECT_EQ(d.find(0x1018)->code, ObjectCode::Record);
    EXPECT_EQ(d.find(0x6000)->code, ObjectCode::Array);
}

TEST(GatewayDictionary, UnreadableDocumentStopsItAsItStopsTheEdsFile) {
    TempFolder project;
    // The root element is left unclosed and the cobid is no number. The folder holds no other
    // document, yet the error must name this one.
    write_file(project / "rpdodef.xml", "<rpdodef><row cobid=\"x\" dimension=\"1\"/>");
    const GatewayDictionary gateway = gateway_dictionary(project.path(), 3);
    EXPECT_FALSE(gateway.ok());
    ASSERT_TRUE(gateway.error.has_value());
    EXPECT_EQ(gateway.error->document, "rpdodef.xml");
}

}  // namespace
