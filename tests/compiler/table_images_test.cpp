// The table builds: what the loader reads into the model and where the image
// writer puts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "common/le_bytes.h"
#include "compiler/configuration.h"
#include "project_fixture.h"

namespace plexor::compiler::testing {
namespace {

// Follows values from the XML documents into the tables and the parameter block, and checks them
// at fixed byte offsets of the images. A test writes a few documents into a TempProject, compiles
// the folder and reads little-endian numbers back, so one expectation covers both the reader and
// the image writer. ReadSdoServer_Objects instead runs the loader by itself and looks at the model
// before it writes the tables. Offsets are counted from the start of the table region or of the
// parameter block, and main_block gives the latter for the main image.
constexpr std::size_t kBlock = 0x10000;  // parameter block in bank2.bin

// Returns a view into the compiler's own buffer, not a copy, so the compiler must outlive it. Call
// it after a successful compilation: a stopped one leaves the image with length 0, and a subspan
// starting at 0x10000 would then be out of range.
std::span<const std::uint8_t> main_block(const ProjectCompiler& c) {
    return c.main.image().subspan(kBlock, kParameterBlockSize);
}

TEST(ReadGeneralParameters_AbsentOrEmptyRoot, ResetValuesDifferFromElementDefaults) {
    struct Case {
        // No value means that ParGen.xml is not written, which differs from writing one with an
        // empty root.
        std::optional<std::string> par_gen;
        std::uint32_t bit_rate, start_delay, heartbeat, conf_index, port, checksum;
    };
    // A missing document leaves the reset values, such as 250000 for the bit rate and 0 for the
    // port. An empty root counts as read, so each absent element takes its own default, such as
    // 1000000 and 502.
    const Case cases[] = {
        {std::nullopt, 250000, 0, 0, 0, 0, 3823},
        {"<GeneralParameter/>", 1000000, 10000, 1000, 0x6100, 502, 4494},
    };
    for (const Case& c : cases) {
        TempProject project;
        if (c.par_gen)
            project.write("ParGen.xml", *c.par_gen);

        const Compilation run(project.dir);

        ASSERT_TRUE(run.result.ok());
        const auto block = main_block(run.compiler);
        EXPECT_EQ(load_u32(block, 0), c.bit_rate);
        EXPECT_EQ(load_u32(block, 164), c.start_delay);
        EXPECT_EQ(load_u32(block, 368), c.heartbeat);
        EXPECT_EQ(load_u32(block, 376), c.conf_index);
        EXPECT_EQ(load_u16(block, 54), c.port);
        // The one port setting is stored twice, at 54 and at 56.
        EXPECT_EQ(load_u16(block, 56), c.port);
        EXPECT_EQ(load_u32(block, 48), 0xFFFFFFFFu);  // no gateway
        EXPECT_EQ(load_u32(block, kChecksumOffset), c.checksum);
    }
}

TEST(ReadGeneralParameters_Elements, ConvertedIntoTheirFields) {
    struct Case {
        const char* elements;
        std::size_t offset;
        int width;
        // The field's bytes read as a little-endian number, after any scaling, default or cut to
        // the field's width.
        std::uint32_t expected;
    };
    // Numbers may be written in decimal or with 0x or $ in front; text that is no number gives the
    // default, as "x" gives 10. CAN_BR is a code, and 0 and 9 both end at 1000000. Too large
    // values keep their low bits: 300 becomes 44 in a byte, 70000 becomes 4464 in 16 bits. An IP
    // address has its first part in the lowest byte. CAN_SYNC_Time and CAN_Delay are multiplied by
    // 1000. The switches at 160 are bits of one word, 1 + 8 = 9, and "true" or " 1" does not set
    // them.
    const Case cases[] = {
        {"<CAN_BR>5</CAN_BR>", 0, 4, 250000},
        {"<CAN_BR>0</CAN_BR>", 0, 4, 1000000},
        {"<CAN_BR>9</CAN_BR>", 0, 4, 1000000},
        {"<CAN_BR>0x1</CAN_BR>", 0, 4, 20000},
        {"<CAN_ID>x</CAN_ID>", 156, 4, 10},
        {"<CAN_ID>$7F</CAN_ID>", 156, 4, 127},
        {"<ETH_IP_1>300</ETH_IP_1>", 40, 1, 44},
        {"<ETH_EN_GAT>1</ETH_EN_GAT><ETH_GAT_1>10</ETH_GAT_1><ETH_GAT_2>0</ETH_GAT_2>"
         "<ETH_GAT_3>0</ETH_GAT_3><ETH_GAT_4>254</ETH_GAT_4>",
         48, 4, 0xFE00000Au},
        {"<ETH_EN_GAT>1</ETH_EN_GAT>", 48, 4, 0x0100A8C0u},  // 192.168.0.1
        {"<ETH_EN_GAT>0</ETH_EN_GAT><ETH_GAT_1>10</ETH_GAT_1>", 48, 4, 0xFFFFFFFFu},
        {"<CAN_SYNC_Time>250</CAN_SYNC_Time>", 364, 4, 250000},
        {"<CAN_Enable_SYNC>1</CAN_Enable_SYNC>", 360, 4, 1},
        {"<CAN_Delay>3</CAN_Delay>", 164, 4, 3000},
        {"<CAN_OaS>1</CAN_OaS><CAN_Enable_NG>1</CAN_Enable_NG>", 160, 4, 9},
        {"<CAN_NetS>1</CAN_NetS><CAN_MB_Start>1</CAN_MB_Start>", 160, 4, 6},
        {"<CAN_OaS>true</CAN_OaS><CAN_NetS> 1</CAN_NetS>", 160, 4, 0},
        {"<ETH_Port>0x1F7</ETH_Port>", 56, 2, 503},
        {"<ETH_Port>70000</ETH_Port>", 54, 2, 4464},
        {"<CAN_TO_SDO>-1</CAN_TO_SDO>", 168, 4, 0xFFFFFFFFu},
        {"<CAN_NG_W2>7</CAN_NG_W2>", 180, 4, 7},
        {"<CAN_Ethernet_Conf_Enable>1</CAN_Ethernet_Conf_Enable>", 372, 4, 1},
    };
    for (const Case& c : cases) {
        TempProject project;
        project.write("ParGen.xml",
                      std::string("<GeneralParameter>") + c.elements + "</GeneralParameter>");

        const Compilation run(project.dir);

        ASSERT_TRUE(run.result.ok());
        const auto block = main_block(run.compiler);
        // A width other than 4 or 2 is read as a single byte.
        const std::uint32_t value = c.width == 4   ? load_u32(block, c.offset)
                                    : c.width == 2 ? load_u16(block, c.offset)
                                                   : block[c.offset];
        EXPECT_EQ(value, c.expected) << c.elements;
        // Recomputing the checksum shows that it was taken after the converted values were in
        // place.
        EXPECT_EQ(load_u32(block, kChecksumOffset), parameter_block_checksum(block));
    }
}

TEST(ReadSdoServer_Objects, NumberedByFirstRowAndRegistersPointToThem) {
    TempProject project;
    // Row 3 repeats the index and subindex of row 1 with another nByte, and the last row has index
    // 0 and no Address. Five registers therefore give three objects.
    project.write_rows(
        "sdo_server.xml", "SDO_Server",
        {R"(Address="10" HiWord="1" LoWord="2" R_W="ReadWrite" Index="0x2000" SubIndex="1" nByte="2")",
         R"(Address="11" R_W="readwrite" Index="0x2001" SubIndex="0" nByte="4")",
         R"(Address="12" R_W="ReadOnly" Index="0x2000" SubIndex="1" nByte="4")",
         R"(Address="13" Index="0x2000" SubIndex="2" nByte="1")",
         R"(Index="0" SubIndex="0" nByte="9")"});

    // The compact build is strict; leave it out by checking the loader alone.
    const auto configuration = Read_Configuration(project.dir);
    ASSERT_TRUE(configuration->readable());
    CompileModel model;
    Clear_Tables(model.Tables);
    // A result that tests true is an error, so success is the false case.
    ASSERT_FALSE(Read_All_Tables(model, configuration->values));

    const auto& objects = model.Tables.SDO_Server_Object_Table;
    ASSERT_EQ(objects.count(), 3u);
    // Index, SubIndex, nByte and Offset. An offset is the sum of the sizes before it: 0, then 0 +
    // 2 = 2, then 2 + 4 = 6. Object 0 keeps the size 2 of its first row, not the 4 of the repeated
    // one; with 4 the later offsets would move.
    const std::uint16_t expected[][4] = {{0x2000, 1, 2, 0}, {0x2001, 0, 4, 2}, {0x2000, 2, 1, 6}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(objects[i].Index, expected[i][0]);
        EXPECT_EQ(objects[i].SubIndex, expected[i][1]);
        EXPECT_EQ(objects[i].nByte, expected[i][2]);
        EXPECT_EQ(objects[i].Offset, expected[i][3]);
    }
    EXPECT_EQ(Find_Server_Offset(model.Tables, 0x2000, 2), 6);
    // -1 tells that there is no such object; 0 cannot serve for this, as it is the offset of the
    // first object.
    EXPECT_EQ(Find_Server_Offset(model.Tables, 0x2000, 3), -1);
    EXPECT_EQ(Find_Server_Offset(model.Tables, 0, 0), 0);  // an unused zero row

    const auto& registers = model.Tables.SDO_Server_Register_Table;
    ASSERT_EQ(registers.count(), 5u);
    // R_W is compared without regard to case, and anything but ReadWrite in these rows gives 0.
    EXPECT_EQ(registers[0].RW, 1);
    EXPECT_EQ(registers[1].RW, 1);
    EXPECT_EQ(registers[2].RW, 0);
    EXPECT_EQ(registers[3].RW, 0);  // missing R_W
    // The repeated row shares the offset of object 0, so two registers point at the same data.
    EXPECT_EQ(registers[2].Offset, 0);
    EXPECT_EQ(registers[3].Offset, 6);
    EXPECT_EQ(registers[4].Offset, 0);
    EXPECT_EQ(registers[4].Address, 100);  // default
    // Objects and registers are counted apart, 3 and 5.
    EXPECT_EQ(model.Device_Parameters.Table_Count[1], 3u);
    EXPECT_EQ(model.Device_Parameters.Table_Count[2], 5u);

    std::vector<std::uint8_t> region(kTableRegionSize);
    ASSERT_EQ(Write_Tables(model.Tables, 0, region), kTableRegionSize);
    // Rows of both tables are 8 bytes long, so object row 1 begins at 0x3008 and register row 3 at
    // 0x6000 + 24.
    EXPECT_EQ(load_u16(region, 0x3000 + 8), 0x2001);  // object row 1
    EXPECT_EQ(load_u16(region, 0x3000 + 8 + 4), 2);
    EXPECT_EQ(load_u16(region, 0x6000 + 24 + 6), 6);  // register row 3 offset
    EXPECT_EQ(region[0x6000 + 2], 1);                 // HiWord
    EXPECT_EQ(region[0x6000 + 3], 2);                 // LoWord
}

TEST(ReadPdo_Tables, RowsMapsAndTimers) {
    TempProject project;
    project.write_rows("rpdodef.xml", "rpdodef",
                       {R"(cobid="0x182" id_dev_orig="1" dimension="6" TimeOut="70000")",
                        R"(cobid="0x183" id_dev_orig="1" dimension="8" TimeOut="0")"});
    // Two receive PDOs are defined, so nrpdo 3 names none and 0 means none; both rows are dropped.
    // In poscomp the high four bits and the low four bits are separate positions: 0x21 is 2 and 1.
    project.write_rows("sdopdo.xml", "sdopdo",
                       {R"(index="40" subindex="0" nrpdo="3" poscomp="0x21")",
                        R"(index="41" subindex="0" nrpdo="2" poscomp="0x21")",
                        R"(index="42" subindex="0" nrpdo="0" poscomp="1")",
                        R"(index="43" subindex="0" nrpdo="1" poscomp="0x05")"});
    // Both rows give Timer="500", so the difference in the image comes from OnTimer alone.
    project.write_rows(
        "Transmit_Pdo.xml", "Trasmit_PDO",
        {R"(COB-ID="0x201" Dimension="4" SMA="1" OnChange="y" OnTimer="y" Timer="500")",
         R"(COB-ID="0x202" Dimension="4" SMA="1" OnChange="N" OnTimer="N" Timer="500")"});
    project.write_rows("Transmit_PDO_Define.xml", "Transmit_PDO_Define",
                       {R"(Index="50" NrPdo="2" PosComp="0x34" Send_on_Write="1")",
                        R"(Index="51" NrPdo="x" PosComp="1" Send_on_Write="1")"});

    const Compilation run(project.dir);

    ASSERT_TRUE(run.result.ok()) << run.result.error->message;
    // The table region must be the same in both builds, so one set of expectations serves both.
    for (const ImageBuffer* image : {&run.compiler.main, &run.compiler.esp32_tables}) {
        const auto region = image->image().first(kTableRegionSize);
        // Receive PDO row 0 at 0x9000: TimeOut, cobid, dimension, 0.
        EXPECT_EQ(load_u32(region, 0x9000), 70000u);
        EXPECT_EQ(load_u16(region, 0x9004), 0x182);
        EXPECT_EQ(region[0x9006], 6);
        EXPECT_EQ(region[0x9007], 0);
        // Receive map: only nrpdo 2 and 1 survive, in document order.
        EXPECT_EQ(load_u16(region, 0x9100), 41);
        EXPECT_EQ(region[0x9102], 2);  // Hi_Pos
        EXPECT_EQ(region[0x9103], 1);  // Lo_Pos
        EXPECT_EQ(region[0x9104], 1);  // Pdo
        EXPECT_EQ(load_u16(region, 0x9108), 43);
        EXPECT_EQ(region[0x910A], 0);
        EXPECT_EQ(region[0x910B], 5);
        EXPECT_EQ(region[0x910C], 0);
        // Transmit PDOs: the timer only with OnTimer.
        EXPECT_EQ(load_u32(region, 0xA100), 500u);
        EXPECT_EQ(region[0xA107], 1);
        EXPECT_EQ(load_u32(region, 0xA108), 0u);
        EXPECT_EQ(region[0xA10F], 0);
        // Transmit map: NrPdo "x" is dropped.
        EXPECT_EQ(load_u16(region, 0xA200), 50);
        EXPECT_EQ(region[0xA202], 3);
        EXPECT_EQ(region[0xA203], 4);
        EXPECT_EQ(region[0xA204], 1);
        EXPECT_EQ(region[0xA205], 1);
        // The dropped row leaves the next place zero.
        EXPECT_EQ(load_u16(region, 0xA208), 0);
    }
    // The counts are 4-byte numbers, with count n at 184 + 4 * n: 196 for 3 and 208 for 6. They
    // count the rows kept, 2 of 4 in the receive map and 1 of 2 in the transmit map, so the device
    // does not read past them.
    const auto block = main_block(run.compiler);
    EXPECT_EQ(load_u32(block, 196), 2u);  // Table_Count 3
    EXPECT_EQ(load_u32(block, 200), 2u);  // Table_Count 4
    EXPECT_EQ(load_u32(block, 208), 1u);  // Table_Count 6
}

TEST(ReadEmcy_FrameNodes, BelongToRowsByPosition) {
    TempProject project;
    project.write_rows("emcydef.xml", "EMCY",
                       {R"(ID_EMCY="5" EMCY_Error_Code="0x1000" Error_Register="1")",
                        R"(ID_EMCY="6" EMCY_Error_Code="0x2000" Error_Register="2")"});
    // An EMCY_ROW carries no number; its place among its siblings ties it to the row of
    // emcydef.xml at the same place. The empty first node is needed to move the second to row 1,
    // and the third has no row to belong to.
    project.write("emcyword.xml",
                  "<EMCY_Word><EMCY_ROW/>"
                  "<EMCY_ROW><Dati Dati_Word=\"30\" Dati_Byte=\"0x21\"/></EMCY_ROW>"
                  "<EMCY_ROW><Dati Dati_Word=\"31\" Dati_Byte=\"1\"/></EMCY_ROW></EMCY_Word>");

    const Compilation run(project.dir);

    ASSERT_TRUE(run.result.ok()) << run.result.error->message;
    const auto region = run.compiler.main.image();
    EXPECT_EQ(load_u16(region, 0xB300 + 8), 0x2000);
    EXPECT_EQ(region[0xB300 + 10], 6);
    EXPECT_EQ(load_u16(region, 0xB700), 30);
    // Dati_Byte is split as poscomp is: 0x21 gives 2 and 1.
    EXPECT_EQ(region[0xB702], 2);
    EXPECT_EQ(region[0xB703], 1);
    EXPECT_EQ(region[0xB704], 1);                            // frame 1
    EXPECT_EQ(load_u16(region, 0xB708), 0);                  // the third node is ignored
    EXPECT_EQ(load_u32(main_block(run.compiler), 220), 1u);  // Table_Count 9
}

// Values wider than their field are no error; the high bits are lost. 257 becomes 1 in a byte, -1
// becomes 0xFF, 70000 becomes 70000 - 65536 = 4464 and 0x12345 becomes 0x2345.
TEST(WriteTables_WideValues, KeepTheirLowBits) {
    TempProject project;
    project.write_rows(
        "sdo.xml", "sdo",
        {R"(conf="257" IndexA="70000" SubindexA="0" devIDB="-1" IndexB="0x12345" SubindexB="0" nbyteB="4")"});
    project.write_rows("NodeGuard.xml", "Node_Guarding",
                       {R"(NodeID="3" GuardTime="70000" LifeTimeFactor="2")"});

    const Compilation run(project.dir);

    ASSERT_TRUE(run.result.ok());
    const auto region = run.compiler.main.image();
    EXPECT_EQ(load_u16(region, 0), 4464);
    EXPECT_EQ(region[2], 1);
    EXPECT_EQ(region[3], 0xFF);
    EXPECT_EQ(load_u16(region, 4), 0x2345);
    EXPECT_EQ(load_u16(region, 0xB200), 4464);
    EXPECT_EQ(region[0xB202], 3);
}

TEST(BuildTableImages_Esp32Build, DiffersOnlyInTableAddresses) {
    TempProject project;
    project.write_rows("rpdodef.xml", "rpdodef",
                       {R"(cobid="0x181" id_dev_orig="1" dimension="8" TimeOut="0")"});

    const Compilation run(project.dir);

    ASSERT_TRUE(run.result.ok());
    const ProjectCompiler& c = run.compiler;
    ASSERT_EQ(c.esp32_tables.length, kTableRegionSize);
    ASSERT_EQ(c.esp32_parameters.length, kParameterBlockSize);
    EXPECT_TRUE(std::ranges::equal(c.main.image().first(kTableRegionSize), c.esp32_tables.image()));
    const auto main = main_block(c);
    const auto esp32 = c.esp32_parameters.image();
    // 240 is 224 + 4 * 4, the fifth of the table addresses.
    EXPECT_EQ(load_u32(esp32, 240), 0x319100u);
    EXPECT_EQ(load_u32(main, 240), 0x61100u);
    for (std::size_t i = 0; i < kChecksumOffset; ++i) {
        // Bytes 224 to 263 hold ten addresses of 4 bytes, which are meant to differ. The loop ends
        // before the checksum, which differs with them.
        if (i < 224 || i >= 264) {
            EXPECT_EQ(main[i], esp32[i]) << "byte " << i;
        }
    }
    // The model is left with the ESP32 addresses although the main image carries others, so code
    // that reads the model after a compilation must not take them for those of bank2.bin.
    EXPECT_EQ(c.model.Device_Parameters.Table_Address, kEsp32TableAddresses);
}

// One compiler is used twice, and its images are compared with those of a new compiler on the same
// folder. Anything left from the first run, such as a node guarding row, a count or the offset of
// the removed object 0x2000, would show as a differing byte.
TEST(CompileProject_FewerRowsTheSecondTime, LeavesNoRowOfTheFirst) {
    TempProject project;
    ProjectCompiler compiler;
    CollectingSink sink;
    project.write_rows("NodeGuard.xml", "Node_Guarding",
                       {R"(NodeID="1" GuardTime="1" LifeTimeFactor="1")",
                        R"(NodeID="2" GuardTime="2" LifeTimeFactor="2")"});
    project.write_rows(
        "sdo_server.xml", "SDO_Server",
        {R"(Address="1" HiWord="0" LoWord="0" Index="0x2000" SubIndex="1" nByte="2")",
         R"(Address="2" HiWord="0" LoWord="0" Index="0x2001" SubIndex="1" nByte="2")"});
    ASSERT_TRUE(Compile_Project(compiler, project.dir, sink).ok());
    // An empty list writes a document with a root and no rows; it does not remove the file.
    project.write_rows("NodeGuard.xml", "Node_Guarding", {});
    project.write_rows(
        "sdo_server.xml", "SDO_Server",
        {R"(Address="1" HiWord="0" LoWord="0" Index="0x2001" SubIndex="1" nByte="2")"});

    ASSERT_TRUE(Compile_Project(compiler, project.dir, sink).ok());

    const Compilation fresh(project.dir);
    EXPECT_TRUE(std::ranges::equal(compiler.main.image(), fresh.compiler.main.image()));
    EXPECT_TRUE(std::ranges::equal(compiler.compact.image(), fresh.compiler.compact.image()));
    EXPECT_TRUE(std::ranges::equal(compiler.esp32_parameters.image(),
                                   fresh.compiler.esp32_parameters.image()));
}

// Builds a root holding count copies of the same row text; the rows themselves are not numbered.
// The emergency case calls it once per frame, with EMCY_ROW as the root.
std::string numbered_rows(const std::string& root, std::size_t count, const std::string& row) {
    std::string text = "<" + root + ">";
    for (std::size_t i = 0; i < count; ++i)
        text += row;
    return text + "</" + root + ">";
}

TEST(ReadAllTables_BeyondCapacity, StopsNamingDocumentAndCapacity) {
    struct Case {
        const char* file;
        std::string text;
        int row;
        // Place inside the row, counted from 1 like the row, or 0 when the row has no inner items.
        int item;
        const char* capacity;
    };
    // 5 frames of 205 registers: one more than the emergency word table holds.
    std::string words = "<EMCY_Word>";
    for (int f = 0; f < 5; ++f)
        words += numbered_rows("EMCY_ROW", 205, R"(<Dati Dati_Word="1" Dati_Byte="1"/>)");
    words += "</EMCY_Word>";
    // Each case goes one past a capacity. In the emergency case 5 * 205 = 1025 and four frames
    // hold 820, so the first item that does not fit is number 205 of row 5.
    const Case cases[] = {
        {"sdopdo.xml",
         numbered_rows("sdopdo", 513, R"(<row index="1" subindex="0" nrpdo="1" poscomp="1"/>)"),
         513, 0, "512"},
        {"emcyword.xml", words, 5, 205, "1024"},
        {"NodeGuard.xml",
         numbered_rows("Node_Guarding", 65,
                       R"(<row NodeID="1" GuardTime="1" LifeTimeFactor="1"/>)"),
         65, 0, "64"},
    };
    for (const Case& c : cases) {
        TempProject project;
        // The map rows need a PDO 1 and the five frames need five emergency rows. Without these
        // documents the rows would be dropped before they took up space, and the capacity would
        // not be reached.
        project.write(
            "rpdodef.xml",
            numbered_rows("rpdodef", 1, R"(<row cobid="1" id_dev_orig="1" dimension="8"/>)"));
        project.write(
            "emcydef.xml",
            numbered_rows("EMCY", 5,
                          R"(<row ID_EMCY="1" EMCY_Error_Code="1" Error_Register="1"/>)"));
        project.write(c.file, c.text);

        const Compilation run(project.dir);

        ASSERT_FALSE(run.result.ok()) << c.file;
        EXPECT_EQ(run.result.error->document, c.file);
        EXPECT_EQ(run.result.error->row, c.row);
        EXPECT_EQ(run.result.error->item, c.item);
        EXPECT_NE(run.result.error->message.find(std::string("at most ") + c.capacity + " rows"),
                  std::string::npos)
            << run.result.error->message;
        // A stop in the loader leaves no part of an image behind.
        EXPECT_EQ(run.compiler.main.length, 0u);
    }
}

}  // namespace
}  // namespace plexor::compiler::testing
