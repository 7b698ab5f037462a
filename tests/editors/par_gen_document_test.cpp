/*
 * Exercises loading, saving and confirming the general parameter file against real files in a
 * temporary folder. The fixture gives a test its own folder and language table; tests write XML
 * text, load it into a record, and compare the record or the bytes saved from it. Loading is
 * lenient, keeping text unchecked and filling gaps with defaults, while confirming runs the checks
 * before it writes. The cases cover missing, malformed and unwritable files as well as round
 * trips.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "editors/model/par_gen.h"
#include "editors/model/par_gen_check.h"

namespace plexor::editors {
namespace {

namespace fs = std::filesystem;

// Holds the folder, the file path and the texts for one test. GoogleTest builds a new fixture
// object per test, so files left by one test cannot reach another.
class ParGenDocument : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp needs a name that ends in six X characters and a buffer it may overwrite, hence
        // a non-const string.
        std::string pattern = (fs::path(::testing::TempDir()) / "plexor_par_gen_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // Must follow mkdtemp, which has replaced the X characters in place; before that call the
        // pattern names no existing folder.
        folder_ = pattern;
        // Just a path. The file itself is not created, which is what the missing-file test starts
        // from.
        file_ = folder_ / "ParGen.xml";
        language::Load_Default_Language(texts_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before a test loads it. Binary mode keeps line ends as given.
    void write(const std::string& text) { std::ofstream(file_, std::ios::binary) << text; }
    std::string read() const {
        std::ifstream in(file_, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // A root holding the given elements.
    void write_root(const std::string& children) {
        // Ends with the same version comment that a save writes, so the input has the shape of a
        // saved file.
        write("<GeneralParameter>" + children + "</GeneralParameter>\n<!--SW_VERSION = 2.205-->\n");
    }
    // For input that must load without a problem. It uses EXPECT_EQ because ASSERT macros return
    // without a value and cannot be used in a function that returns a record.
    ParGenRecord load() {
        ParGenLoad loaded = load_par_gen(file_, texts_);
        EXPECT_EQ(loaded.problem, std::nullopt);
        return loaded.record;
    }

    fs::path folder_;
    fs::path file_;
    language::LangTable texts_;
};

// Every value different from its default and from the others' defaults.
ParGenRecord all_changed() {
    ParGenRecord r;
    r.Device_Type = 1;
    r.CAN_ID = "0x7F";
    r.CAN_BR = 3;
    r.CAN_OaS = true;
    r.CAN_NetS = true;
    r.CAN_Delay = "7";
    // The leading blank must survive the round trip: values are stored as typed, not as parsed
    // numbers.
    r.CAN_TO_SDO = " 500";
    r.CAN_MB_Start = true;
    r.CAN_ADD_MB = "$10";
    r.CAN_Enable_NG = true;
    // The values 11 to 14 in this and the following numeric fields are all different, so two
    // elements swapped in loading or saving would break the comparison.
    r.CAN_NG_W1 = "11";
    r.CAN_NG_W2 = "12";
    r.CAN_Enable_SYNC = true;
    r.CAN_SYNC_Time = "13";
    r.CAN_Heartbeat_Time = "14";
    r.CAN_Ethernet_Conf_Enable = true;
    r.CAN_Ethernet_Conf_SDO_Index = "$6100";
    r.ETH_IP = {"10", "1", "2", "3"};
    r.ETH_SM = {"255", "0", "254", "253"};
    r.ETH_GAT = {"10", "1", "2", "254"};
    r.ETH_EN_GAT = true;
    r.ETH_Port = "5020";
    return r;
}

// A file that does not exist is a normal start and not a problem: the record equals a default one
// and no message is returned.
TEST_F(ParGenDocument, Load_MissingFile_Defaults) {
    const ParGenLoad loaded = load_par_gen(file_, texts_);

    EXPECT_EQ(loaded.record, ParGenRecord{});
    EXPECT_EQ(loaded.problem, std::nullopt);
    EXPECT_EQ(device_position(loaded.record), 0);
    // The position counts from 0 while CAN_BR counts from 1, so the default 8 gives position 7.
    EXPECT_EQ(bit_rate_position(loaded.record), 7);  // "1000K"
}

// One element is enough. Elements that are absent leave their fields at the defaults, even with
// the other device type.
TEST_F(ParGenDocument, Load_OnlyDeviceType_NewerDeviceWithOtherDefaults) {
    write_root("<Device_Type>1</Device_Type>");

    ParGenRecord expected;
    expected.Device_Type = 1;
    EXPECT_EQ(load(), expected);
}

// Shows that loading does not validate: "x" as port and 999 as octet are kept for the later check.
// The root's name is ignored, an unknown element is skipped, and of two CAN_ID elements the first
// wins.
TEST_F(ParGenDocument, Load_AnyRootNameFirstMatchTextAsItStands) {
    write(
        "<Other><ETH_Port>x</ETH_Port><CAN_ID> 0x7F</CAN_ID><CAN_ID>3</CAN_ID>"
        "<Unknown>1</Unknown><CAN_TO_SDO/><ETH_IP_4>999</ETH_IP_4></Other>");

    const ParGenRecord r = load();

    EXPECT_EQ(r.CAN_ID, " 0x7F");
    EXPECT_EQ(r.ETH_Port, "x");
    // An empty element is not the same as an absent one: it replaces the default "10000" with
    // empty text.
    EXPECT_EQ(r.CAN_TO_SDO, "");
    EXPECT_EQ(r.ETH_IP[3], "999");
    EXPECT_EQ(r.ETH_IP[0], "192");
}

// The comparison is on exact text. " 1" and "01" equal one as numbers but still leave the flag
// clear.
TEST_F(ParGenDocument, Load_FlagSetOnlyByOne) {
    const struct {
        const char* text;
        bool set;
    } cases[] = {{"1", true},   {"0", false},  {"true", false}, {"Y", false},
                 {" 1", false}, {"01", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        write_root(std::string("<CAN_OaS>") + c.text + "</CAN_OaS><ETH_EN_GAT>" + c.text +
                   "</ETH_EN_GAT>");

        const ParGenRecord r = load();

        EXPECT_EQ(r.CAN_OaS, c.set);
        EXPECT_EQ(r.ETH_EN_GAT, c.set);
    }
}

// Three outcomes for a list: a number in range gives its position, so "$8" gives 7; text that is
// no number falls back to the default; a number outside the list gives -1, meaning no item is
// selected.
TEST_F(ParGenDocument, Load_ListPositions) {
    const struct {
        const char* device_text;
        int device;
        const char* bit_rate_text;
        int bit_rate;
    } cases[] = {
        {"1", 1, "1", 0},     {"0x1", 1, "$8", 7},  // integer text
        {"abc", 0, "abc", 7}, {"", 0, "", 7},       // defaults for text that is no number
        {"2", -1, "9", -1},   {"-1", -1, "0", -1},  // numbers outside the list
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device_text);
        write_root(std::string("<Device_Type>") + c.device_text + "</Device_Type><CAN_BR>" +
                   c.bit_rate_text + "</CAN_BR>");

        const ParGenRecord r = load();

        EXPECT_EQ(device_position(r), c.device);
        EXPECT_EQ(bit_rate_position(r), c.bit_rate);
    }
}

// The end tag is missing. Although CAN_ID 5 comes before the error, the record must equal the
// defaults, so nothing half-read is handed over.
TEST_F(ParGenDocument, Load_Malformed_DefaultsAndProblemNamingTheFile) {
    write("<GeneralParameter><CAN_ID>5</CAN_ID>");

    const ParGenLoad loaded = load_par_gen(file_, texts_);

    EXPECT_EQ(loaded.record, ParGenRecord{});
    ASSERT_TRUE(loaded.problem);
    EXPECT_EQ(loaded.problem->slot, 458);
    // rfind with position 0 tests for a prefix: the slot's text, the path and the line. What
    // follows the line number is left open.
    EXPECT_EQ(loaded.problem->text.rfind(texts_.text(458) + file_.string() + ": line 1", 0), 0u)
        << loaded.problem->text;
}

// The port 600 comes from the file and survives through the record, while Unknown has no field to
// live in and disappears. The whole file is compared, so order, indentation and the closing
// comment are fixed as well.
TEST_F(ParGenDocument, Save_AllElementsInOrderUnknownDropped) {
    write_root("<Unknown>u</Unknown><ETH_Port>600</ETH_Port>");
    ParGenRecord r = load();
    r.CAN_ID = "0x7F";
    r.CAN_Ethernet_Conf_SDO_Index = "$6100";

    ASSERT_EQ(save_par_gen(file_, r), std::nullopt);

    EXPECT_EQ(read(),
              "<GeneralParameter>\n"
              "  <Device_Type>0</Device_Type>\n"
              "  <CAN_ID>0x7F</CAN_ID>\n"
              "  <CAN_BR>8</CAN_BR>\n"
              "  <CAN_OaS>0</CAN_OaS>\n"
              "  <CAN_NetS>0</CAN_NetS>\n"
              "  <CAN_Delay>0</CAN_Delay>\n"
              "  <CAN_TO_SDO>10000</CAN_TO_SDO>\n"
              "  <CAN_MB_Start>0</CAN_MB_Start>\n"
              "  <CAN_ADD_MB>1</CAN_ADD_MB>\n"
              "  <CAN_Enable_NG>0</CAN_Enable_NG>\n"
              "  <CAN_NG_W1>0</CAN_NG_W1>\n"
              "  <CAN_NG_W2>0</CAN_NG_W2>\n"
              "  <CAN_Enable_SYNC>0</CAN_Enable_SYNC>\n"
              "  <CAN_SYNC_Time>0</CAN_SYNC_Time>\n"
              "  <CAN_Heartbeat_Time>1000</CAN_Heartbeat_Time>\n"
              "  <CAN_Ethernet_Conf_Enable>0</CAN_Ethernet_Conf_Enable>\n"
              "  <CAN_Ethernet_Conf_SDO_Index>$6100</CAN_Ethernet_Conf_SDO_Index>\n"
              "  <ETH_IP_1>192</ETH_IP_1>\n"
              "  <ETH_IP_2>168</ETH_IP_2>\n"
              "  <ETH_IP_3>0</ETH_IP_3>\n"
              "  <ETH_IP_4>5</ETH_IP_4>\n"
              "  <ETH_SM_1>255</ETH_SM_1>\n"
              "  <ETH_SM_2>255</ETH_SM_2>\n"
              "  <ETH_SM_3>255</ETH_SM_3>\n"
              "  <ETH_SM_4>0</ETH_SM_4>\n"
              "  <ETH_GAT_1>192</ETH_GAT_1>\n"
              "  <ETH_GAT_2>168</ETH_GAT_2>\n"
              "  <ETH_GAT_3>0</ETH_GAT_3>\n"
              "  <ETH_GAT_4>1</ETH_GAT_4>\n"
              "  <ETH_EN_GAT>0</ETH_EN_GAT>\n"
              "  <ETH_Port>600</ETH_Port>\n"
              "</GeneralParameter>\n"
              "<!--SW_VERSION = 2.205-->\n");
}

TEST_F(ParGenDocument, SaveLoad_EveryValueComesBackToItsPlace) {
    const ParGenRecord changed = all_changed();

    ASSERT_EQ(save_par_gen(file_, changed), std::nullopt);

    EXPECT_EQ(load(), changed);
}

// Compares the first save with the second, not with the input: "Y" loads as a clear flag and is
// written as 0, which must then be stable. The escaped angle brackets check that reserved
// characters are escaped again on saving.
TEST_F(ParGenDocument, LoadSaveLoad_SameBytes) {
    write_root(
        "<ETH_Port>0x1F6</ETH_Port><CAN_Enable_SYNC>Y</CAN_Enable_SYNC>"
        "<CAN_BR>$3</CAN_BR><CAN_ID>&lt;7&gt;</CAN_ID>");
    ASSERT_EQ(save_par_gen(file_, load()), std::nullopt);
    const std::string first = read();

    ASSERT_EQ(save_par_gen(file_, load()), std::nullopt);

    EXPECT_EQ(read(), first);
}

TEST_F(ParGenDocument, Save_CannotWrite_MessageWithPathFileKept) {
    // A folder with something in it now stands at the file's own path, so no file can be written
    // or renamed there.
    fs::create_directories(file_ / "in_the_way");

    const std::optional<Message> refused = save_par_gen(file_, ParGenRecord{});

    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind, MessageKind::Error);
    EXPECT_NE(refused->text.find(file_.string()), std::string::npos) << refused->text;
    EXPECT_TRUE(fs::is_directory(file_ / "in_the_way"));
}

// Confirming checks first and saves second. "128" is refused with 422 before a file appears;
// "0x7F" is 127, passes, and is written as typed.
TEST_F(ParGenDocument, Confirm_RefusedCheckWritesNothing_PassWritesTypedText) {
    ParGenRecord r;
    r.CAN_ID = "128";

    const std::optional<Message> refused = confirm_par_gen(file_, r, texts_);

    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->slot, 422);
    EXPECT_FALSE(fs::exists(file_));

    r.CAN_ID = "0x7F";
    EXPECT_EQ(confirm_par_gen(file_, r, texts_), std::nullopt);
    EXPECT_NE(read().find("<CAN_ID>0x7F</CAN_ID>"), std::string::npos);
}

}  // namespace
}  // namespace plexor::editors
