// What the two SDO tables store beyond plain cells: the client's packed
// configuration byte and the server's R/W text.
#include "editors/model/sdo_client_table.h"
#include "editors/model/sdo_server_table.h"
#include "editors/model/table_document.h"
#include "table_test_support.h"

namespace plexor::editors::testing {
namespace {

// pack_conf puts Hi in bits 5 to 7, ReadWrite in bit 4 and Lo in the low bits: 2/1 ReadWrite gives
// 64 + 16 + 1 = 81.
TEST(SdoConf, PackAndUnpack) {
    struct Case {
        const char* hi;
        const char* lo;
        const char* read_write;
        int conf;
    };
    // The access text matches in either case. Text that is no number counts as 0, while
    // hexadecimal and a leading blank are read as integers: "0x4" and " 3" give 128 + 3 = 131.
    const Case packs[] = {
        {"2", "1", "ReadWrite", 81}, {"2", "1", "ReadOnly", 65}, {"4", "4", "readwrite", 148},
        {"0", "0", "", 0},           {"x", "", "READWRITE", 16}, {"0x4", " 3", "ReadOnly", 131},
        {"8", "0", "ReadOnly", 0},  // Hi 8 wraps out of the byte; validation refuses it first
    };
    for (const Case& c : packs)
        EXPECT_EQ(pack_conf(c.hi, c.lo, c.read_write), c.conf) << c.hi << "/" << c.lo;

    struct Unpack {
        const char* conf;
        int hi;
        int lo;
        bool read_write;
    };
    // Only the low byte counts: 337 is 256 + 81 and unpacks like 81. 255 gives 7 for both halves,
    // so each is three bits wide and bit 3 is ignored. Unreadable text unpacks as 0/0 read-only.
    const Unpack unpacks[] = {
        {"81", 2, 1, true}, {"255", 7, 7, true}, {"0x51", 2, 1, true}, {"337", 2, 1, true},
        {"", 0, 0, false},  {"x", 0, 0, false},  {"65", 2, 1, false},
    };
    for (const Unpack& u : unpacks) {
        const SdoConf conf = unpack_conf(u.conf);
        EXPECT_EQ(conf.hi_byte, u.hi) << u.conf;
        EXPECT_EQ(conf.lo_byte, u.lo) << u.conf;
        EXPECT_EQ(conf.read_write, u.read_write) << u.conf;
    }
}

class SdoTables : public TableTest {};

// SubindexA has no cell in the grid, so the 7 in the file is dropped on load and the save writes
// 0.
TEST_F(SdoTables, Client_ConfUnpackedOnLoadPackedOnSaveSubindexAAlwaysZero) {
    write(ws.Project_Files.File_Sdo,
          "<sdo>"
          "<row conf='81' IndexA='0x10' SubindexA='7' devIDB='5' IndexB='0x1000' SubindexB='1' "
          "nbyteB='4' mnemonico='m'/>"
          "<row IndexA='11' devIDB='5' IndexB='0x1000' SubindexB='1' nbyteB='4'/>"
          "</sdo>");
    TableGrid grid(sdo_client_table());

    load_table(grid, ws.Project_Files.File_Sdo, 0);
    ASSERT_TRUE(save_table(grid, ws.Project_Files.File_Sdo).ok);

    EXPECT_EQ(cells_of(grid, 1),
              (Cells{"0x10", "2", "1", "ReadWrite", "5", "0x1000", "1", "4", "m"}));
    // A row without conf loads as 0/0 ReadOnly, and the save then writes the attribute out as
    // conf="0".
    EXPECT_EQ(cells_of(grid, 2), (Cells{"11", "0", "0", "ReadOnly", "5", "0x1000", "1", "4", ""}));
    EXPECT_EQ(read(ws.Project_Files.File_Sdo),
              "<sdo>\n"
              "  <row conf=\"81\" IndexA=\"0x10\" SubindexA=\"0\" devIDB=\"5\" IndexB=\"0x1000\" "
              "SubindexB=\"1\" nbyteB=\"4\" mnemonico=\"m\" />\n"
              "  <row conf=\"0\" IndexA=\"11\" SubindexA=\"0\" devIDB=\"5\" IndexB=\"0x1000\" "
              "SubindexB=\"1\" nbyteB=\"4\" mnemonico=\"\" />\n"
              "</sdo>\n"
              "<!--SW_VERSION = 2.205-->\n");
}

// Loading takes the three-bit values as they come; the limit of 4 is applied only by the
// validation.
TEST_F(SdoTables, Client_Conf255LoadsSevensThatFailOnOk) {
    write(ws.Project_Files.File_Sdo,
          "<sdo><row conf='255' IndexA='1' devIDB='5' IndexB='0x1000' SubindexB='1' "
          "nbyteB='4'/></sdo>");
    TableGrid grid(sdo_client_table());

    load_table(grid, ws.Project_Files.File_Sdo, 0);

    EXPECT_EQ(grid.cell(1, sdo_client::HiByte), "7");
    EXPECT_EQ(grid.cell(1, sdo_client::LoByte), "7");
    EXPECT_EQ(validation_text(grid, ws), "Error row 1!! Hi Byte must be between 0 and 4");
    // 4 is still allowed, so Hi Byte now passes and the check moves on to Lo Byte: one message is
    // given at a time.
    grid.cell(1, sdo_client::HiByte) = "4";
    EXPECT_EQ(validation_text(grid, ws), "Error row 1!! Lo Byte must be between 0 and 4");
}

TEST_F(SdoTables, Server_RWWrittenAsTextMissingRWFailsOnOk) {
    write(ws.Project_Files.File_Sdo_Server,
          "<SDO_Server>"
          "<row Address='1' HiWord='1' LoWord='2' R_W='ReadWrite' Index='0x2000' SubIndex='0' "
          "nByte='2' Mnemonic=''/>"
          "<row Address='2' HiWord='1' LoWord='2' Index='0x2000' SubIndex='0' nByte='2'/>"
          "</SDO_Server>");
    TableGrid grid(sdo_server_table());
    load_table(grid, ws.Project_Files.File_Sdo_Server, 0);

    // Unlike the client's conf, a missing R_W gets no default: the cell stays blank, and the
    // validation refuses it.
    EXPECT_EQ(grid.cell(2, sdo_server::RW), "");
    EXPECT_EQ(validation_text(grid, ws), "Error row 2!! R/W must be or ReadOnly or ReadWrite");

    grid.cell(2, sdo_server::RW) = "ReadOnly";
    ASSERT_TRUE(save_table(grid, ws.Project_Files.File_Sdo_Server).ok);
    // Only row 1 can supply this match, since row 2 now holds ReadOnly.
    EXPECT_NE(read(ws.Project_Files.File_Sdo_Server).find("R_W=\"ReadWrite\""), std::string::npos);
}

}  // namespace
}  // namespace plexor::editors::testing
