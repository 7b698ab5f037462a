// Each table's checks, one table of cases per table: the first failing value
// and the boundary that passes, in the order the checks run.
#include <span>

#include "editors/model/emcy_access_table.h"
#include "editors/model/node_guard_table.h"
#include "editors/model/pdo_receive_table.h"
#include "editors/model/pdo_transmit_table.h"
#include "editors/model/sdo_client_table.h"
#include "editors/model/sdo_server_table.h"
#include "table_test_support.h"

namespace plexor::editors::testing {
namespace {

// One set of rows and the message it must produce. Because the whole message is compared, a case
// fixes the row number and the wording as well as the fact of a refusal.
struct CheckCase {
    const char* what;
    std::vector<Cells> rows;
    std::string expected;  // the whole message; empty when the table passes
    // Comes last with a default so that most cases can omit it and run as device type 0. Cases
    // that end in 1 depend on columns which type 0 hides.
    int device_type = 0;
};

// `base` with the cell of grid column `column` replaced.
Cells with(Cells base, int column, std::string text) {
    // Grid columns count from 1 and Cells from 0, so column 1 is element 0. A column of 0 would
    // wrap to a huge index, so callers must pass the table's column constants. The copy in `base`
    // leaves the caller's row untouched, and nested calls can therefore change several cells.
    base[static_cast<std::size_t>(column - 1)] = std::move(text);
    return base;
}

// Adds a shared loop to TableTest, so a table's test consists of a good row and a list of
// deviations from it.
class TableChecks : public TableTest {
  protected:
    void expect_cases(const TableDescription& table, std::span<const CheckCase> cases) {
        for (const CheckCase& c : cases) {
            // Names the case in a failure report, since the rows themselves are not printed.
            SCOPED_TRACE(c.what);
            // A new grid per case keeps cells of an earlier, longer case from being validated
            // again.
            TableGrid grid(table);
            grid.apply_device_type(c.device_type);
            fill(grid, c.rows);

            const std::string text = validation_text(grid, ws);

            // A non-fatal check, so one wrong case does not hide the ones after it.
            EXPECT_EQ(text, c.expected);
        }
    }
};

// Addresses must be unique and are compared as numbers, so 16 and 0x10 collide. The later row of
// the pair is the one reported.
TEST_F(TableChecks, SdoClient_FirstFailureAndBoundaries) {
    using namespace sdo_client;
    // A row that passes. Cases change as little of it as possible, so the expected message can be
    // traced to the changed cell.
    const Cells ok{"100", "1", "2", "ReadWrite", "5", "0x2000", "0", "2", "pump"};
    const std::string e1 = "Error row 1";
    // Cases with two good rows move the second to address 1, because two rows at 100 would fail on
    // the address before the value under test is reached. Leading blanks are accepted in numbers
    // and trailing ones are not. The case with NByte 4, high byte 4 and low byte 3 shows that the
    // byte positions are not measured against NByte. In the last case both Hi Byte and NByte are
    // bad, and Hi Byte is reported.
    const CheckCase cases[] = {
        {"valid row", {ok}, ""},
        {"address 0 and 65535", {with(ok, Address, "0"), with(ok, Address, "65535")}, ""},
        {"address -1", {with(ok, Address, "-1")}, e1 + "!! Address must be between 0 and 65535"},
        {"address 65536",
         {with(ok, Address, "65536")},
         e1 + "!! Address must be between 0 and 65535"},
        {"leading blank passes", {with(ok, Address, " 100")}, ""},
        {"trailing blank fails",
         {with(ok, Address, "100 ")},
         e1 + "!! Address must be between 0 and 65535"},
        {"16 and 0x10 collide",
         {with(ok, Address, "16"), with(ok, Address, "0x10")},
         "Error row 2!! Address is already used"},
        {"hi byte 4 / 5",
         {with(ok, HiByte, "4"), with(with(ok, Address, "1"), HiByte, "5")},
         "Error row 2!! Hi Byte must be between 0 and 4"},
        {"lo byte 5", {with(ok, LoByte, "5")}, e1 + "!! Lo Byte must be between 0 and 4"},
        {"R/W blank", {with(ok, RW, "  ")}, e1 + "!! R/W must be or ReadOnly or ReadWrite"},
        {"device ID 0", {with(ok, DeviceID, "0")}, e1 + "!! Device ID must be between 1 and 127"},
        {"device ID 128",
         {with(ok, DeviceID, "128")},
         e1 + "!! Device ID must be between 1 and 127"},
        {"device ID 1 and 127",
         {with(ok, DeviceID, "1"), with(with(ok, Address, "1"), DeviceID, "127")},
         ""},
        {"index 0x0FFF",
         {with(ok, Index, "0x0FFF")},
         e1 + "!! Index must be between 0x1000 and 0xFFFF"},
        {"index 0x1000 and $FFFF",
         {with(ok, Index, "0x1000"), with(with(ok, Address, "1"), Index, "$FFFF")},
         ""},
        {"subindex 256", {with(ok, SubIndex, "256")}, e1 + "!! SubIndex must be between 0 and 255"},
        {"nbyte 3", {with(ok, NByte, "3")}, e1 + "!! NByte must be 1 or 2 or 4"},
        {"nbyte 4 with hi 4 lo 3",
         {with(with(with(ok, NByte, "4"), HiByte, "4"), LoByte, "3")},
         ""},
        {"first failing check wins",
         {with(with(ok, HiByte, "9"), NByte, "3")},
         e1 + "!! Hi Byte must be between 0 and 4"},
    };
    expect_cases(sdo_client_table(), cases);
}

// Differs from the client table in two ways that are easy to lose when code is shared: the index
// range is 0x2000 to 0x5FFF instead of 0x1000 to 0xFFFF, and a row has no device ID.
TEST_F(TableChecks, SdoServer_FirstFailureAndBoundaries) {
    using namespace sdo_server;
    const Cells ok{"100", "1", "2", "ReadOnly", "0x2000", "0", "4", "pump"};
    const std::string e1 = "Error row 1";
    // Uniqueness concerns the address alone: two rows with the same index and subindex pass once
    // their addresses are 100 and 101. The addresses 10 and 0xA are the same number and collide.
    const CheckCase cases[] = {
        {"valid row", {ok}, ""},
        {"address 65536",
         {with(ok, Address, "65536")},
         e1 + "!! Address must be between 0 and 65535"},
        {"10 and 0xA collide",
         {with(ok, Address, "10"), with(ok, Address, "0xA")},
         "Error row 2!! Address is already used"},
        {"hi byte -1", {with(ok, HiByte, "-1")}, e1 + "!! Hi Byte must be between 0 and 4"},
        {"lo byte x", {with(ok, LoByte, "x")}, e1 + "!! Lo Byte must be between 0 and 4"},
        {"R/W empty", {with(ok, RW, "")}, e1 + "!! R/W must be or ReadOnly or ReadWrite"},
        {"index 0x1FFF",
         {with(ok, Index, "0x1FFF")},
         e1 + "!! Index must be between 0x2000 and 0x5FFF"},
        {"index 0x6000",
         {with(ok, Index, "0x6000")},
         e1 + "!! Index must be between 0x2000 and 0x5FFF"},
        {"index 0x2000 and 0x5FFF",
         {with(ok, Index, "0x2000"), with(with(ok, Address, "1"), Index, "0x5FFF")},
         ""},
        {"same index and subindex twice", {ok, with(ok, Address, "101")}, ""},
        {"subindex -1", {with(ok, SubIndex, "-1")}, e1 + "!! SubIndex must be between 0 and 255"},
        {"nbyte 0", {with(ok, NByte, "0")}, e1 + "!! NByte must be 1 or 2 or 4"},
    };
    expect_cases(sdo_server_table(), cases);
}

// Here two identical rows pass, since this table has no check for duplicates.
TEST_F(TableChecks, NodeGuard_FirstFailureAndBoundaries) {
    using namespace node_guard;
    const Cells ok{"5", "100", "3", "drive"};
    const std::string e1 = "Error row 1";
    // Both limits of the two ranges matter: 65535 passes and 65536 fails for the guard time, while
    // 0xFF, which is 255, passes and 256 fails for the factor. Zero is refused for both.
    const CheckCase cases[] = {
        {"same node twice", {ok, ok}, ""},
        {"device ID 0", {with(ok, DeviceID, "0")}, e1 + "!! Device ID must be between 1 and 127"},
        {"guard time 0",
         {with(ok, GuardTime, "0")},
         e1 + "!! Guard Time must be between 1 and 65535 ms"},
        {"guard time 65535", {with(ok, GuardTime, "65535")}, ""},
        {"guard time 65536",
         {with(ok, GuardTime, "65536")},
         e1 + "!! Guard Time must be between 1 and 65535 ms"},
        {"life time factor 0",
         {with(ok, LifeTimeFactor, "0")},
         e1 + "!! Life Time Factor must be between 1 and 255 ms"},
        {"life time factor 256",
         {with(ok, LifeTimeFactor, "256")},
         e1 + "!! Life Time Factor must be between 1 and 255 ms"},
        {"life time factor 0xFF", {with(ok, LifeTimeFactor, "0xFF")}, ""},
    };
    expect_cases(node_guard_table(), cases);
}

// Identical rows are accepted here as well. The limits are quoted in hexadecimal in the messages,
// yet a decimal 0 is accepted as input.
TEST_F(TableChecks, EmcyAccess_FirstFailureAndBoundaries) {
    using namespace emcy_access;
    const Cells ok{"5", "0xFF00", "0x81", "overheat"};
    const std::string e1 = "Error row 1";
    // 0x10000 is 65536, one more than four hexadecimal digits can hold, and 0x100 is 256, one more
    // than two can. An empty error code is refused and does not count as 0.
    const CheckCase cases[] = {
        {"identical rows", {ok, ok}, ""},
        {"device ID 0", {with(ok, DeviceID, "0")}, e1 + "!! Device ID must be between 1 and 127"},
        {"error code 0x10000",
         {with(ok, ErrorCode, "0x10000")},
         e1 + "!! Error Code must be between 0x0000 and 0xFFFF"},
        {"error code blank",
         {with(ok, ErrorCode, "")},
         e1 + "!! Error Code must be between 0x0000 and 0xFFFF"},
        {"error code 0 and 0xFFFF", {with(ok, ErrorCode, "0"), with(ok, ErrorCode, "0xFFFF")}, ""},
        {"error register 0x100",
         {with(ok, ErrorRegister, "0x100")},
         e1 + "!! Error Register must be between 0x00 and 0xFF"},
    };
    expect_cases(emcy_access_table(), cases);
}

// The COB-ID may repeat, and its limits are inclusive: 0x181 and 0x57F pass, 0x180 and 0x580 do
// not.
TEST_F(TableChecks, PdoReceive_FirstFailureAndBoundaries) {
    using namespace pdo_receive;
    const Cells ok{"0x181", "8", "5", "valve"};
    const std::string e1 = "Error row 1";
    // The time-out is checked just where its column is shown. Device type 0 hides it, so "x"
    // passes; type 1 shows it, so even an empty cell is refused.
    const CheckCase cases[] = {
        {"cob-ID 0x181 and 0x57F, repeated", {ok, with(ok, CobID, "0x57F"), ok}, ""},
        {"cob-ID 0x180",
         {with(ok, CobID, "0x180")},
         e1 + "!! Cob-ID must be between 0x181 and 0x57F"},
        {"cob-ID 0x580",
         {with(ok, CobID, "0x580")},
         e1 + "!! Cob-ID must be between 0x181 and 0x57F"},
        {"dimension 0", {with(ok, Dimension, "0")}, e1 + "!! Dimension must be between 1 and 8"},
        {"dimension 9", {with(ok, Dimension, "9")}, e1 + "!! Dimension must be between 1 and 8"},
        {"type 0: time-out hidden, not checked", {with(ok, TimeOut, "x")}, "", 0},
        {"type 1: time-out empty",
         {with(ok, TimeOut, "")},
         e1 + "!! TimeOut must be between 0 and 100000000 ms",
         1},
        {"type 1: time-out 100000000", {with(ok, TimeOut, "100000000")}, "", 1},
        {"type 1: time-out 100000001",
         {with(ok, TimeOut, "100000001")},
         e1 + "!! TimeOut must be between 0 and 100000000 ms",
         1},
    };
    expect_cases(pdo_receive_table(), cases);
}

// A row occupies registers from its start address, one for every two bytes of Dimension, rounded
// up: 8 takes 4, 3 takes 2 and 1 takes 1. The occupied ranges must stay below 65536 and must not
// overlap. Device type 1 drops these rules and checks the timer instead, provided the row asks for
// it.
TEST_F(TableChecks, PdoTransmit_RegisterRangesAndTimer) {
    using namespace pdo_transmit;
    // Dimension 8 at start 10 occupies 10 to 13, which the overlap cases below build on. The three
    // empty cells do no harm under device type 0.
    const Cells ok{"0x181", "8", "10", "", "", "", "tank"};
    // The blank at the end belongs to this table's message; the address message of the SDO tables
    // has none. The comparison is exact, so it has to stay.
    const std::string used = "Error row 2!! Address is already used ";
    // The end of a range is start plus registers: 65532 + 4 is 65536 and passes, 65533 + 4 is
    // 65537 and fails. Adjacent ranges are allowed, so 10..13 is followed by 14, while 12 falls
    // inside. Under type 1 two rows may share the start -5 because that column is not checked. "y"
    // counts as "Y", and a row with N may leave its timer empty even when the row above says Y.
    const CheckCase cases[] = {
        {"cob-ID 0x580",
         {with(ok, CobID, "0x580")},
         "Error row 1!! Cob-ID must be between 0x181 and 0x57F"},
        {"dimension 9",
         {with(ok, Dimension, "9")},
         "Error row 1!! Dimension must be between 1 and 8"},
        {"address start -1",
         {with(ok, AddressStart, "-1")},
         "Error row 1!! Adress start must be between 0 and 65535"},
        {"65532 takes 65532..65535", {with(ok, AddressStart, "65532")}, ""},
        {"65533 runs past 65535",
         {with(ok, AddressStart, "65533")},
         "Error row 1!! Adress start plus number registers must be minus of 65536"},
        {"10..13 then 12", {ok, with(ok, AddressStart, "12")}, used},
        {"10..13 then 14", {ok, with(ok, AddressStart, "14")}, ""},
        {"dimension 3 takes two: 10..11 then 12",
         {with(ok, Dimension, "3"), with(ok, AddressStart, "12")},
         ""},
        {"dimension 3 takes two: 10..11 then 11",
         {with(ok, Dimension, "3"), with(with(ok, AddressStart, "11"), Dimension, "1")},
         used},
        {"dimension 1 takes one: 10 then 11",
         {with(ok, Dimension, "1"), with(with(ok, AddressStart, "11"), Dimension, "1")},
         ""},
        {"type 0: timer hidden, not checked", {with(with(ok, OnTimer, "Y"), Timer, "")}, ""},
        {"type 1: address start neither shown nor checked",
         {with(ok, AddressStart, "-5"), with(ok, AddressStart, "-5")},
         "",
         1},
        {"type 1: On Timer N, timer empty", {with(ok, OnTimer, "N")}, "", 1},
        {"type 1: On Timer Y, timer empty",
         {with(ok, OnTimer, "Y")},
         "Error row 1!! Timer must be between 0 and 100000000 ms",
         1},
        {"type 1: On Timer y counts as Y",
         {with(ok, OnTimer, "y")},
         "Error row 1!! Timer must be between 0 and 100000000 ms",
         1},
        {"type 1: only the row's own On Timer counts",
         {with(with(ok, OnTimer, "Y"), Timer, "1000"), with(ok, OnTimer, "N")},
         "",
         1},
    };
    expect_cases(pdo_transmit_table(), cases);
}

// Validation covers the rows up to the first one whose key is blank. Anything below that row is
// ignored, even if it is wrong.
TEST_F(TableChecks, UsedRows_EndAtTheFirstBlankKey) {
    using namespace node_guard;
    const Cells ok{"5", "100", "3", ""};
    // Guard time 0 is refused, so this row produces a message wherever it is looked at, which
    // makes the silence in the first two cases meaningful.
    const Cells bad = with(ok, GuardTime, "0");
    // Blanks and tabs count as an empty key, so the second case stops at its second row instead of
    // refusing the device ID. The third case shows that a bad row above the gap is still reported,
    // with its own row number.
    const CheckCase cases[] = {
        {"bad row after an empty key is not checked", {ok, {"", "", "", ""}, bad}, ""},
        {"a key of blanks and tabs ends the used rows", {ok, with(bad, DeviceID, " \t ")}, ""},
        {"a bad row before the blank key is",
         {ok, bad, {"", "", "", ""}},
         "Error row 2!! Guard Time must be between 1 and 65535 ms"},
    };
    expect_cases(node_guard_table(), cases);
}

// With the grid full there is no blank key to stop at, so both the count of used rows and the
// validation have to end at the table's size.
TEST_F(TableChecks, AllRowsUsed_LastRowChecked) {
    TableGrid grid(node_guard_table());
    fill(grid, std::vector<Cells>(32, Cells{"5", "100", "3", ""}));
    // Must hold before the rest makes sense: if fewer rows counted as used, the bad value in row
    // 32 would be skipped.
    ASSERT_EQ(grid.used_rows(), 32);
    EXPECT_EQ(validation_text(grid, ws), "");

    // Rows count from 1, so 32 is the last one. A loop that stopped one row early would miss this
    // value, the first above the limit of 255.
    grid.cell(32, node_guard::LifeTimeFactor) = "256";

    EXPECT_EQ(validation_text(grid, ws),
              "Error row 32!! Life Time Factor must be between 1 and 255 ms");
}

}  // namespace
}  // namespace plexor::editors::testing
