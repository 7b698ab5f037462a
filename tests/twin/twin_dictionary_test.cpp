// The gateway and the simulated nodes answering SDO as their object
// dictionaries say, from a configuration folder with nodes/.
#include <gtest/gtest.h>

#include "check/check_fixture.h"
#include "support/files.h"
#include "twin/explain.h"
#include "twin/sdo.h"
#include "twin/twin_config.h"
#include "twin_fixture.h"

namespace plexor::twin {
namespace {

using namespace testing;

// A node's dictionary of every access: a record, a write-only and a const
// object, a string beyond the expedited size.
constexpr const char* kNodeEds = R"(; A test node.
[DeviceInfo]
VendorName=Test Automation
ProductName=Valve 2
VendorNumber=0x4D2

[MandatoryObjects]
SupportedObjects=2
1=0x1000
2=0x1018

[ManufacturerObjects]
SupportedObjects=4
1=0x2000
2=0x2001
3=0x2002
4=0x2003

[1000]
ParameterName=Device type
ObjectType=0x7
DataType=0x0007
AccessType=ro
DefaultValue=0x00020192

[1018]
ParameterName=Identity
ObjectType=0x9
SubNumber=2

[1018sub0]
ParameterName=Entries
ObjectType=0x7
DataType=0x0005
AccessType=ro
DefaultValue=1

[1018sub1]
ParameterName=Vendor
ObjectType=0x7
DataType=0x0007
AccessType=ro

[2000]
ParameterName=Drive
ObjectType=0x9
SubNumber=3

[2000sub0]
ParameterName=Entries
ObjectType=0x7
DataType=0x0005
AccessType=ro
DefaultValue=2

[2000sub1]
ParameterName=Speed
ObjectType=0x7
DataType=0x0006
AccessType=rw
DefaultValue=0x1234

[2000sub2]
ParameterName=Limit
ObjectType=0x7
DataType=0x0006
AccessType=const
DefaultValue=500

[2001]
ParameterName=Command
ObjectType=0x7
DataType=0x0005
AccessType=wo

[2002]
ParameterName=Temperature
ObjectType=0x7
DataType=0x0003
AccessType=ro
DefaultValue=-5

[2003]
ParameterName=Name
ObjectType=0x7
DataType=0x0009
AccessType=ro
DefaultValue=Valve two
)";

// The answers a master gets, by what it asks.
struct SdoCase {
    const char* what;
    // True sends an upload request and leaves `bytes` unused; false downloads `bytes`, whose count
    // is the size the node checks.
    bool upload;
    std::uint16_t index;
    std::uint8_t sub;
    std::vector<std::uint8_t> bytes;  // of a download
    // The answer frame as text() writes it, so a failing case shows both frames byte by byte.
    const char* answer;
};

// The clean configuration of the check's tests (node 10; node 2 behind
// register 10, 0x2000 sub 1, two bytes; receive PDO 0x181, transmit PDO
// 0x201), with a heartbeat of 500 ms and, when given, nodes' dictionaries;
// its twin on a simulated clock.
class TwinDictionary : public TwinTest {
  protected:
    // Each key of `node_files` is a node ID and names the file nodes/<id>.eds; the value is its
    // whole text. The twin is built from the folder just written and not from the fixture's
    // `config`, so a test calls load() first, in place of start().
    void load(std::map<int, std::string> node_files = {}) {
        // Replaced before the loop below writes the documents to disk. The 500 here is what later
        // answers show as F4 01, the low byte of 0x01F4 first.
        documents["ParGen.xml"] =
            test_support::element_document("GeneralParameter", {{"Device_Type", "0"},
                                                                {"CAN_MB_Start", "1"},
                                                                {"CAN_ADD_MB", "1"},
                                                                {"CAN_Enable_NG", "1"},
                                                                {"CAN_NG_W1", "2"},
                                                                {"CAN_NG_W2", "3"},
                                                                {"CAN_Heartbeat_Time", "500"}});
        for (const auto& [file, text] : documents)
            test_support::write_file(project / file, text);
        for (const auto& [node, text] : node_files)
            test_support::write_file(project / "nodes" / (std::to_string(node) + ".eds"), text);
        language::LangTable texts;
        language::Load_Default_Language(texts);
        TwinLoad load = load_twin_config(project, texts);
        ASSERT_TRUE(load.ok()) << load.refusal;
        loaded = std::move(load.config);
        twin = std::make_unique<Twin>(*loaded);
        // The start-up runs at time 0 and its frames are dropped. The gateway's boot-up frame has
        // the identifier 0x70A, which heartbeats() would otherwise report as a heartbeat at 0.
        collect(0);
        take_frames();
    }

    // A master's expedited request to `node` and the one answer it gets, as text.
    std::string ask(std::uint8_t node, const CanFrame& request) {
        // Frames left from an earlier step are dropped, so that an old answer of the same node
        // cannot be taken for the one to this request.
        take_frames();
        receive(request);
        // Node 10 answers on 0x580 + 10 = 0x58A, node 2 on 0x582.
        const std::uint32_t answer_id = sdo::kResponseBase + node;
        std::string answer = "no answer";
        // The request itself is among the frames too, and perhaps a heartbeat, so the answer is
        // picked by its identifier. With several matches the last one would win; with none the
        // text stays "no answer" and the comparison fails readably.
        for (const BusFrame& f : frames) {
            if (f.frame.id == answer_id)
                answer = text(f.frame);
        }
        frames.clear();
        return answer;
    }
    std::string upload(std::uint8_t node, std::uint16_t index, std::uint8_t sub) {
        return ask(node, sdo::upload_request(node, {index, sub}));
    }
    // The bytes go low byte first, as they stand on the bus: {100, 0} is the two-byte value 100.
    // Their count is the size asked for, so {1} is a wrong size for a two-byte object.
    std::string download(std::uint8_t node, std::uint16_t index, std::uint8_t sub,
                         std::vector<std::uint8_t> bytes) {
        return ask(node, sdo::download_request(node, {index, sub}, bytes));
    }

    // The cases run in order on one twin, and a download changes what the later ones read. A "read
    // back" row must therefore stay behind the download it checks.
    void expect_answers(std::uint8_t node, std::span<const SdoCase> cases) {
        for (const SdoCase& c : cases) {
            const std::string answer =
                c.upload ? upload(node, c.index, c.sub) : download(node, c.index, c.sub, c.bytes);
            EXPECT_EQ(answer, c.answer) << c.what;
        }
    }

    // The gateway's heartbeats on the bus up to `until`, by time.
    std::vector<Micros> heartbeats(Micros until) {
        // Only frames since the last clearing are looked at, and all are cleared at the end, so
        // successive calls give successive stretches of time: up to 1000 ms first, then only what
        // came after it.
        collect(until);
        std::vector<Micros> times;
        for (const BusFrame& f : frames) {
            // 0x70A is 0x700 + node 10. The boot-up frame uses the same identifier, so a test that
            // resets the node clears `frames` before it calls this.
            if (f.frame.id == 0x70A)
                times.push_back(f.time);
        }
        frames.clear();
        return times;
    }

    // Declared before `project`, whose initializer uses it; members are initialized in the order
    // of their declaration.
    test_support::TempFolder folder;
    std::filesystem::path project = folder / "Plant";
    // File name to text, written out by load(); a change made before that call ends up in the
    // folder.
    std::map<std::string, std::string> documents = check::testing::clean_documents();
    // Kept after the twin is built, because the tests of explain_text() read the same
    // configuration again.
    std::unique_ptr<TwinConfig> loaded;
};

// In an answer the first byte tells its kind: 43, 4B and 4F carry four, two and one data bytes, 60
// accepts a download and 80 aborts. Then come the index low byte first, the sub-index and the
// data. So [4B 17 10 00 F4 01 00 00] is 0x1017 sub 0 with the value 500, and an abort ending in 00
// 00 02 06 is 0x06020000.
TEST_F(TwinDictionary, Gateway_AnswersTheObjectsOfItsDcfFileAtTheirConfiguredValues) {
    load();
    const SdoCase cases[] = {
        {"device type, const", true, 0x1000, 0, {}, "0x58A [43 00 10 00 91 01 02 00]"},
        {"error register", true, 0x1001, 0, {}, "0x58A [4F 01 10 00 00 00 00 00]"},
        {"SYNC COB-ID, no producer", true, 0x1005, 0, {}, "0x58A [43 05 10 00 80 00 00 00]"},
        {"SYNC period, none", true, 0x1006, 0, {}, "0x58A [43 06 10 00 00 00 00 00]"},
        {"device name", true, 0x1008, 0, {}, "0x58A [4B 08 10 00 73 31 00 00]"},
        {"heartbeat, configured", true, 0x1017, 0, {}, "0x58A [4B 17 10 00 F4 01 00 00]"},
        {"identity, sub 0", true, 0x1018, 0, {}, "0x58A [4F 18 10 00 04 00 00 00]"},
        {"vendor ID, from the device information",
         true,
         0x1018,
         1,
         {},
         "0x58A [43 18 10 01 00 00 00 00]"},
        {"product code, from the device information",
         true,
         0x1018,
         2,
         {},
         "0x58A [43 18 10 02 D5 00 00 00]"},
        {"receive PDO COB-ID, configured", true, 0x1400, 1, {}, "0x58A [43 00 14 01 81 01 00 00]"},
        {"transmit PDO COB-ID, configured", true, 0x1800, 1, {}, "0x58A [43 00 18 01 01 02 00 40]"},
        {"transmit mapping entries, configured",
         true,
         0x1A00,
         0,
         {},
         "0x58A [4F 00 1A 00 04 00 00 00]"},
        {"SDO server object as before", true, 0x2100, 1, {}, "0x58A [4B 00 21 01 00 00 00 00]"},
        {"absent object", true, 0x1234, 0, {}, "0x58A [80 34 12 00 00 00 02 06]"},
        {"absent sub-index", true, 0x1018, 9, {}, "0x58A [80 18 10 09 11 00 09 06]"},
        {"download to const", false, 0x1000, 0, {1, 2, 3, 4}, "0x58A [80 00 10 00 02 00 01 06]"},
        {"download to ro", false, 0x1018, 1, {1, 2, 3, 4}, "0x58A [80 18 10 01 02 00 01 06]"},
        {"download of the wrong size",
         false,
         0x1017,
         0,
         {1, 2, 3, 4},
         "0x58A [80 17 10 00 10 00 07 06]"},
        {"download to rw, kept", false, 0x1400, 2, {0xFE}, "0x58A [60 00 14 02 00 00 00 00]"},
        {"read back", true, 0x1400, 2, {}, "0x58A [4F 00 14 02 FE 00 00 00]"},
        {"SDO server object as before, written",
         false,
         0x2100,
         1,
         {7, 0},
         "0x58A [60 00 21 01 00 00 00 00]"},
    };
    expect_answers(10, cases);
    // The download {7, 0} put 7 into byte 1 of the object, and this register holds byte 1 in its
    // high half, hence 0x0700 and not 0x0007.
    EXPECT_EQ(value(20), 0x0700) << "the register of the SDO server object, byte 1 high";
}

TEST_F(TwinDictionary, Gateway_ThePdoDataObjectsAreThePdosBytes) {
    load();
    // The gateway takes receive PDOs only in OPERATIONAL; without this the frame below would leave
    // the bytes unset.
    nmt_start_all();
    receive(frame(0x181, {0x12, 0x34, 0x56, 0x78}));
    // Sub-index n is byte n of the PDO, counted from 1, so sub 2 is 0x34; sub 0 gives the number
    // of bytes, 4.
    EXPECT_EQ(upload(10, 0x6000, 2), "0x58A [4F 00 60 02 34 00 00 00]");
    EXPECT_EQ(upload(10, 0x6000, 0), "0x58A [4F 00 60 00 04 00 00 00]");
    // Register 50 feeds the transmit PDO low byte first: 0x0201 gives byte 1 = 0x01, which sub 1
    // of 0x6050 then shows.
    EXPECT_EQ(write(50, {0x0201}), registers({}));
    EXPECT_EQ(upload(10, 0x6050, 1), "0x58A [4F 50 60 01 01 00 00 00]");
}

TEST_F(TwinDictionary, Gateway_ADownloadOf0x1017ChangesTheHeartbeatUntilAResetOfTheNode) {
    load();
    EXPECT_EQ(heartbeats(ms(1000)), (std::vector<Micros>{ms(500), ms(1000)}));

    // The new period of 100 ms counts from the download at 1000 ms, so the next heartbeat is at
    // 1100 ms and not at 1500 ms, where the old period would have put it.
    EXPECT_EQ(download(10, 0x1017, 0, {100, 0}), "0x58A [60 17 10 00 00 00 00 00]");
    EXPECT_EQ(heartbeats(ms(1300)), (std::vector<Micros>{ms(1100), ms(1200), ms(1300)}));
    EXPECT_EQ(upload(10, 0x1017, 0), "0x58A [4B 17 10 00 64 00 00 00]");

    // A period of 0 turns the heartbeat off; nothing is sent up to 3000 ms.
    EXPECT_EQ(download(10, 0x1017, 0, {0, 0}), "0x58A [60 17 10 00 00 00 00 00]");
    EXPECT_TRUE(heartbeats(ms(3000)).empty());

    // The clock stands at 3000 ms here, so the configured period gives 3500 and 4000 ms. The
    // boot-up frame that follows the reset is cleared first, as it would be listed at 3000 ms.
    receive(frame(0x000, {129, 10}));  // reset node: the configured 500 ms again
    frames.clear();
    EXPECT_EQ(heartbeats(ms(4000)), (std::vector<Micros>{ms(3500), ms(4000)}));
}

TEST_F(TwinDictionary, Node_AnswersAsItsDictionarySaysWithTheAbortCodes) {
    load({{2, kNodeEds}});
    // Two values need a second look. The vendor entry has no DefaultValue, so the VendorNumber
    // 0x4D2 of the device information fills it: D2 04 00 00. The default -5 of a 16-bit object is
    // 0xFFFB, sent as FB FF.
    const SdoCase cases[] = {
        {"default value", true, 0x2000, 1, {}, "0x582 [4B 00 20 01 34 12 00 00]"},
        {"sub-index 0 of a record", true, 0x2000, 0, {}, "0x582 [4F 00 20 00 02 00 00 00]"},
        {"const", true, 0x2000, 2, {}, "0x582 [4B 00 20 02 F4 01 00 00]"},
        {"negative default", true, 0x2002, 0, {}, "0x582 [4B 02 20 00 FB FF 00 00]"},
        {"vendor from the device information",
         true,
         0x1018,
         1,
         {},
         "0x582 [43 18 10 01 D2 04 00 00]"},
        {"absent object", true, 0x3000, 0, {}, "0x582 [80 00 30 00 00 00 02 06]"},
        {"absent sub-index", true, 0x2000, 7, {}, "0x582 [80 00 20 07 11 00 09 06]"},
        {"upload of wo", true, 0x2001, 0, {}, "0x582 [80 01 20 00 01 00 01 06]"},
        {"download to wo", false, 0x2001, 0, {9}, "0x582 [60 01 20 00 00 00 00 00]"},
        {"download to const", false, 0x2000, 2, {1, 0}, "0x582 [80 00 20 02 02 00 01 06]"},
        {"download to ro", false, 0x2002, 0, {1, 0}, "0x582 [80 02 20 00 02 00 01 06]"},
        {"download of the wrong size", false, 0x2000, 1, {1}, "0x582 [80 00 20 01 10 00 07 06]"},
        {"download to rw", false, 0x2000, 1, {0x78, 0x56}, "0x582 [60 00 20 01 00 00 00 00]"},
        {"read back", true, 0x2000, 1, {}, "0x582 [4B 00 20 01 78 56 00 00]"},
    };
    expect_answers(2, cases);
    // The Modbus side reads what the node holds.
    EXPECT_EQ(read(10), registers({0x5678}));
}

TEST_F(TwinDictionary, Node_AStringBeyondFourBytesIsUploadedInSegments) {
    load({{2, kNodeEds}});
    // 0x60 asks for a segment with the toggle bit 0x10 clear, 0x70 with it set. The first segment
    // of an upload needs it clear, and it alternates from there.
    auto segment = [&](std::uint8_t command) {
        return ask(2, frame(0x602, {command, 0, 0, 0, 0, 0, 0, 0}));
    };
    // 41 announces a segmented upload with its size in the data: 9 bytes for "Valve two".
    EXPECT_EQ(upload(2, 0x2003, 0), "0x582 [41 03 20 00 09 00 00 00]");
    EXPECT_EQ(segment(0x60), "0x582 [00 56 61 6C 76 65 20 74]");  // "Valve t"
    // 0x1B is put together from the toggle bit 0x10, five unused bytes as 5 << 1 = 0x0A, and 0x01
    // for the last segment.
    EXPECT_EQ(segment(0x70), "0x582 [1B 77 6F 00 00 00 00 00]");  // "wo", the last
    EXPECT_EQ(segment(0x60), "0x582 [80 03 20 00 01 00 04 05]") << "none under way";

    // A new upload expects the toggle bit clear again, so starting with 0x70 is aborted with
    // 0x05030000.
    EXPECT_EQ(upload(2, 0x2003, 0), "0x582 [41 03 20 00 09 00 00 00]");
    EXPECT_EQ(segment(0x70), "0x582 [80 03 20 00 00 00 03 05]") << "the toggle bit";
    // Downloads stay expedited.
    EXPECT_EQ(download(2, 0x2003, 0, {1, 2}), "0x582 [80 03 20 00 02 00 01 06]");
}

TEST_F(TwinDictionary, Node_AModbusWriteToAReadOnlyObjectEndsInException04) {
    std::string eds = kNodeEds;
    const std::string rw = "ParameterName=Speed\nObjectType=0x7\nDataType=0x0006\nAccessType=rw";
    // The searched text starts with the parameter name, so sub 1 of 0x2000 alone turns read-only.
    eds.replace(eds.find(rw), rw.size(),
                "ParameterName=Speed\nObjectType=0x7\nDataType=0x0006\nAccessType=ro");
    load({{2, eds}});
    EXPECT_EQ(read(10), registers({0x1234}));
    // The configuration's row lets register 10 be written, so the request goes out to the node;
    // its abort 0x06010002 is what becomes exception 04.
    EXPECT_EQ(write(10, {1}), exception(0x04));
    EXPECT_TRUE(has_event("SDO download of node 2 0x2000:0x01 aborted with 0x06010002"));
}

TEST_F(TwinDictionary, Node_AnObjectTheRowsNameButTheDictionaryLacksAborts) {
    std::string eds = kNodeEds;
    // Both section names are 10 characters long. The row of register 10 still names sub 1, which
    // the dictionary now lacks while 0x2000 itself exists, hence abort 0x06090011 and not
    // 0x06020000.
    eds.replace(eds.find("[2000sub1]"), 10, "[2000sub3]");
    load({{2, eds}});
    EXPECT_EQ(read(10), exception(0x04));
    EXPECT_TRUE(has_event("SDO upload of node 2 0x2000:0x01 aborted with 0x06090011"));
}

TEST_F(TwinDictionary, Nodes_OneWithADictionaryIsSimulatedAndExplainSaysWhichEachFollows) {
    load({{9, kNodeEds}});
    // Nodes 2 and 5 come from the configuration's own rows; node 9 is there only because of its
    // file.
    EXPECT_EQ(twin->simulated_nodes(), (std::vector<std::uint8_t>{2, 5, 9}));
    EXPECT_EQ(upload(9, 0x1000, 0), "0x589 [43 00 10 00 92 01 02 00]");
    // Node 2 has none: it holds the rows' objects as before.
    EXPECT_EQ(upload(2, 0x1000, 0), "0x582 [80 00 10 00 00 00 02 06]");
    EXPECT_EQ(upload(2, 0x2000, 1), "0x582 [4B 00 20 01 00 00 00 00]");

    language::LangTable texts;
    const std::string text = explain_text(*loaded, texts);
    // The 9 entries of node 9 count sub-indices one by one: 0x1000, two of 0x1018, three of
    // 0x2000, then 0x2001, 0x2002 and 0x2003.
    for (const char* expected :
         {"node 2: no dictionary; it holds the objects the SDO client rows name",
          "node 5: no dictionary", "node 9: nodes/9.eds (Valve 2), 9 entries", "gateway: "})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

TEST_F(TwinDictionary, Nodes_AFileThatCannotBeReadLeavesTheNodeAsWithout) {
    // load() asserts that the configuration is accepted, so an unreadable node file does not
    // refuse the whole folder.
    load({{2, "this is no INI line\n"}});
    // The zero comes from the object that the configuration's row names, not from the dictionary
    // text.
    EXPECT_EQ(upload(2, 0x2000, 1), "0x582 [4B 00 20 01 00 00 00 00]");
    language::LangTable texts;
    const std::string text = explain_text(*loaded, texts);
    EXPECT_NE(text.find("node 2: its file cannot be read (nodes/2.eds:1"), std::string::npos)
        << text;
}

}  // namespace
}  // namespace plexor::twin
