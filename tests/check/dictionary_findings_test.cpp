// The check against the nodes' dictionaries: one small configuration and one
// small EDS file per case.
#include <string>
#include <vector>

#include "check/report_format.h"
#include "check_fixture.h"

namespace plexor::check::testing {
namespace {

using test_support::table_document;

// A single-value object.
std::string var(const char* index, const char* type, const char* access) {
    // Starting from a std::string makes each following + append to a string; two bare character
    // pointers can't be added. The index goes into the section name as given, so callers write it
    // in hex without 0x, such as 1017. The text ends in a newline, so results can be joined
    // directly into one file.
    return std::string("[") + index + "]\nParameterName=Object " + index +
           "\nObjectType=0x7\nDataType=" + type + "\nAccessType=" + access +
           "\nDefaultValue=0\nPDOMapping=0\n";
}

// Record 0x2000: sub 1 UNSIGNED16 rw, sub 2 UNSIGNED32 ro, sub 3 UNSIGNED16
// wo, sub 4 UNSIGNED8 const, sub 5 of a type no standard knows.
const std::string kRecord2000 =
    "[2000]\nParameterName=Drive\nObjectType=0x9\nSubNumber=6\n"
    "[2000sub0]\nParameterName=Highest\nObjectType=0x7\nDataType=0x0005\nAccessType=ro\n"
    "DefaultValue=5\n"
    "[2000sub1]\nParameterName=Speed\nObjectType=0x7\nDataType=0x0006\nAccessType=rw\n"
    "[2000sub2]\nParameterName=Hours\nObjectType=0x7\nDataType=0x0007\nAccessType=RO\n"
    "[2000sub3]\nParameterName=Command\nObjectType=0x7\nDataType=0x0006\nAccessType=wo\n"
    "[2000sub4]\nParameterName=Version\nObjectType=0x7\nDataType=0x0005\nAccessType=const\n"
    "[2000sub5]\nParameterName=Own\nObjectType=0x7\nDataType=0x0123\nAccessType=rw\n";

// A node with every object the tables' rows need: heartbeat and guarding,
// an emergency object, record 0x2000.
const std::string kFullNode = "[FileInfo]\nFileName=drive.eds\n" + var("1000", "0x0007", "ro") +
                              var("100C", "0x0006", "rw") + var("100D", "0x0005", "rw") +
                              var("1014", "0x0007", "rw") + var("1017", "0x0006", "rw") +
                              kRecord2000;

// The clean configuration's SDO client row (node 2, register 10) on another
// object: `conf` 81 is ReadWrite, 65 ReadOnly.
std::string sdo_row(const char* index, const char* sub, const char* size, const char* conf) {
    // The table has this one row, which is why its findings are expected at row 1, item 0 of
    // sdo.xml. The values stay text, so a case can choose how a number is written as well as its
    // value.
    return table_document("sdo", {{{"conf", conf},
                                   {"IndexA", "10"},
                                   {"SubindexA", "0"},
                                   {"devIDB", "2"},
                                   {"IndexB", index},
                                   {"SubindexB", sub},
                                   {"nbyteB", size},
                                   {"mnemonico", "Speed"}}});
}

// Keeps the whole report beside the list of places, so that a test can compare places first and
// read the texts afterwards.
class DictionaryCheck : public CheckFixture {
  protected:
    // Stores each text as nodes/<node>.eds, runs the check and returns the places of the
    // dictionary findings in report order. It adds or overwrites files but removes none, so
    // dictionaries from an earlier call still count. Changes to the documents must be made before
    // the call.
    std::vector<std::string> found(const std::map<int, std::string>& node_files) {
        for (const auto& [node, text] : node_files)
            test_support::write_file(project / "nodes" / (std::to_string(node) + ".eds"), text);
        last = run();
        std::vector<std::string> out;
        for (const Finding& finding : of_kind(last, FindingKind::Dictionary)) {
            // Checked here, so each case also proves that a mismatch with a dictionary is a
            // warning and not an error.
            EXPECT_EQ(finding.severity, Severity::Warning);
            out.push_back(where(finding.place));
        }
        return out;
    }

    // Overwritten by each call of found().
    CheckReport last;
};

// Only the SDO table changes from case to case. The guarding and emergency rows come from the
// clean configuration and both concern node 5, so a case tests them through the dictionary it
// gives that node.
TEST_F(DictionaryCheck, EachFindingAtTheRowsPlace) {
    // 0x1014 is kept so that the emergency row passes and the guarding finding stands alone.
    const std::string no_guarding = "[FileInfo]\n" + var("1014", "0x0007", "rw") + kRecord2000;
    // One object of the pair 0x100C and 0x100D is enough for a guarded node. This text holds the
    // second and the next one the first, and neither case expects a guarding finding.
    const std::string guard_time_only =
        "[FileInfo]\n" + var("100D", "0x0005", "rw") + var("1014", "0x0007", "rw");
    const std::string no_emergency = "[FileInfo]\n" + var("100C", "0x0006", "rw");
    struct Case {
        const char* name;
        std::string sdo;
        std::map<int, std::string> nodes;
        std::vector<std::string> expected;
    };
    // Size and access are judged separately, size first: sub 4 is one byte and const, so a
    // ReadWrite row of 2 bytes gives nbyteB and then conf. Sub 5 has a type without a known size,
    // so its 4 bytes are not compared. The index is compared as a number: 8192 is 0x2000. An
    // unreadable file is reported at the file itself, with row and item 0 and an empty field,
    // hence the space at the end of that expected place.
    const std::vector<Case> cases = {
        {"the clean configuration's objects all there",
         sdo_row("0x2000", "1", "2", "81"),
         {{2, kFullNode}, {5, kFullNode}},
         {}},
        {"no dictionary for any node", sdo_row("0x2999", "9", "4", "81"), {}, {}},
        {"an index the node lacks",
         sdo_row("0x2001", "1", "2", "81"),
         {{2, kFullNode}},
         {"sdo.xml 1/0 IndexB"}},
        {"a sub-index the node lacks",
         sdo_row("0x2000", "6", "2", "65"),
         {{2, kFullNode}},
         {"sdo.xml 1/0 IndexB"}},
        {"four bytes of an UNSIGNED16",
         sdo_row("0x2000", "1", "4", "81"),
         {{2, kFullNode}},
         {"sdo.xml 1/0 nbyteB"}},
        {"ReadWrite on ro, written in upper case",
         sdo_row("0x2000", "2", "4", "81"),
         {{2, kFullNode}},
         {"sdo.xml 1/0 conf"}},
        {"ReadOnly on ro", sdo_row("0x2000", "2", "4", "65"), {{2, kFullNode}}, {}},
        {"ReadWrite on const, and of the wrong size",
         sdo_row("0x2000", "4", "2", "81"),
         {{2, kFullNode}},
         {"sdo.xml 1/0 nbyteB", "sdo.xml 1/0 conf"}},
        {"a read of wo", sdo_row("0x2000", "3", "2", "65"), {{2, kFullNode}}, {"sdo.xml 1/0 conf"}},
        {"ReadWrite on wo, also read",
         sdo_row("0x2000", "3", "2", "81"),
         {{2, kFullNode}},
         {"sdo.xml 1/0 conf"}},
        {"a type of no known size", sdo_row("0x2000", "5", "4", "81"), {{2, kFullNode}}, {}},
        {"the index in decimal", sdo_row("8192", "1", "2", "81"), {{2, kFullNode}}, {}},
        {"a guarded node without 0x100C and 0x100D",
         sdo_row("0x2000", "1", "2", "81"),
         {{5, no_guarding}},
         {"NodeGuard.xml 1/0 NodeID"}},
        {"a guarded node with 0x100D only",
         sdo_row("0x2000", "1", "2", "81"),
         {{5, guard_time_only}},
         {}},
        {"an emergency row whose node has no 0x1014",
         sdo_row("0x2000", "1", "2", "81"),
         {{5, no_emergency}},
         {"emcydef.xml 1/0 ID_EMCY"}},
        {"a file that cannot be read, said once for its two rows",
         sdo_row("0x2000", "1", "2", "81"),
         {{5, "[1000]\nthis is no key\n"}},
         {"nodes/5.eds 0/0 "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The project directory is shared by all the cases. Without this, the first case's 2.eds
        // would still be there for the second, which expects silence about 0x2999 because no
        // dictionary exists.
        std::filesystem::remove_all(project / "nodes");
        documents = clean_documents();
        documents["sdo.xml"] = c.sdo;
        // Comparing whole lists also catches a finding that is repeated or out of order.
        EXPECT_EQ(found(c.nodes), c.expected);
    }
}

TEST_F(DictionaryCheck, SaysWhatTheNodeHoldsAndReportsAsItsKind) {
    // Two bytes of a 4-byte object, and ReadWrite on a read-only one: a single row yields both
    // texts.
    documents["sdo.xml"] = sdo_row("0x2000", "2", "2", "81");
    // An assertion, because the lines below index the findings and must not run on a shorter list.
    ASSERT_EQ(found({{2, kFullNode}}).size(), 2u);
    const std::vector<Finding> findings = of_kind(last, FindingKind::Dictionary);
    EXPECT_EQ(findings[0].text,
              "Object 0x2000 sub-index 2 of node 2 is UNSIGNED32 (4 bytes), but the row transfers "
              "2 bytes");
    EXPECT_EQ(findings[1].text,
              "Object 0x2000 sub-index 2 of node 2 is ro (not writable), but the row is "
              "ReadWrite: the node refuses the writes");
    EXPECT_NE(report_json(last, "Plant").find("\"kind\": \"dictionary\""), std::string::npos)
        << report_json(last, "Plant");

    documents["sdo.xml"] = sdo_row("0x2001", "0", "2", "81");
    // No file is written here: node 2's dictionary is still on disk from the call above, and
    // without it there would be no finding. A missing index gives one finding, with no further
    // ones on size or access.
    ASSERT_EQ(found({}).size(), 1u);
    EXPECT_EQ(of_kind(last, FindingKind::Dictionary)[0].text,
              "Object 0x2001 sub-index 0 is not in the dictionary of node 2 (nodes/2.eds): the "
              "node answers its transfers with an SDO abort");
}

}  // namespace
}  // namespace plexor::check::testing
