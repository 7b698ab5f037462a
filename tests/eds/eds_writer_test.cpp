/*
 * Runs the EDS generator on configuration folders built in temporary directories and checks the
 * file it leaves behind. Tests write XML tables into the project folder, generate into a second
 * folder, and then compare the result with a golden file or look up keys in its parsed sections.
 * Several failure tests first put a known text in the target and expect it back, since a refused
 * generation must not touch an existing file. The fixture is built anew for each test, but the
 * cases of a loop share its folders, so a loop has to restore or remove what a case changed.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "eds/eds_writer.h"
#include "eds_test_support.h"
#include "support/files.h"
#include "support/temp_folder.h"
#include "workspace/device_type.h"
#include "workspace/workspace.h"

namespace plexor::eds {
namespace {

namespace fs = std::filesystem;
using test::golden;
using test::EdsFile;
using test::KeyValue;
using test::pdo_rows;
using test::sdo_server_row;
using test_support::read_file;
using test_support::TempFolder;
using test_support::write_file;
using test_support::write_table_document;

// A fixed moment is passed in place of the clock, so that repeated runs give the same bytes; the
// byte-for-byte comparisons depend on it.
constexpr LocalTime kAfternoon{2024, 3, 7, 13, 7};

// The methods are const and work on the folders of the running test. A document that a test
// doesn't write is absent from the project folder, which the generator takes as a table without
// rows.
class WriteEdsFileTest : public testing::Test {
  protected:
    // The parameter hides the member of the same name, so a test can aim at another path without
    // changing the member that generate_and_read uses.
    EdsResult generate(std::int32_t device_type, const fs::path& target) const {
        return Write_EDS_File(project.path(), target, device_type, kAfternoon);
    }
    // Generates into `target` and reads the file back, checked for soundness.
    EdsFile generate_and_read(std::int32_t device_type) const {
        // This `target` is the member, so a test that wants another file name has to assign the
        // member before calling.
        const EdsResult result = generate(device_type, target);
        // EXPECT is used because the fatal ASSERT macros can't stand in a function that returns a
        // value. After a failed generation the code therefore goes on to read the target, and the
        // test reports further failures.
        EXPECT_TRUE(result.ok()) << (result.error ? result.error->message : "");
        const EdsFile file = test::parse_eds(read_file(target));
        EXPECT_EQ(structural_problems(file), std::vector<std::string>{});
        return file;
    }
    // The two documents spell their attributes differently, "cobid" and "dimension" against
    // "COB-ID" and "Dimension", so one set of rows can't serve both. All rows of both documents
    // get the same dimension.
    void write_pdos(int receive, int transmit, int dimension) const {
        write_table_document(project.path() / "rpdodef.xml", "rpdodef",
                             pdo_rows("cobid", "dimension", receive, dimension, 0x201));
        write_table_document(project.path() / "Transmit_Pdo.xml", "Trasmit_PDO",
                             pdo_rows("COB-ID", "Dimension", transmit, dimension, 0x181));
    }
    // Rewrites the whole document, so a second call in the same test replaces the earlier rows
    // instead of adding to them.
    void write_sdo_server(const std::vector<test_support::Attributes>& rows) const {
        write_table_document(project.path() / "sdo_server.xml", "SDO_Server", rows);
    }

    // Members are initialised in the order of declaration, so `output` must stand before `target`,
    // whose initialiser asks it for its path.
    TempFolder project;
    TempFolder output;
    fs::path target = output.path() / "device.eds";
};

TEST_F(WriteEdsFileTest, Write_EDS_File_EmptyConfiguration) {
    // The project folder holds no document at all, yet generation succeeds. Missing documents are
    // normal input; only present but unreadable or faulty ones are errors.
    const EdsResult result = generate(0, target);

    // The message is evaluated only when the assertion fails, so the error is not dereferenced
    // after a success.
    ASSERT_TRUE(result.ok()) << result.error->message;
    EXPECT_EQ(read_file(target), golden("empty_configuration.eds"));
    EXPECT_EQ(structural_problems(test::parse_eds(read_file(target))), std::vector<std::string>{});
}

// Every kind of object, byte for byte: receive PDOs with and without number
// and with read-only and writable entry counts, a PDO without data, a
// generated and a given sub-entry 0, a repeated sub-index.
TEST_F(WriteEdsFileTest, Write_EDS_File_SmallConfiguration) {
    // The identifiers come in three notations: 0x, plain decimal (514 is 0x202) and a leading $.
    // The row with dimension 0 is the PDO without data.
    write_table_document(project.path() / "rpdodef.xml", "rpdodef",
                         {{{"cobid", "0x201"}, {"dimension", "1"}},
                          {{"cobid", "514"}, {"dimension", "0"}},
                          {{"cobid", "$203"}, {"dimension", "2"}}});
    write_table_document(project.path() / "Transmit_Pdo.xml", "Trasmit_PDO",
                         {{{"COB-ID", "0x181"}, {"Dimension", "1"}}});
    // Index 0x2000 brings its own sub-entry 0, while 0x2001 has none and needs a generated one.
    // Sub-index 3 of 0x2001 comes twice with different sizes, 1 and 4, so the golden file also
    // fixes which row counts.
    write_sdo_server({sdo_server_row("0x2001", "3", "1"), sdo_server_row("0x2000", "0", "2"),
                      sdo_server_row("0x2001", "3", "4"), sdo_server_row("0x2001", "10", "4")});

    const EdsResult result = generate(0, target);

    ASSERT_TRUE(result.ok()) << result.error->message;
    EXPECT_EQ(read_file(target), golden("small_configuration.eds"));
}

// The configuration of the compiler's golden images, with the device type
// its ParGen.xml names (1), byte for byte: three PDOs each way, and
// manufacturer objects from server rows that share an index and repeat a
// sub-index.
TEST_F(WriteEdsFileTest, Write_EDS_File_RichConfiguration) {
    const fs::path configuration(PLEXOR_RICH_CONFIGURATION_DIR);
    const std::int32_t device_type =
        workspace::read_device_type(configuration / documents::kParGen.file);

    // The configuration folder is used in place instead of being copied, so output goes to the
    // temporary target. The golden file belongs to this moment, not to kAfternoon.
    const EdsResult result =
        Write_EDS_File(configuration, target, device_type, LocalTime{2025, 11, 3, 16, 42});

    ASSERT_TRUE(result.ok()) << result.error->message;
    EXPECT_EQ(device_type, 1);
    EXPECT_EQ(read_file(target), golden("rich_configuration.eds"));
    EXPECT_EQ(structural_problems(test::parse_eds(read_file(target))), std::vector<std::string>{});
}

TEST_F(WriteEdsFileTest, Write_EDS_File_SixteenPdosEachWay) {
    struct Case {
        std::int32_t device_type;
        const char* last_entry;
    };
    // The last transmit data object is the base plus 0x50 plus 15: 0x605F for device type 0, and
    // 0x705F for the other types tried, -1 included.
    const Case cases[] = {{0, "0x605F"}, {1, "0x705F"}, {2, "0x705F"}, {-1, "0x705F"}};
    write_pdos(16, 16, 8);

    for (const Case& c : cases) {
        const EdsFile file = generate_and_read(c.device_type);

        EXPECT_EQ(file.value("[DeviceInfo]", "NrOfRXPDO"), "16");
        EXPECT_EQ(file.value("[DeviceInfo]", "NrOfTXPDO"), "16");
        // Five fixed entries plus three objects for each PDO, for communication, mapping and data:
        // 5 + 3 * (16 + 16) = 101.
        EXPECT_EQ(file.value("[OptionalObjects]", "SupportedObjects"), "101");
        EXPECT_EQ(file.value("[OptionalObjects]", "101"), c.last_entry) << c.device_type;
    }
}

TEST_F(WriteEdsFileTest, Write_EDS_File_ListsTwoReceiveOneTransmit) {
    write_pdos(2, 1, 4);

    const EdsFile file = generate_and_read(0);

    // The vector comparison checks order as well as content. After the five fixed objects come all
    // receive communication objects, then all receive mappings, the same for transmit, and last
    // the data objects. With three PDOs the count is 5 + 3 * 3 = 14, and the numbering of the
    // entries runs on through all groups.
    const std::vector<KeyValue> expected{{"SupportedObjects", "14"},
                                         {"1", "0x1005"},
                                         {"2", "0x1006"},
                                         {"3", "0x1008"},
                                         {"4", "0x1017"},
                                         {"5", "0x1280"},
                                         {"6", "0x1400"},
                                         {"7", "0x1401"},
                                         {"8", "0x1600"},
                                         {"9", "0x1601"},
                                         {"10", "0x1800"},
                                         {"11", "0x1A00"},
                                         {"12", "0x6000"},
                                         {"13", "0x6001"},
                                         {"14", "0x6050"}};
    EXPECT_EQ(file.keys("[OptionalObjects]"), expected);
}

TEST_F(WriteEdsFileTest, Write_EDS_File_MoreThanSixteenRows) {
    write_pdos(18, 17, 8);

    const EdsFile file = generate_and_read(0);

    // The device information reports the true row counts, but objects are written for the first 16
    // rows each way, so the number of optional objects stays at 101.
    EXPECT_EQ(file.value("[DeviceInfo]", "NrOfRXPDO"), "18");
    EXPECT_EQ(file.value("[DeviceInfo]", "NrOfTXPDO"), "17");
    EXPECT_EQ(file.value("[OptionalObjects]", "SupportedObjects"), "101");
    // 0x1410 is 0x1400 + 16 and would belong to the seventeenth receive PDO; 0x6010 is its data
    // object in the same way.
    EXPECT_EQ(file.find("[1410]"), nullptr);
    EXPECT_EQ(file.find("[6010]"), nullptr);
}

TEST_F(WriteEdsFileTest, Write_EDS_File_ManufacturerObjects) {
    // The rows are deliberately unsorted, and 0x2000 has gaps in its sub-indexes. The last field
    // is the size in bytes, which decides data type and limits.
    write_sdo_server({sdo_server_row("0x2001", "2", "1"), sdo_server_row("0x2000", "5", "1"),
                      sdo_server_row("0x2000", "1", "2"), sdo_server_row("0x2000", "3", "4"),
                      sdo_server_row("0x2100", "12", "2"), sdo_server_row("0x2100", "0", "1")});

    const EdsFile file = generate_and_read(0);

    // Objects are listed in the order in which their index first appears, not sorted, so 0x2001
    // comes before 0x2000.
    EXPECT_EQ(file.keys("[ManufacturerObjects]"),
              (std::vector<KeyValue>{
                  {"SupportedObjects", "3"}, {"1", "0x2001"}, {"2", "0x2000"}, {"3", "0x2100"}}));
    // Three rows plus the generated sub-entry 0 make a SubNumber of 4. It counts entries, whereas
    // the default value of sub-entry 0 below is the largest sub-index, 5.
    EXPECT_EQ(file.keys("[2000]"),
              (std::vector<KeyValue>{
                  {"SubNumber", "4"}, {"ParameterName", "App Vars"}, {"ObjectType", "0x9"}}));
    EXPECT_EQ(file.keys("[2000sub0]"),
              (std::vector<KeyValue>{{"ParameterName", "Largest Sub-Index supported"},
                                     {"ObjectType", "0x7"},
                                     {"DataType", "0x0005"},
                                     {"AccessType", "ro"},
                                     {"DefaultValue", "0x05"},
                                     {"PDOMapping", "0"}}));
    EXPECT_EQ(file.keys("[2000sub1]"),
              (std::vector<KeyValue>{{"ParameterName", "Application Variable"},
                                     {"ObjectType", "0x7"},
                                     {"DataType", "0x0006"},
                                     {"LowLimit", "0x0000"},
                                     {"HighLimit", "0xFFFF"},
                                     {"DefaultValue", "0x0000"},
                                     {"AccessType", "rw"},
                                     {"PDOMapping", "0"}}));
    struct Case {
        const char* section;
        const char* data_type;
        const char* high_limit;
    };
    // One byte gives type 0x0005 with limit 0xFF, two give 0x0006 with 0xFFFF, and four give
    // 0x0007 with 0xFFFFFFFF. Section names write the sub-index in hexadecimal, so row value 12
    // becomes subC.
    const Case subs[] = {{"[2000sub3]", "0x0007", "0xFFFFFFFF"},
                         {"[2000sub5]", "0x0005", "0xFF"},
                         {"[2100sub0]", "0x0005", "0xFF"},
                         {"[2100subC]", "0x0006", "0xFFFF"}};
    for (const Case& c : subs) {
        EXPECT_EQ(file.value(c.section, "DataType"), c.data_type) << c.section;
        EXPECT_EQ(file.value(c.section, "HighLimit"), c.high_limit) << c.section;
    }
    // The rows of 0x2100 already include sub-index 0, so no entry is generated: the count is 2,
    // and sub-entry 0 is an ordinary application variable.
    EXPECT_EQ(file.value("[2100]", "SubNumber"), "2");
    EXPECT_EQ(file.value("[2100sub0]", "ParameterName"), "Application Variable");
    EXPECT_EQ(file.value("[2001sub0]", "DefaultValue"), "0x02");
}

TEST_F(WriteEdsFileTest, Write_EDS_File_RepeatedSubEntryWrittenOnceFromFirstRow) {
    write_sdo_server({sdo_server_row("0x2000", "1", "4"), sdo_server_row("0x2000", "2", "1"),
                      sdo_server_row("0x2000", "1", "2"), sdo_server_row("0x2000", "1", "1")});

    const EdsFile file = generate_and_read(0);

    // Sub-indexes 1 and 2 plus the generated 0 make 3, although there are four rows. The first row
    // for sub-index 1 has four bytes, hence type 0x0007; the later sizes 2 and 1 are ignored.
    EXPECT_EQ(file.value("[2000]", "SubNumber"), "3");
    EXPECT_EQ(file.value("[2000sub1]", "DataType"), "0x0007");
    EXPECT_EQ(file.value("[2000sub0]", "DefaultValue"), "0x02");
}

TEST_F(WriteEdsFileTest, Write_EDS_File_ServerIndexOfAnObjectTheFileHolds) {
    struct Case {
        std::int32_t device_type;
        const char* index;
        bool collides;
    };
    // One receive and one transmit PDO are written.
    const Case cases[] = {
        {0, "0x1000", true},   // mandatory
        {0, "0x1280", true},   // optional, fixed
        {0, "0x1400", true},   // receive PDO 1's communication object
        {0, "0x1401", false},  // no second receive PDO
        {0, "0x1A00", true},   // transmit PDO 1's mapping object
        {0, "0x6000", true},   // receive PDO 1's data object
        {1, "0x6000", false},  // data objects at 0x7000 for this device type
        {1, "0x7050", true},   // transmit PDO 1's data object
        {0, "0x11000", true},  // low 16 bits: 0x1000
    };
    write_pdos(1, 1, 2);
    write_file(target, "earlier file");
    for (const Case& c : cases) {
        // The valid first row makes sure that the error names the row at fault, which must be row
        // 2, and that rows before it leave no partial file.
        write_sdo_server({sdo_server_row("0x2000", "1", "1"), sdo_server_row(c.index, "1", "1")});

        const EdsResult result = generate(c.device_type, target);

        if (c.collides) {
            ASSERT_FALSE(result.ok()) << c.index;
            // Only the start of the message is compared, so the check holds for all colliding
            // indexes.
            EXPECT_TRUE(result.error->message.starts_with(
                "sdo_server.xml, row 2: attribute \"Index\" is 0x"))
                << result.error->message;
            EXPECT_EQ(read_file(target), "earlier file") << c.index;
        } else {
            ASSERT_TRUE(result.ok()) << result.error->message;
            EXPECT_EQ(structural_problems(test::parse_eds(read_file(target))),
                      std::vector<std::string>{})
                << c.index;
            // A successful case has overwritten the target, so the known text is put back for the
            // next colliding case to be checked against.
            write_file(target, "earlier file");
        }
    }
}

TEST_F(WriteEdsFileTest, Write_EDS_File_SecondGenerationStartsFresh) {
    write_pdos(3, 2, 8);
    write_sdo_server({sdo_server_row("0x2000", "1", "1")});
    ASSERT_TRUE(generate(0, target).ok());

    // With the documents gone, the folder is an empty configuration again. The golden comparison
    // then fails if rows survive in memory from the first run or if the old, longer file is not
    // fully replaced.
    fs::remove(project.path() / "rpdodef.xml");
    fs::remove(project.path() / "Transmit_Pdo.xml");
    fs::remove(project.path() / "sdo_server.xml");
    const EdsResult second = generate(0, target);

    ASSERT_TRUE(second.ok()) << second.error->message;
    EXPECT_EQ(read_file(target), golden("empty_configuration.eds"));
}

TEST_F(WriteEdsFileTest, Write_EDS_File_ChosenNameDoesNotChangeFileName) {
    // The FileName entry is a fixed text and doesn't follow the path written to, even when the
    // user picks another name.
    target = output.path() / "my own name.eds";

    const EdsFile file = generate_and_read(1);

    EXPECT_EQ(file.value("[FileInfo]", "FileName"), "CANopen_Modbus_TCP_Slave.eds");
}

TEST_F(WriteEdsFileTest, Write_EDS_File_FaultyDocumentLeavesTargetUntouched) {
    struct Case {
        const char* file;
        const char* text;
        const char* expected;
    };
    // Each case breaks at a different stage: XML that ends before its root is closed, a missing
    // attribute, and a value that is no number. Rows are counted from 1. The first expected text
    // stops before the column number, which is left open.
    const Case cases[] = {
        {"rpdodef.xml", "<rpdodef><row cobid=\"0x201\" dimension=\"8\">",
         "rpdodef.xml cannot be read: line 1, column "},
        {"Transmit_Pdo.xml",
         "<T><row COB-ID=\"0x181\" Dimension=\"1\"/><row COB-ID=\"0x182\"/></T>",
         "Transmit_Pdo.xml, row 2: attribute \"Dimension\" is missing"},
        {"sdo_server.xml", "<S><row Index=\"0x2000\" SubIndex=\"0xZZ\" nByte=\"1\"/></S>",
         "sdo_server.xml, row 1: attribute \"SubIndex\" has \"0xZZ\", which is not an integer"},
    };
    write_file(target, "earlier file");
    for (const Case& c : cases) {
        write_file(project.path() / c.file, c.text);

        const EdsResult result = generate(0, target);

        ASSERT_FALSE(result.ok()) << c.file;
        EXPECT_TRUE(result.error->message.starts_with(c.expected)) << result.error->message;
        EXPECT_EQ(read_file(target), "earlier file");
        // The faulty document is removed so that the next case fails for its own reason and not
        // for this one.
        fs::remove(project.path() / c.file);
    }
}

TEST_F(WriteEdsFileTest, Write_EDS_File_UnreadableDocumentIsNoMissingOne) {
    // Taken for missing, each would give the file of an empty configuration.
    struct Case {
        const char* file;
        void (*make)(const fs::path& file);
        const char* message;
    };
    // The lambda captures nothing, which lets it convert to the plain function pointer in `make`.
    // The first message contains the system's own error text for a symbolic link loop.
    const Case cases[] = {
        {"rpdodef.xml", test_support::make_link_to_itself,
         "rpdodef.xml cannot be read: Too many levels of symbolic links"},
        {"Transmit_Pdo.xml", test_support::make_folder,
         "Transmit_Pdo.xml cannot be read: it is a folder, not a file"},
        {"sdo_server.xml",
         [](const fs::path& file) { test_support::make_huge_file(file, "<SDO_Server/>"); },
         "sdo_server.xml cannot be read: the file is larger than 64 MiB"},
    };
    write_file(target, "earlier file");
    for (const Case& c : cases) {
        c.make(project.path() / c.file);

        const EdsResult result = generate(0, target);

        ASSERT_FALSE(result.ok()) << c.file;
        EXPECT_EQ(result.error->message, c.message);
        EXPECT_EQ(read_file(target), "earlier file");
        // Removing a symbolic link deletes the link itself, and an empty folder can be removed the
        // same way, so one call clears all three kinds.
        fs::remove(project.path() / c.file);
    }
}

TEST_F(WriteEdsFileTest, Write_EDS_File_HugeValueQuotedInPart) {
    write_sdo_server(
        {{{"Index", "0x2000"}, {"SubIndex", std::string(4095, '7') + "x"}, {"nByte", "1"}}});

    const EdsResult result = generate(0, target);

    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error->message, "sdo_server.xml, row 1: attribute \"SubIndex\" has \"" +
                                         std::string(40, '7') +
                                         "\u2026\" (4096 characters), which is not an integer");
}

TEST_F(WriteEdsFileTest, Write_EDS_File_TargetIsADocumentOfTheConfiguration) {
    write_sdo_server({{{"Index", "0x2000"}, {"SubIndex", "1"}, {"nByte", "2"}}});
    const std::string document = read_file(project.path() / "sdo_server.xml");
    fs::create_symlink(project.path() / "sdo_server.xml", output.path() / "link.eds");
    struct Case {
        fs::path target;
        const char* document;
    };
    // Comparing path texts would miss the second and third case, which reach the same document
    // through "." and through a symbolic link. The last one has no file on disk, so it must be
    // recognised by its path alone.
    const Case cases[] = {
        {project.path() / "sdo_server.xml", "sdo_server.xml"},
        {project.path() / "." / "sdo_server.xml", "sdo_server.xml"},
        {output.path() / "link.eds", "sdo_server.xml"},
        {project.path() / "rpdodef.xml", "rpdodef.xml"},  // missing, and would stay so
    };
    for (const Case& c : cases) {
        const EdsResult result = generate(0, c.target);

        ASSERT_FALSE(result.ok()) << c.target;
        // The message shows the target as the caller gave it, but names the document it turned out
        // to be.
        EXPECT_EQ(result.error->message, "The EDS file \"" + c.target.string() +
                                             "\" cannot be written: it is " + c.document +
                                             ", a document of the configuration");
    }
    EXPECT_EQ(read_file(project.path() / "sdo_server.xml"), document);
    EXPECT_FALSE(fs::exists(project.path() / "rpdodef.xml"));
}

TEST_F(WriteEdsFileTest, Write_EDS_File_UnwritableTarget) {
    // The parent folder doesn't exist and isn't created by the generator. The error must name the
    // full path and the system's reason.
    const fs::path unwritable = output.path() / "no such folder" / "device.eds";

    const EdsResult result = generate(0, unwritable);

    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error->message.find(unwritable.string()), std::string::npos)
        << result.error->message;
    EXPECT_NE(result.error->message.find("No such file or directory"), std::string::npos)
        << result.error->message;
}

}  // namespace
}  // namespace plexor::eds
