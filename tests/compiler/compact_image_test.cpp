// bank.bin: sections, grouping, sorting, slot numbering and the strict reader.
#include <gtest/gtest.h>

#include <vector>

#include "common/le_bytes.h"
#include "project_fixture.h"

namespace plexor::compiler::testing {
namespace {

// Bytes of section k of a compact image.
std::span<const std::uint8_t> section(std::span<const std::uint8_t> image, std::size_t k) {
    // The image starts with ten 32-bit offsets, 40 bytes, one per section. A section ends where
    // the next one begins and the last at the end of the image, so the sections must lie in order
    // without gaps, and k must be at most 9.
    const std::uint32_t begin = load_u32(image, 4 * k);
    const std::uint32_t end =
        k == 9 ? static_cast<std::uint32_t>(image.size()) : load_u32(image, 4 * (k + 1));
    return image.subspan(begin, end - begin);
}

// The smallest useful emcydef.xml, with one row. The emergency words are looked for once this
// document exists.
constexpr const char* kOneFrame =
    R"(<EMCY><row ID_EMCY="1" EMCY_Error_Code="1" Error_Register="1"/></EMCY>)";

// With no documents the image is the 40-byte header and 26 bytes of general data, 66 in all.
// Without ParGen.xml the general section has just its counts part; with it, 20 more bytes come in
// front.
TEST(BuildCompactImage_NoDocuments, HeaderAndGeneralCountsOnly) {
    TempProject project;

    const Compilation run(project.dir);

    ASSERT_TRUE(run.result.ok());
    const auto image = run.compiler.compact.image();
    ASSERT_EQ(image.size(), 66u);
    // Sections 0 to 7 are empty and section 8 starts right after the header, so all nine offsets
    // are 40. The last section is empty too and starts at the end, 66.
    for (std::size_t k = 0; k < 9; ++k)
        EXPECT_EQ(load_u32(image, 4 * k), 40u);
    EXPECT_EQ(load_u32(image, 36), 66u);
    for (std::size_t i = 40; i < 66; ++i)
        EXPECT_EQ(image[i], 0) << i;
    // Of all the missing documents, the emergency one alone is reported.
    EXPECT_EQ(run.sink.messages, std::vector{plain_message("File EMCY xml not found")});
}

// A frame needs both documents: the row in emcydef.xml gives no frame without its words, but the
// build still succeeds.
TEST(BuildCompactImage_EmergencyWordsMissing, SaysSoAndGoesOn) {
    TempProject project;
    project.write("emcydef.xml", kOneFrame);

    const Compilation run(project.dir);

    ASSERT_TRUE(run.result.ok());
    EXPECT_EQ(run.sink.messages, std::vector{plain_message("File EMCY Word xml not found")});
    EXPECT_TRUE(section(run.compiler.compact.image(), 1).empty());
}

// Each half of Dati_Byte names a byte position counted from 1, with 0 for none. A position gets
// the next free slot when a frame first uses it; the numbers run on from frame to frame, but
// positions are not shared between frames.
TEST(BuildCompactImage_Emergencies, SlotsNumberedInOrderOfFirstUse) {
    TempProject project;
    project.write_rows("emcydef.xml", "EMCY",
                       {R"(ID_EMCY="5" EMCY_Error_Code="0x1001" Error_Register="2")",
                        R"(ID_EMCY="6" EMCY_Error_Code="0x1002" Error_Register="3")",
                        R"(ID_EMCY="7" EMCY_Error_Code="0x1003" Error_Register="4")"});
    // Frame 0: 0x21 (low pos 1, high pos 2), then 0x01 (pos 1 again: same
    // slot). Frame 1: 0x01 (pos 1 in a new frame: new slot), then 0x12.
    project.write("emcyword.xml",
                  "<EMCY_Word>"
                  "<EMCY_ROW><Dati Dati_Word=\"100\" Dati_Byte=\"0x21\"/>"
                  "<Dati Dati_Word=\"101\" Dati_Byte=\"0x01\"/></EMCY_ROW>"
                  "<EMCY_ROW><Dati Dati_Word=\"102\" Dati_Byte=\"1\"/>"
                  "<Dati Dati_Word=\"103\" Dati_Byte=\"0x32\"/></EMCY_ROW>"
                  "</EMCY_Word>");

    const Compilation run(project.dir);

    ASSERT_TRUE(run.result.ok());
    const auto image = run.compiler.compact.image();
    // Two frames: the third emcydef row has no frame node.
    const std::vector<std::uint8_t> frames(section(image, 1).begin(), section(image, 1).end());
    // A frame is five bytes, the id, the 16-bit code with its low byte first, the error register
    // and the number of registers, then three bytes per register: the 16-bit number of its word
    // and its Dati_Byte. The word numbers also run on, so the second frame starts at 2.
    const std::vector<std::uint8_t> expected_frames = {
        5, 0x01, 0x10, 2, 2, 0, 0, 0x21, 1, 0, 0x01,  //
        6, 0x02, 0x10, 3, 2, 2, 0, 0x01, 3, 0, 0x32};
    EXPECT_EQ(frames, expected_frames);
    struct Word {
        std::uint16_t id, hi, lo;
    };
    // In frame 0, 0x21 gives position 1 slot 0 and position 2 slot 1; 0x01 then finds slot 0 again
    // and has no high half, hence 0xFFFF. In frame 1, position 1 gets slot 2, and 0x32 gives
    // position 2 slot 3 and position 3 slot 4.
    const Word expected_words[] = {{100, 1, 0}, {101, 0xFFFF, 0}, {102, 0xFFFF, 2}, {103, 4, 3}};
    const auto words = section(image, 2);
    ASSERT_EQ(words.size(), 4u * 6);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(load_u16(words, 6 * i), expected_words[i].id) << i;
        EXPECT_EQ(load_u16(words, 6 * i + 2), expected_words[i].hi) << i;
        EXPECT_EQ(load_u16(words, 6 * i + 4), expected_words[i].lo) << i;
    }
    // There is no ParGen.xml here, so the counts start at byte 0 of the section.
    const auto general = section(image, 8);
    EXPECT_EQ(load_u16(general, 2), 2);  // frames
    EXPECT_EQ(load_u16(general, 4), 4);  // words
}

// The keys are 300, 100, 200 and 0x64, which is 100 again. Rows 2 and 4 tie and keep their order,
// giving 2, 4, 3, 1. This also shows that the sort uses the number and not its text.
TEST(BuildCompactImage_SdoClient, SortedByIndexAKeepingDocumentOrder) {
    TempProject project;
    project.write_rows(
        "sdo.xml", "sdo",
        {R"(conf="1" IndexA="300" SubindexA="0" devIDB="1" IndexB="0x2000" SubindexB="1" nbyteB="2")",
         R"(conf="2" IndexA="100" SubindexA="0" devIDB="2" IndexB="0x2000" SubindexB="1" nbyteB="2")",
         R"(conf="3" IndexA="200" SubindexA="0" devIDB="3" IndexB="0x2000" SubindexB="1" nbyteB="2")",
         R"(conf="4" IndexA="0x64" SubindexA="0" devIDB="4" IndexB="0x2000" SubindexB="1" nbyteB="2")"});

    const Compilation run(project.dir);

    ASSERT_TRUE(run.result.ok());
    const auto rows = section(run.compiler.compact.image(), 0);
    // A row takes nine bytes: conf at 0, IndexA at 1, SubindexA at 3, devIDB at 4, IndexB at 5,
    // then SubindexB and nbyteB.
    ASSERT_EQ(rows.size(), 4u * 9);
    const std::uint8_t expected_conf[] = {2, 4, 3, 1};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(rows[9 * i], expected_conf[i]) << i;
    EXPECT_EQ(load_u16(rows, 1), 100);
    EXPECT_EQ(load_u16(rows, 9 * 3 + 5), 0x2000);  // IndexB of the last row
    EXPECT_EQ(load_u16(section(run.compiler.compact.image(), 8), 0), 4);
}

// 0xFFFF has to come last; read as a signed 16-bit number it would be -1 and sort before 0. Equal
// keys keep their order, 2 before 4 and 1 before 3.
TEST(SortSdoClient_Lists, StableByUnsignedIndexA) {
    std::vector<TSDO_Client> clients = {{1, 0xFFFF}, {2, 5}, {3, 0xFFFF}, {4, 5}, {5, 0}};

    Sort_SDO_Client(clients);

    std::vector<int> order;
    for (const TSDO_Client& c : clients)
        order.push_back(c.Conf);
    EXPECT_EQ(order, (std::vector<int>{5, 2, 4, 1, 3}));
}

// Offsets are given out as objects first appear: 0 for 0x2000/1 with 2 bytes, 2 for 0x2001/0 with
// 4 bytes, 6 for 0x2000/2. The fourth row names the first object again, so it shares offset 0 and
// its size of 9 is ignored.
TEST(BuildCompactImage_SdoServer, ObjectsGroupedByIndexWithOffsetsInOrderOfAppearance) {
    TempProject project;
    project.write_rows(
        "sdo_server.xml", "SDO_Server",
        {R"(Address="1" HiWord="0" LoWord="0" R_W="ReadOnly" Index="0x2000" SubIndex="1" nByte="2")",
         R"(Address="2" HiWord="1" LoWord="2" R_W="readwrite" Index="0x2001" SubIndex="0" nByte="4")",
         R"(Address="3" HiWord="0" LoWord="0" R_W="" Index="0x2000" SubIndex="2" nByte="1")",
         R"(Address="4" HiWord="0" LoWord="0" R_W="READONLY" Index="0x2000" SubIndex="1" nByte="9")"});

    const Compilation run(project.dir);

    ASSERT_TRUE(run.result.ok());
    const auto image = run.compiler.compact.image();
    const std::vector<std::uint8_t> objects(section(image, 7).begin(), section(image, 7).end());
    // Six bytes an object: index, subindex, size and offset. Grouping by index puts both objects
    // of 0x2000 first, so the offsets read 0, 6, 2 instead of rising.
    const std::vector<std::uint8_t> expected_objects = {0x00, 0x20, 1, 2, 0, 0,  //
                                                        0x00, 0x20, 2, 1, 6, 0,  //
                                                        0x01, 0x20, 0, 4, 2, 0};
    EXPECT_EQ(objects, expected_objects);
    const std::vector<std::uint8_t> registers(section(image, 6).begin(), section(image, 6).end());
    // Seven bytes a register, in document order: address, high word, low word, access and the
    // offset of its object. Access is 0 for "ReadOnly" in either case of letters, and 1 for
    // "readwrite" and for an empty text.
    const std::vector<std::uint8_t> expected_registers = {1, 0, 0, 0, 0, 0, 0,  //
                                                          2, 0, 1, 2, 1, 2, 0,  //
                                                          3, 0, 0, 0, 1, 6, 0,  //
                                                          4, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(registers, expected_registers);
    const auto general = section(image, 8);
    EXPECT_EQ(load_u16(general, 10), 4);  // registers
    // Three objects for four registers, as the repeated one is stored once.
    EXPECT_EQ(load_u16(general, 12), 3);  // objects
}

// Adding a pair of index and subindex that is already there changes nothing, neither its size nor
// the running offset. An unknown index gives -1, which cannot be mistaken for the valid offset 0.
TEST(FindSdoOffset_Groups, FirstOccurrenceWins) {
    SdoServerGroups server;
    Add_Sdo_Sub(server, 0x2000, 1, 2);
    Add_Sdo_Sub(server, 0x2001, 0, 4);
    Add_Sdo_Sub(server, 0x2000, 1, 8);
    Add_Sdo_Sub(server, 0x2000, 2, 1);

    EXPECT_EQ(Find_Sdo_Offset(server, 0x2000, 1), 0);
    EXPECT_EQ(Find_Sdo_Offset(server, 0x2001, 0), 2);
    EXPECT_EQ(Find_Sdo_Offset(server, 0x2000, 2), 6);
    EXPECT_EQ(Find_Sdo_Offset(server, 0x2002, 0), -1);
    // The sizes 2, 4 and 1 add up to 7; the 8 of the repeated object is not counted.
    EXPECT_EQ(server.running_offset, 7u);
    ASSERT_EQ(server.groups.size(), 2u);
    EXPECT_EQ(server.groups[0].Subindex.size(), 2u);
}

// Values too large for their field are cut without an error: 100000 in 16 bits is 100000 - 65536 =
// 34464. Elements that ParGen.xml leaves out get their defaults.
TEST(BuildCompactImage_PdosAndGeneral, ValuesAsStoredCutToTheirWidth) {
    TempProject project;
    project.write("ParGen.xml",
                  "<GeneralParameter><CAN_ID>0x7F</CAN_ID><CAN_BR>8</CAN_BR>"
                  "<CAN_TO_SDO>100000</CAN_TO_SDO><ETH_Port>503</ETH_Port>"
                  "<CAN_NG_W1>7</CAN_NG_W1><ETH_EN_GAT>1</ETH_EN_GAT></GeneralParameter>");
    project.write_rows("sdopdo.xml", "sdopdo",
                       {R"(index="40" subindex="0" nrpdo="9" poscomp="0x21")"});
    project.write_rows("rpdodef.xml", "rpdodef",
                       {R"(cobid="0x181" id_dev_orig="1" dimension="6")"});
    // SMA is read leniently, unlike the other attributes: "x" is no integer, yet the row is stored
    // with 200 instead of stopping the compilation.
    project.write_rows("Transmit_Pdo.xml", "Trasmit_PDO",
                       {R"(COB-ID="0x201" Dimension="4" SMA="x")",
                        R"(COB-ID="0x202" Dimension="2" SMA="0x1234")"});

    const Compilation run(project.dir);

    ASSERT_TRUE(run.result.ok());
    const auto image = run.compiler.compact.image();
    const std::vector<std::uint8_t> map(section(image, 3).begin(), section(image, 3).end());
    // Five bytes a row: the 16-bit index, subindex, nrpdo and poscomp.
    EXPECT_EQ(map, (std::vector<std::uint8_t>{40, 0, 0, 9, 0x21}));
    const std::vector<std::uint8_t> rpdo(section(image, 4).begin(), section(image, 4).end());
    EXPECT_EQ(rpdo, (std::vector<std::uint8_t>{0x81, 0x01, 1, 6}));
    const std::vector<std::uint8_t> tpdo(section(image, 5).begin(), section(image, 5).end());
    // Five bytes a row: the 16-bit COB-ID, the dimension and the 16-bit SMA, so 0x1234 is stored
    // as 0x34, 0x12.
    EXPECT_EQ(tpdo, (std::vector<std::uint8_t>{0x01, 0x02, 4, 200, 0, 0x02, 0x02, 2, 0x34, 0x12}));

    const auto general = section(image, 8);
    ASSERT_EQ(general.size(), 46u);
    EXPECT_EQ(general[0], 0x7F);
    EXPECT_EQ(general[1], 8);
    EXPECT_EQ(load_u16(general, 5), 34464);
    EXPECT_EQ(load_u16(general, 8), 1);  // CAN_ADD_MB default
    // This byte and the one at 13 come from defaults, as the document above sets nothing for them.
    EXPECT_EQ(general[10], 192);
    EXPECT_EQ(general[13], 10);
    EXPECT_EQ(load_u16(general, 18), 503);
    // With ParGen.xml present, 20 bytes of its values come before the counts. Offsets in `tail`
    // therefore match those that tests without the document use from the start of the section.
    const auto tail = general.subspan(20);
    EXPECT_EQ(load_u16(tail, 6), 1);  // receive map rows
    EXPECT_EQ(tail[8], 1);            // receive PDOs
    EXPECT_EQ(tail[9], 2);            // transmit PDOs
    EXPECT_EQ(load_u16(tail, 17), 7);
    EXPECT_EQ(tail[21], 1);
    const std::vector<std::uint8_t> gateway(tail.begin() + 22, tail.end());
    EXPECT_EQ(gateway, (std::vector<std::uint8_t>{192, 168, 0, 10}));
}

// The enable flag changes the count and not the data: the rows are in the image either way, but
// with the flag at 0 the stored count is 0.
TEST(BuildCompactImage_NodeGuarding, RowsAlwaysCountOnlyWhenEnabled) {
    for (const char* enabled : {"0", "1"}) {
        TempProject project;
        project.write("ParGen.xml", std::string("<GeneralParameter><CAN_Enable_NG>") + enabled +
                                        "</CAN_Enable_NG></GeneralParameter>");
        project.write_rows("NodeGuard.xml", "Node_Guarding",
                           {R"(NodeID="1" GuardTime="1000" LifeTimeFactor="4")",
                            R"(NodeID="2" GuardTime="1000" LifeTimeFactor="4")",
                            R"(NodeID="3" GuardTime="1000" LifeTimeFactor="4")",
                            R"(NodeID="4" GuardTime="0x1F4" LifeTimeFactor="4")"});

        const Compilation run(project.dir);

        ASSERT_TRUE(run.result.ok());
        const auto image = run.compiler.compact.image();
        const auto rows = section(image, 9);
        // Four rows of four bytes: node, 16-bit guard time, life time factor. The fourth row
        // starts at 12, and its 0x1F4 is 500.
        ASSERT_EQ(rows.size(), 16u);
        EXPECT_EQ(rows[12], 4);
        EXPECT_EQ(load_u16(rows, 13), 500);
        // The count stands at 14 in the counts part, which starts at 20 because ParGen.xml exists.
        EXPECT_EQ(load_u16(section(image, 8), 20 + 14), enabled[0] == '1' ? 4 : 0);
    }
}

// The two builds treat a root with another name differently. The compact image ignores its
// elements and stores the defaults, 10 for CAN_ID and 4 for CAN_BR, while the table build takes
// the 5 that is written there.
TEST(BuildCompactImage_ParGenRootNotNamedGeneralParameter, ElementDefaults) {
    TempProject project;
    project.write("ParGen.xml", "<Other><CAN_ID>5</CAN_ID></Other>");

    const Compilation run(project.dir);

    ASSERT_TRUE(run.result.ok());
    const auto general = section(run.compiler.compact.image(), 8);
    ASSERT_EQ(general.size(), 46u);
    EXPECT_EQ(general[0], 10);
    EXPECT_EQ(general[1], 4);
    // The table build takes the first node, whatever its name.
    EXPECT_EQ(load_u32(run.compiler.main.image(), 0x10000 + 156), 5u);
}

// The strict reader: every value it needs, missing or not integer text, stops
// the compilation with the place and the text.
struct StrictCase {
    const char* file;
    std::string text;
    // Counted from 1, over all child nodes of the root.
    int row;
    // The register within a frame, counted from 1, or 0 where the document has no such level.
    int item;
    const char* attribute;
    const char* message;
};

class BuildCompactImage_BadValue : public ::testing::TestWithParam<StrictCase> {};

// The two emergency documents are written first so that the build gets past them in cases about
// other documents. The document of the case is written last and takes the place of either one if
// the name is the same.
TEST_P(BuildCompactImage_BadValue, StopsTheCompilationNamingIt) {
    const StrictCase& c = GetParam();
    TempProject project;
    project.write("emcydef.xml", kOneFrame);
    project.write("emcyword.xml", "<EMCY_Word><EMCY_ROW/></EMCY_Word>");
    project.write(c.file, c.text);

    const Compilation run(project.dir);

    ASSERT_FALSE(run.result.ok());
    const DocumentError& error = *run.result.error;
    EXPECT_EQ(error.document, c.file);
    EXPECT_EQ(error.row, c.row);
    EXPECT_EQ(error.item, c.item);
    EXPECT_EQ(error.field, c.attribute);
    EXPECT_EQ(error.message, c.message);
    // A failed compilation leaves both images empty, so no half-built one can be taken for a
    // result.
    EXPECT_EQ(run.compiler.compact.length, 0u);
    EXPECT_EQ(run.compiler.main.length, 0u);
}

// A complete row of nine bytes in the image. It serves as the good row before a bad one, and in
// large numbers to overfill the image.
const std::string kSdoRow =
    R"(conf="1" IndexA="1" SubindexA="0" devIDB="1" IndexB="1" SubindexB="0" nbyteB="1")";

// Some cases pin down more than a bad value. In the first, the second row also lacks later
// attributes, but the report names IndexA, the first one that fails. "1 " fails because nothing
// may follow the number, and 0x61 because its high half is 6. The comment in NodeGuard.xml counts
// as row 2 and so lacks a NodeID. The row without nByte has no R_W either, yet nByte is what gets
// reported.
INSTANTIATE_TEST_SUITE_P(
    StrictReader, BuildCompactImage_BadValue,
    ::testing::Values(
        StrictCase{"sdo.xml",
                   TempProject::rows_document("sdo", {kSdoRow, R"(conf="1" IndexA="0xZZ")"}), 2, 0,
                   "IndexA",
                   R"(sdo.xml, row 2: attribute "IndexA" has "0xZZ", which is not an integer)"},
        StrictCase{
            "sdo.xml",
            TempProject::rows_document(
                "sdo", {R"(conf="1" IndexA="1" devIDB="1" IndexB="1" SubindexB="0" nbyteB="1")"}),
            1, 0, "SubindexA", R"(sdo.xml, row 1: attribute "SubindexA" is missing)"},
        StrictCase{"emcydef.xml",
                   TempProject::rows_document("EMCY", {R"(ID_EMCY="1" EMCY_Error_Code="1")"}), 1, 0,
                   "Error_Register",
                   R"(emcydef.xml, row 1: attribute "Error_Register" is missing)"},
        StrictCase{
            "emcyword.xml",
            "<EMCY_Word><EMCY_ROW><Dati Dati_Word=\"1\" Dati_Byte=\"1\"/>"
            "<Dati Dati_Word=\"1 \" Dati_Byte=\"1\"/></EMCY_ROW></EMCY_Word>",
            1, 2, "Dati_Word",
            R"(emcyword.xml, frame 1, register 2: attribute "Dati_Word" has "1 ", which is not an integer)"},
        StrictCase{
            "emcyword.xml",
            "<EMCY_Word><EMCY_ROW><Dati Dati_Word=\"1\" "
            "Dati_Byte=\"0x61\"/></EMCY_ROW></EMCY_Word>",
            1, 1, "Dati_Byte",
            R"(emcyword.xml, frame 1, register 1: attribute "Dati_Byte" has "0x61", which names a byte position above 5)"},
        StrictCase{"sdopdo.xml",
                   TempProject::rows_document("sdopdo", {R"(index="1" subindex="0" nrpdo="1")"}), 1,
                   0, "poscomp", R"(sdopdo.xml, row 1: attribute "poscomp" is missing)"},
        StrictCase{"rpdodef.xml",
                   TempProject::rows_document("rpdodef", {R"(cobid="1" dimension="8")"}), 1, 0,
                   "id_dev_orig", R"(rpdodef.xml, row 1: attribute "id_dev_orig" is missing)"},
        StrictCase{
            "Transmit_Pdo.xml",
            TempProject::rows_document("Trasmit_PDO", {R"(COB-ID="1" Dimension="eight")"}), 1, 0,
            "Dimension",
            R"(Transmit_Pdo.xml, row 1: attribute "Dimension" has "eight", which is not an integer)"},
        StrictCase{
            "sdo_server.xml",
            TempProject::rows_document(
                "SDO_Server", {R"(Address="1" HiWord="0" LoWord="0" Index="1" SubIndex="0")"}),
            1, 0, "nByte", R"(sdo_server.xml, row 1: attribute "nByte" is missing)"},
        StrictCase{"sdo_server.xml",
                   TempProject::rows_document(
                       "SDO_Server",
                       {R"(Address="" HiWord="0" LoWord="0" Index="1" SubIndex="0" nByte="1")"}),
                   1, 0, "Address",
                   R"(sdo_server.xml, row 1: attribute "Address" has "", which is not an integer)"},
        StrictCase{"NodeGuard.xml",
                   "<Node_Guarding><row NodeID=\"1\" GuardTime=\"1\" "
                   "LifeTimeFactor=\"4\"/><!--c--></Node_Guarding>",
                   2, 0, "NodeID", R"(NodeGuard.xml, row 2: attribute "NodeID" is missing)"}));

// Two limits of the format. A frame stores its number of registers in one byte, so 256 cannot be
// stored, and the whole image may not exceed 100000 bytes.
TEST(BuildCompactImage_Limits, FrameOver255RegistersAndOversizedImageStop) {
    std::string frame = "<EMCY_Word><EMCY_ROW>";
    // One register more than the byte can count.
    for (int i = 0; i < 256; ++i)
        frame += R"(<Dati Dati_Word="1" Dati_Byte="1"/>)";
    frame += "</EMCY_ROW></EMCY_Word>";
    std::string sdo = "<sdo>";
    // 11200 rows of nine bytes are 100800, over the limit before the header and the general data
    // are added.
    for (int i = 0; i < 11200; ++i)
        sdo += "<row " + kSdoRow + "/>";
    sdo += "</sdo>";
    struct Case {
        const char* file;
        std::string text;
        const char* document;
        const char* fragment;
    };
    // Too many registers is blamed on the document that has them. The size is a matter of the
    // whole image, so that error names bank.bin and no source document.
    const Case cases[] = {
        {"emcyword.xml", frame, "emcyword.xml", "256 registers, more than the 255"},
        {"sdo.xml", sdo, "bank.bin", "more than the 100000 bytes"},
    };
    for (const Case& c : cases) {
        TempProject project;
        project.write("emcydef.xml", kOneFrame);
        project.write(c.file, c.text);

        const Compilation run(project.dir);

        ASSERT_FALSE(run.result.ok()) << c.file;
        EXPECT_EQ(run.result.error->document, c.document);
        EXPECT_NE(run.result.error->message.find(c.fragment), std::string::npos)
            << run.result.error->message;
    }
}

}  // namespace
}  // namespace plexor::compiler::testing
