// The PDO tables: columns that follow the device type, hidden values that
// survive every operation, and the constants of the receive table.
#include "editors/model/pdo_receive_table.h"
#include "editors/model/pdo_transmit_table.h"
#include "editors/model/table_document.h"
#include "table_test_support.h"

namespace plexor::editors::testing {
namespace {

// Like the shared fixture, with a suite name for the tests whose columns depend on the device
// type.
class PdoTables : public TableTest {};

// The text of Device_Type is read as a number, so 0x1 counts as type 1. A missing file, another
// number or a blank after the digit all give the columns of the other types.
TEST_F(PdoTables, Columns_FollowTheDeviceTypeReadFromParGen) {
    struct Case {
        const char* pargen;  // nullptr: no ParGen.xml
        bool type_1;
    };
    const Case cases[] = {
        {nullptr, false},
        {"<GeneralParameter><Device_Type>0</Device_Type></GeneralParameter>", false},
        {"<GeneralParameter><Device_Type>0x1</Device_Type></GeneralParameter>", true},
        {"<GeneralParameter><Device_Type>2</Device_Type></GeneralParameter>", false},
        {"<GeneralParameter><Device_Type>1 </Device_Type></GeneralParameter>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pargen ? c.pargen : "no ParGen.xml");
        // The file from the case before would otherwise decide the type in the case that has none.
        fs::remove(ws.Project_Files.File_ParGen);
        if (c.pargen)
            write(ws.Project_Files.File_ParGen, c.pargen);
        TableEditor receive(pdo_receive_table(), ws);
        TableEditor transmit(pdo_transmit_table(), ws);
        CollectingSink messages;

        // The columns are checked after FormShow, with new editors for each case, so no layout is
        // left from an earlier type.
        receive.FormShow(messages);
        transmit.FormShow(messages);

        using namespace pdo_transmit;
        const TableGrid& r = receive.grid();
        const TableGrid& t = transmit.grid();
        // TimeOut shows for type 1 only. When it is hidden the Mnemonic column is 100 wider, 430
        // instead of 330.
        EXPECT_EQ(r.hidden(pdo_receive::TimeOut), !c.type_1);
        EXPECT_EQ(r.width(pdo_receive::Mnemonic), c.type_1 ? 330 : 430);
        // The address column and the three trigger columns exclude each other: type 1 hides the
        // address, the other types hide OnChange, OnTimer and Timer.
        EXPECT_EQ(t.hidden(AddressStart), c.type_1);
        EXPECT_EQ(t.hidden(OnChange), !c.type_1);
        EXPECT_EQ(t.hidden(OnTimer), !c.type_1);
        EXPECT_EQ(t.hidden(Timer), !c.type_1);
        EXPECT_EQ(t.width(Mnemonic), c.type_1 ? 250 : 385);
        EXPECT_FALSE(t.hidden(CobID) || t.hidden(Dimension) || t.hidden(Mnemonic));
    }
}

// With type 0 the trigger columns are hidden, yet their values are part of the row: they move with
// it on delete and insert and are written back on OK.
TEST_F(PdoTables, Transmit_HiddenValuesSurviveLoadDeleteInsertSave) {
    write_device_type(0);
    write(ws.Project_Files.File_Transmit_Pdo,
          "<Trasmit_PDO>"
          "<row COB-ID='0x181' Dimension='2' SMA='10' OnChange='Y' OnTimer='y' Timer='x' "
          "Mnemonic='a'/>"
          "<row COB-ID='0x182' Dimension='2' SMA='11' OnChange='N' OnTimer='' Timer='500' "
          "Mnemonic='b'/>"
          "<row COB-ID='0x183' Dimension='2' SMA='12' Mnemonic='c'/>"
          "</Trasmit_PDO>");
    TableEditor editor(pdo_transmit_table(), ws);
    CollectingSink messages;
    editor.FormShow(messages);

    // After this the rows b and c stand at 1 and 2. The insert at 2 then moves c to row 3, below a
    // blank row.
    ASSERT_TRUE(editor.Btn_DelRowClick(1, messages));
    editor.Btn_InsRowClick(2);
    EXPECT_EQ(cells_of(editor.grid(), 3), (Cells{"0x183", "2", "12", "", "", "", "c"}));
    // The blank row would end the table and drop 0x183: refused.
    ASSERT_FALSE(editor.Btn_OKClick(messages));
    // Deleting the blank row brings c back to row 2, and with no gap left OK can write.
    ASSERT_TRUE(editor.Btn_DelRowClick(2, messages));
    ASSERT_TRUE(editor.Btn_OKClick(messages));

    // Row b keeps its hidden N and 500. Row c had no trigger attributes, and they are now written
    // as empty ones, because saving writes each column of the table.
    EXPECT_EQ(read(ws.Project_Files.File_Transmit_Pdo),
              "<Trasmit_PDO>\n"
              "  <row COB-ID=\"0x182\" Dimension=\"2\" SMA=\"11\" OnChange=\"N\" OnTimer=\"\" "
              "Timer=\"500\" Mnemonic=\"b\" />\n"
              "  <row COB-ID=\"0x183\" Dimension=\"2\" SMA=\"12\" OnChange=\"\" OnTimer=\"\" "
              "Timer=\"\" Mnemonic=\"c\" />\n"
              "</Trasmit_PDO>\n"
              "<!--SW_VERSION = 2.205-->\n");
}

// The reverse case: type 1 hides the start address, and OK must neither complain about the stored
// -7 nor replace it.
TEST_F(PdoTables, Transmit_Type1KeepsStoredAddressStart) {
    write_device_type(1);
    write(ws.Project_Files.File_Transmit_Pdo,
          "<Trasmit_PDO><row COB-ID='0x181' Dimension='2' SMA='-7' OnChange='Y' OnTimer='N' "
          "Timer='' Mnemonic=''/></Trasmit_PDO>");
    const std::string before = read(ws.Project_Files.File_Transmit_Pdo);
    TableEditor editor(pdo_transmit_table(), ws);
    CollectingSink messages;
    editor.FormShow(messages);

    ASSERT_TRUE(editor.Btn_OKClick(messages));

    EXPECT_NE(read(ws.Project_Files.File_Transmit_Pdo).find("SMA=\"-7\""), std::string::npos);
    EXPECT_TRUE(messages.messages.empty());
}

// The hidden TimeOut of 5 comes back unchanged, while id_dev_orig, posind and n_tpdo are not taken
// from the file: 9, 3 and 2 are replaced by the constants 1, 0 and 0.
TEST_F(PdoTables, Receive_Type0HiddenTimeOutKeptConstantsWritten) {
    write_device_type(0);
    write(ws.Project_Files.File_Rpdo_Def,
          "<rpdodef><row cobid='0x181' id_dev_orig='9' dimension='8' posind='3' n_tpdo='2' "
          "TimeOut='5' Mnemonic='v'/></rpdodef>");
    TableEditor editor(pdo_receive_table(), ws);
    CollectingSink messages;
    editor.FormShow(messages);

    ASSERT_TRUE(editor.Btn_OKClick(messages));

    EXPECT_EQ(read(ws.Project_Files.File_Rpdo_Def),
              "<rpdodef>\n"
              "  <row cobid=\"0x181\" id_dev_orig=\"1\" dimension=\"8\" posind=\"0\" n_tpdo=\"0\" "
              "TimeOut=\"5\" Mnemonic=\"v\" />\n"
              "</rpdodef>\n"
              "<!--SW_VERSION = 2.205-->\n");
}

// Two bytes fill one register and an odd byte takes a whole one, so the count is the dimension
// halved and rounded up: 3 bytes need 2 registers, 7 need 4.
TEST(PdoRegisters, OnePerTwoBytes) {
    const struct {
        int dimension;
        int count;
    } cases[] = {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {7, 4}, {8, 4}};
    for (const auto& c : cases) {
        const RegisterRange range = pdo_registers(65532, c.dimension);
        EXPECT_EQ(range.count, c.count) << c.dimension;
        // last() is inclusive. From 65532 a dimension of 8 takes 4 registers and ends at 65535,
        // the highest address the tables accept.
        EXPECT_EQ(range.last(), 65532 + c.count - 1);
    }
}

}  // namespace
}  // namespace plexor::editors::testing
