/*
 * Exercises the nodes command of plexor-cli, which keeps one EDS or DCF file per CANopen node in
 * the project's nodes folder. Tests add files from a separate source folder and then look at the
 * copy on disk, the printed lines and the exit code; the list, show and remove actions work on
 * what an earlier add left. The project starts as an empty folder, so a test has to add a file
 * before it can show or remove one. Exit code 1 marks a refused file or a node without one, 2
 * wrong usage.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_run.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

using plexor::cli::testing::CliRun;
using plexor::cli::testing::run_binary;
using plexor::cli::testing::run_in_process;
using plexor::test_support::read_file;
using plexor::test_support::TempFolder;
using plexor::test_support::write_file;

// A node with a record, a $NODEID default and a value without a default.
constexpr std::string_view kSensorEds =
    "[DeviceInfo]\r\nProductName=Sensor \"T1\"\r\n\r\n"
    "[MandatoryObjects]\r\nSupportedObjects=2\r\n1=0x1000\r\n2=0x1018\r\n\r\n"
    "[OptionalObjects]\r\nSupportedObjects=1\r\n1=0x1014\r\n\r\n"
    "[1000]\r\nParameterName=Device type\r\nObjectType=0x7\r\nDataType=0x0007\r\n"
    "AccessType=ro\r\nDefaultValue=0x00020192\r\nPDOMapping=0\r\n\r\n"
    "[1014]\r\nParameterName=COB-ID EMCY\r\nDataType=0x0007\r\nAccessType=RW\r\n"
    "DefaultValue=$NODEID+0x80\r\n\r\n"
    "[1018]\r\nParameterName=Identity\r\nObjectType=0x9\r\nSubNumber=2\r\n\r\n"
    "[1018sub0]\r\nParameterName=Highest sub-index\r\nDataType=0x0005\r\nAccessType=const\r\n"
    "DefaultValue=1\r\n\r\n"
    "[1018sub1]\r\nParameterName=Vendor-ID\r\nDataType=0x0007\r\nAccessType=ro\r\nPDOMapping=1\r\n";

// The same node configured: a DCF with a ParameterValue.
constexpr std::string_view kSensorDcf =
    "[DeviceInfo]\nProductName=Sensor T1 configured\n\n"
    "[MandatoryObjects]\nSupportedObjects=1\n1=0x1017\n\n"
    "[1017]\nParameterName=Producer heartbeat time\nDataType=0x0006\nAccessType=rw\n"
    "DefaultValue=0\nParameterValue=250\n";

class NodesCommandTest : public testing::Test {
  protected:
    // The four sources differ in what add makes of them: the first two are taken without a
    // warning, broken lacks the AccessType key and is refused, and messy is taken with two
    // warnings, for the missing object list and for the unknown data type.
    void SetUp() override {
        write_file(eds, kSensorEds);
        write_file(dcf, kSensorDcf);
        write_file(broken, "[1000]\nParameterName=Device type\nDataType=0x0007\n");
        write_file(messy, "[1000]\nParameterName=Device type\nDataType=0x0123\nAccessType=ro\n");
    }
    // Puts the command and the project folder in front, so a test writes only the action and its
    // arguments.
    CliRun nodes(std::vector<std::string> args) {
        args.insert(args.begin(), {"nodes", project.path().string()});
        return run_in_process(args);
    }

    TempFolder project;
    // Kept apart from the project, so that a file found under nodes can only have come from a
    // copy. It has to be declared before the paths below, which are built from it.
    TempFolder sources;
    fs::path eds = sources / "sensor.eds";
    // The ending is in capitals on purpose for the checks: the copy must still be called 12.dcf.
    fs::path dcf = sources / "Sensor.DCF";
    fs::path broken = sources / "broken.eds";
    fs::path messy = sources / "messy.eds";
};

TEST_F(NodesCommandTest, Add_CopiesTheFileAndASecondAddReplacesIt) {
    // Once as the real executable.
    const CliRun added =
        run_binary({"nodes", project.path().string(), "add", "12", eds.string()}, sources.path());
    ASSERT_EQ(added.exit_code, 0) << added.err;
    // Objects are counted by index, not by sub-index: 1000, 1014 and 1018 make 3, although 1018
    // has two sub-objects.
    EXPECT_EQ(added.out, "Node 12: nodes/12.eds (Sensor \"T1\", 3 objects)\n");
    EXPECT_EQ(added.err, "");
    // The copy must match byte for byte, CRLF line ends included.
    EXPECT_EQ(read_file(project / "nodes/12.eds"), kSensorEds);

    const CliRun replaced = nodes({"add", "12", dcf.string()});
    ASSERT_EQ(replaced.exit_code, 0) << replaced.err;
    EXPECT_EQ(read_file(project / "nodes/12.dcf"), kSensorDcf);
    // The new file has another ending, so it does not overwrite the old one; without this removal
    // node 12 would have two dictionaries.
    EXPECT_FALSE(fs::exists(project / "nodes/12.eds"));

    ASSERT_EQ(nodes({"add", "3", eds.string()}).exit_code, 0);
    const CliRun list = nodes({"list"});
    EXPECT_EQ(list.exit_code, 0) << list.err;
    // Rows are sorted by node number: 3 comes before 12 although it was added later and would sort
    // after it as text.
    EXPECT_EQ(list.out,
              "Node  File           Objects  Product\n"
              "3     nodes/3.eds    3        Sensor \"T1\"\n"
              "12    nodes/12.dcf   1        Sensor T1 configured\n");
}

TEST_F(NodesCommandTest, Add_RefusedFileCopiesNothingAndKeepsTheNodesFile) {
    ASSERT_EQ(nodes({"add", "5", eds.string()}).exit_code, 0);
    const CliRun refused = nodes({"add", "5", broken.string()});
    EXPECT_EQ(refused.exit_code, 1);
    // The number after the path is the line of the section header, 1 here, since a missing key has
    // no line of its own.
    EXPECT_EQ(refused.err, "plexor-cli nodes: " + broken.string() +
                               ":1: the section [1000] lacks a key it needs: AccessType; nothing "
                               "was copied\n");
    EXPECT_EQ(refused.out, "");
    // The file is checked before the node's present one is touched, so a refused replacement
    // leaves the old dictionary in place.
    EXPECT_EQ(read_file(project / "nodes/5.eds"), kSensorEds);

    const CliRun missing = nodes({"add", "6", (sources / "none.eds").string()});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_FALSE(fs::exists(project / "nodes/6.eds"));
}

TEST_F(NodesCommandTest, Add_PrintsTheWarningsOfAFileItTakes) {
    const CliRun added = nodes({"add", "7", messy.string()});
    EXPECT_EQ(added.exit_code, 0) << added.err;
    EXPECT_EQ(added.out, "Node 7: nodes/7.eds (no product name, 1 objects, 2 warning(s))\n");
    EXPECT_EQ(added.err,
              "plexor-cli nodes: warning: " + messy.string() +
                  ":1: the object [1000] is in no object list; it is read all the same\n"
                  "plexor-cli nodes: warning: " +
                  messy.string() +
                  ":3: DataType=0x0123 in [1000] is no standard data type; kept as the number, "
                  "its size unknown\n");
}

TEST_F(NodesCommandTest, Add_SaysWhenADcfCommissionsAnotherNode) {
    const fs::path other = sources / "node4.dcf";
    // The section in front says node 4 while the file is added for node 6. The node given on the
    // command line wins, and the mismatch is only a warning.
    write_file(other, "[DeviceComissioning]\nNodeID=4\n\n" + std::string(kSensorDcf));
    const CliRun added = nodes({"add", "6", other.string()});
    EXPECT_EQ(added.exit_code, 0) << added.err;
    EXPECT_EQ(added.err, "plexor-cli nodes: warning: " + other.string() +
                             ": the file commissions node 4; it is kept as the dictionary of node "
                             "6, its $NODEID values resolved for it\n");
    EXPECT_TRUE(fs::exists(project / "nodes/6.dcf"));
}

TEST_F(NodesCommandTest, ShowJson_GivesOneEntryPerSubObjectResolvedForTheNode) {
    ASSERT_EQ(nodes({"add", "5", eds.string()}).exit_code, 0);
    const CliRun shown = nodes({"show", "5", "--format", "json"});
    ASSERT_EQ(shown.exit_code, 0) << shown.err;
    // Indexes are decimal, 0x1014 being 4116 and 0x1018 being 4120. The default $NODEID+0x80 is
    // resolved for node 5: 5 + 128 = 133 = 0x85. The record 1018 has no entry of its own, only its
    // sub-objects; RW turns into lower case, a missing PDOMapping reads as false and a missing
    // default as null.
    EXPECT_EQ(shown.out,
              "{\"node\": 5, \"file\": \"nodes/5.eds\", \"product\": \"Sensor \\\"T1\\\"\", "
              "\"objects\": [\n"
              "  {\"index\": 4096, \"sub\": 0, \"name\": \"Device type\", \"data_type\": 7, "
              "\"access\": \"ro\", \"default\": \"0x00020192\", \"pdo_mapping\": false},\n"
              "  {\"index\": 4116, \"sub\": 0, \"name\": \"COB-ID EMCY\", \"data_type\": 7, "
              "\"access\": \"rw\", \"default\": \"0x85\", \"pdo_mapping\": false},\n"
              "  {\"index\": 4120, \"sub\": 0, \"name\": \"Highest sub-index\", \"data_type\": 5, "
              "\"access\": \"const\", \"default\": \"1\", \"pdo_mapping\": false},\n"
              "  {\"index\": 4120, \"sub\": 1, \"name\": \"Vendor-ID\", \"data_type\": 7, "
              "\"access\": \"ro\", \"default\": null, \"pdo_mapping\": true}\n"
              "]}\n");

    ASSERT_EQ(nodes({"add", "9", dcf.string()}).exit_code, 0);
    const CliRun configured = nodes({"show", "9", "--format", "json"});
    // The DCF holds DefaultValue=0 and ParameterValue=250; the configured value takes the place of
    // the default.
    EXPECT_NE(configured.out.find("\"default\": \"250\""), std::string::npos) << configured.out;

    const CliRun text = nodes({"show", "5"});
    ASSERT_EQ(text.exit_code, 0);
    EXPECT_NE(text.out.find("Node 5: nodes/5.eds, Sensor \"T1\", 3 objects\n"), std::string::npos);
    // The table shows the same resolved 0x85 as the JSON, with the index in hexadecimal and the
    // data type's name beside its number.
    EXPECT_NE(
        text.out.find("0x1014 0    rw     0x0007 UNSIGNED32      no   0x85         COB-ID EMCY\n"),
        std::string::npos)
        << text.out;
}

TEST_F(NodesCommandTest, Remove_TakesTheFileAwayOnce) {
    ASSERT_EQ(nodes({"add", "5", dcf.string()}).exit_code, 0);
    const CliRun removed = nodes({"remove", "5"});
    EXPECT_EQ(removed.exit_code, 0) << removed.err;
    EXPECT_FALSE(fs::exists(project / "nodes/5.dcf"));
    const CliRun again = nodes({"remove", "5"});
    EXPECT_EQ(again.exit_code, 1);
    // Removing a second time is an error and not silently accepted; show fails in the same way,
    // while list treats an empty project as normal and prints a sentence.
    EXPECT_EQ(again.err, "plexor-cli nodes: node 5 has no dictionary file\n");
    EXPECT_EQ(nodes({"show", "5"}).exit_code, 1);
    EXPECT_EQ(nodes({"list"}).out, "No node has a dictionary file.\n");
}

TEST_F(NodesCommandTest, WrongUsage_IsRefusedWithTheUsage) {
    const std::string file = eds.string();
    // The add cases with a node number name a readable, valid file, so the number alone can be the
    // reason for refusal. 0 and 128 lie just outside 1 to 127, and 05 is refused for its leading
    // zero. The --format option belongs to show, not to list, and xml is not one of its formats.
    const std::vector<std::vector<std::string>> cases{
        {"add", "0", file},
        {"add", "128", file},
        {"add", "05", file},
        {"add", "x", file},
        {"add", "5"},
        {"remove"},
        {"show"},
        {"list", "5"},
        {"frob"},
        {"list", "--format", "json"},
        {"show", "5", "--format", "xml"},
    };
    for (const auto& args : cases) {
        const CliRun run = nodes(args);
        EXPECT_EQ(run.exit_code, 2) << args[0];
        EXPECT_NE(run.err.find("Usage: plexor-cli nodes PROJECT add NODE FILE"), std::string::npos)
            << run.err;
        // Wrong usage must be found before anything is written, so not even the nodes folder may
        // appear.
        EXPECT_FALSE(fs::exists(project / "nodes"));
    }
    // The arguments are in order here; the project folder itself does not exist, which also counts
    // as wrong usage.
    const CliRun no_project = run_in_process({"nodes", (project / "absent").string(), "list"});
    EXPECT_EQ(no_project.exit_code, 2);
}

}  // namespace
