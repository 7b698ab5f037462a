// The whole-configuration check: one small configuration per kind of finding.
#include <algorithm>
#include <string>
#include <vector>

#include "check/register_map.h"
#include "check/report_format.h"
#include "check_fixture.h"

namespace plexor::check::testing {
namespace {

using test_support::table_document;

// Keeps the order of the findings, so comparing the result with a list checks the order in which
// they are reported as well as their places.
std::vector<std::string> wheres(const std::vector<Finding>& findings) {
    std::vector<std::string> out;
    for (const Finding& finding : findings)
        out.push_back(where(finding.place));
    return out;
}

// One line per finding, printed when a report that should be empty is not, so the failure shows
// what was found and where.
std::string all_text(const CheckReport& report) {
    std::string text;
    for (const Finding& finding : report.findings)
        text += where(finding.place) + ": " + finding.text + "\n";
    return text;
}

// The high half takes byte 1 and the low half byte 2, whatever the size. A size of "1" therefore
// leaves the low half without a byte, which the dangling test relies on; other tests that use it
// filter by kind.
Attributes server_row(const char* address, const char* index, const char* sub, const char* size) {
    return {{"Address", address}, {"HiWord", "1"},   {"LoWord", "2"}, {"R_W", "ReadOnly"},
            {"Index", index},     {"SubIndex", sub}, {"nByte", size}, {"Mnemonic", ""}};
}

// The dimension is fixed at 4 bytes, so map rows that point at this PDO may use byte positions 1
// to 4.
Attributes receive_row(const char* cob_id) {
    return {{"cobid", cob_id}, {"id_dev_orig", "1"}, {"dimension", "4"}, {"posind", "0"},
            {"n_tpdo", "0"},   {"TimeOut", "0"},     {"Mnemonic", ""}};
}

// Both byte positions travel in one number, a half each: "18" is 0x12, byte 1 high and byte 2 low,
// "0x56" is bytes 5 and 6, and "0" means neither half has a byte.
Attributes map_row(const char* index, const char* pdo, const char* positions) {
    return {{"index", index}, {"subindex", "0"}, {"nrpdo", pdo}, {"poscomp", positions}};
}

TEST_F(CheckFixture, CleanConfiguration_NoFindingsAndEveryTableCounted) {
    const CheckReport report = run();

    EXPECT_TRUE(report.findings.empty()) << all_text(report);
    // Must stop the test when it fails, because the entries are read by fixed position up to index
    // 9. The order of the tables is thereby part of what is checked.
    ASSERT_EQ(report.capacity.size(), 10u);
    EXPECT_EQ(report.capacity[0].table, "SDO_Client_Table");
    EXPECT_EQ(report.capacity[0].used, 1u);
    EXPECT_EQ(report.capacity[0].available, 1536u);
    EXPECT_EQ(report.capacity[9].table, "EMCY_Word_Table");
    EXPECT_EQ(report.capacity[9].used, 1u);
    EXPECT_EQ(report.capacity[9].available, 1024u);
}

TEST_F(CheckFixture, BuildErrors_NameWhatStopsTheImagesOrTheEds) {
    struct Case {
        const char* name;
        const char* file;
        std::string text;
        std::string where;
        std::string starts;
    };
    // Each case breaks one document in its own way. "0xZZ" has a hex prefix but no hex digits.
    // Object 0x1018 is the CANopen identity object, so a user row for its sub-index 1 collides
    // with an entry the EDS has already. The cut-off XML yields no row to point at, so its place
    // is 0/0 with an empty field.
    const std::vector<Case> cases = {
        {"a value the compact image cannot read", "NodeGuard.xml",
         table_document("Node_Guarding", {{{"NodeID", "0xZZ"},
                                           {"GuardTime", "1000"},
                                           {"LifeTimeFactor", "4"},
                                           {"Mnemonic", ""}}}),
         "NodeGuard.xml 1/0 NodeID", "The device images cannot be built: "},
        {"an object the EDS file holds already", "sdo_server.xml",
         table_document("SDO_Server", {server_row("20", "0x1018", "1", "2")}),
         "sdo_server.xml 1/0 Index", "The EDS file cannot be written: "},
        {"a document that is not XML", "rpdodef.xml", "<rpdodef><row", "rpdodef.xml 0/0 ",
         "The device images cannot be built: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts again from the clean set, so the text broken by the previous case is overwritten
        // on disk by the next run.
        documents = clean_documents();
        documents[c.file] = c.text;

        const std::vector<Finding> build = of_kind(run(), FindingKind::Build);

        ASSERT_FALSE(build.empty());
        EXPECT_EQ(build.front().severity, Severity::Error);
        EXPECT_EQ(where(build.front().place), c.where);
        // Only the opening words are compared, as the rest carries the message of the step that
        // failed. Further build findings from the same document are allowed, since just the first
        // is looked at.
        EXPECT_TRUE(build.front().text.starts_with(c.starts)) << build.front().text;
    }
}

TEST_F(CheckFixture, RegisterConflicts_AcrossDocumentsOnly) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> changes;
        std::vector<std::string> expected;  // the first use of each conflict
    };
    // Every conflict pairs a changed document with a register used elsewhere: 10 from the SDO
    // client row, 51 as the second register of the transmit PDO starting at 50, and 1 as the state
    // register. The cases expecting nothing fix the limits: a map the device type does not have, a
    // register whose flag CAN_MB_Start is 0 although its number 10 is also in sdo.xml, and a
    // repeat inside one document.
    const std::vector<Case> cases = {
        {"an SDO client register mapped by a receive PDO too",
         {{"sdopdo.xml", table_document("sdopdo", {map_row("10", "1", "18")})}},
         {"sdo.xml 1/0 IndexA"}},
        {"a server register inside a transmit PDO's range",
         {{"sdo_server.xml", table_document("SDO_Server", {server_row("51", "0x2100", "1", "2")})}},
         {"sdo_server.xml 1/0 Address"}},
        {"the state register reused by a transmit map (device type 1)",
         {{"ParGen.xml", test_support::element_document(
                             "GeneralParameter",
                             {{"Device_Type", "1"}, {"CAN_MB_Start", "1"}, {"CAN_ADD_MB", "1"}})},
          {"Transmit_PDO_Define.xml",
           table_document(
               "Transmit_PDO_Define",
               {{{"Index", "1"}, {"NrPdo", "1"}, {"PosComp", "18"}, {"Send_on_Write", "0"}}})}},
         {"ParGen.xml 0/0 CAN_ADD_MB"}},
        {"the same transmit map under device type 0, which has none",
         {{"Transmit_PDO_Define.xml",
           table_document(
               "Transmit_PDO_Define",
               {{{"Index", "1"}, {"NrPdo", "1"}, {"PosComp", "18"}, {"Send_on_Write", "0"}}})}},
         {}},
        {"the state register while its flag is clear",
         {{"ParGen.xml", test_support::element_document(
                             "GeneralParameter", {{"CAN_MB_Start", "0"}, {"CAN_ADD_MB", "10"}})}},
         {}},
        {"one register twice in one document (the editor's own error)",
         {{"sdopdo.xml",
           table_document("sdopdo", {map_row("40", "1", "18"), map_row("40", "1", "18")})}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        documents = clean_documents();
        // Laid over the clean set, since a case may need two documents changed together, such as
        // the device type and the transmit map.
        for (const auto& [file, text] : c.changes)
            documents[file] = text;

        const std::vector<Finding> conflicts = of_kind(run(), FindingKind::RegisterConflict);

        // The place is the first use in the checker's own document order, not the document the
        // case changed: mapping register 10 in sdopdo.xml is reported at sdo.xml.
        EXPECT_EQ(wheres(conflicts), c.expected);
        for (const Finding& conflict : conflicts) {
            EXPECT_EQ(conflict.severity, Severity::Warning);
            // The first use is the finding's place and the others go to `related`, so two uses
            // leave exactly one here.
            EXPECT_EQ(conflict.related.size(), 1u);
        }
    }
}

TEST_F(CheckFixture, RegisterConflict_NamesEveryUse) {
    documents["sdopdo.xml"] = table_document("sdopdo", {map_row("10", "1", "18")});

    const std::vector<Finding> conflicts = of_kind(run(), FindingKind::RegisterConflict);

    ASSERT_EQ(conflicts.size(), 1u);
    // The number in brackets is the register plus 400001, so register 10 is shown as 400011.
    EXPECT_EQ(conflicts[0].text,
              "Modbus register 10 (400011) is used by sdo.xml row 1 (IndexA) and sdopdo.xml row 1 "
              "(index)");
    // Windows name the same places as the user sees them.
    EXPECT_EQ(conflicts[0].shown_text,
              "Modbus register 10 (400011) is used by Set Client SDO, row 1, Address and Define "
              "Receive PDO, row 1");
    EXPECT_EQ(where(conflicts[0].related[0]), "sdopdo.xml 1/0 index");
}

TEST_F(CheckFixture, Sentences_InTheLanguageOfTheTable) {
    // The rows are chosen so that one run yields one finding of each kind read below. Register 10
    // repeats the SDO client's register, and register 41 has position 0, so no byte reaches it.
    documents["sdopdo.xml"] = table_document("sdopdo", {map_row("10", "1", "18"),
                                                         map_row("41", "1", "0")});
    // Sentences are put together from smaller entries, and the texts must be replaced before run()
    // because the table is handed to the check there. Entry 1646 joins the two uses that fill %3
    // of 1644, and 1655 supplies the PDO phrase for %2 of 1649.
    texts.replace(1644, "Registro %1 (%2) usato da %3");
    texts.replace(1646, "%1 e %2");
    texts.replace(1649, "Registro %1: nessun byte di %2 %3");
    texts.replace(1655, "PDO in ricezione");
    // The first row gives sub-index 0 two bytes, which is an EDS finding. The second takes an
    // object the EDS holds already, which is a build error.
    documents["sdo_server.xml"] =
        table_document("SDO_Server", {server_row("20", "0x2200", "0", "2"),
                                      server_row("21", "0x1018", "1", "2")});
    texts.replace(1658, "Il file EDS non può essere scritto: %1");
    // Becomes %1 of entry 1662, so the two together read "Oggetto 0x2200 sottoindice 0 ha 2 byte".
    texts.replace(1661, "Oggetto %1 sottoindice %2");
    texts.replace(1662, "%1 ha %2 byte");

    // One report serves all four filters, so the sentences come from the same run and the same
    // table.
    const CheckReport report = run();
    const std::vector<Finding> conflicts = of_kind(report, FindingKind::RegisterConflict);
    const std::vector<Finding> dangling = of_kind(report, FindingKind::Dangling);
    const std::vector<Finding> eds = of_kind(report, FindingKind::Eds);
    const std::vector<Finding> build = of_kind(report, FindingKind::Build);

    ASSERT_EQ(conflicts.size(), 1u);
    EXPECT_EQ(conflicts[0].text,
              "Registro 10 (400011) usato da sdo.xml row 1 (IndexA) e sdopdo.xml row 1 (index)");
    ASSERT_EQ(dangling.size(), 1u);
    EXPECT_EQ(dangling[0].text, "Registro 41: nessun byte di PDO in ricezione 1");
    ASSERT_EQ(eds.size(), 1u);
    EXPECT_EQ(eds[0].text, "Oggetto 0x2200 sottoindice 0 ha 2 byte");
    // The compiler's own message inside stays as the compiler says it.
    ASSERT_EQ(build.size(), 1u);
    // Finding the text at position 0 makes this a test of the beginning only.
    EXPECT_EQ(build[0].text.rfind("Il file EDS non può essere scritto: ", 0), 0u) << build[0].text;
}

TEST_F(CheckFixture, CobIdConflicts_WithinAndAcrossDirections) {
    // 385 is 0x181 in decimal, so the first two rows conflict only if identifiers are compared as
    // numbers and not as text. The third row takes 0x201, which the clean transmit PDO uses.
    documents["rpdodef.xml"] =
        table_document("rpdodef", {receive_row("0x181"), receive_row("385"), receive_row("0x201")});

    const std::vector<Finding> conflicts = of_kind(run(), FindingKind::CobIdConflict);

    ASSERT_EQ(conflicts.size(), 2u);
    EXPECT_EQ(conflicts[0].text,
              "COB-ID 0x181 is used by rpdodef.xml row 1 (cobid) and rpdodef.xml row 2 (cobid)");
    EXPECT_EQ(conflicts[1].text,
              "COB-ID 0x201 is used by rpdodef.xml row 3 (cobid) and Transmit_Pdo.xml row 1 "
              "(COB-ID)");
    EXPECT_EQ(conflicts[1].shown_text,
              "COB-ID 0x201 is used by Set Receive PDO, row 3, Cob-ID and Set Transmit PDO, row 1, "
              "Cob-ID");
}

TEST_F(CheckFixture, DanglingData_EachNamedWhereItIsStored) {
    // Row 1 is sound and shows that good rows stay unreported. There is one receive PDO of 4
    // bytes, so row 2 names a PDO that does not exist, row 3 asks for bytes 5 and 6 and is
    // reported once for each half, and row 4 has no byte in either half.
    documents["sdopdo.xml"] =
        table_document("sdopdo", {map_row("40", "1", "18"), map_row("41", "2", "18"),
                                  map_row("42", "1", "0x56"), map_row("43", "1", "0")});
    const std::string word =
        test_support::empty_element("Dati", {{"Dati_Word", "31"}, {"Dati_Byte", "17"}});
    // The empty first element moves the word into the second frame, while emcydef.xml defines a
    // single emergency, so the word has nothing to carry.
    documents["emcyword.xml"] = test_support::configuration_document(
        "EMCY_Word", {test_support::element_with_children("EMCY_ROW", {}),
                      test_support::element_with_children("EMCY_ROW", {word})});
    const Attributes guard{
        {"NodeID", "5"}, {"GuardTime", "100"}, {"LifeTimeFactor", "4"}, {"Mnemonic", ""}};
    Attributes blank = guard;
    // Relies on NodeID being the first attribute of `guard`. A single space must count as blank
    // just as an empty value does.
    blank[0].second = " ";
    documents["NodeGuard.xml"] = table_document("Node_Guarding", {guard, blank, guard, guard});
    // Low byte 2 of a one-byte object, in a client row (packed in `conf`: high
    // byte 1, low byte 2) and a server row.
    documents["sdo.xml"] = table_document(
        "sdo", {{{"conf", "34"}, {"IndexA", "60"}, {"SubindexA", "0"}, {"devIDB", "2"},
                 {"IndexB", "0x6000"}, {"SubindexB", "1"}, {"nbyteB", "1"}, {"mnemonico", ""}}});
    // Both rows put byte 2 in the low half. The first object has 2 bytes and passes, the second
    // has 1 and is reported.
    documents["sdo_server.xml"] = table_document(
        "SDO_Server", {server_row("20", "0x2300", "1", "2"), server_row("21", "0x2300", "2", "1")});

    const std::vector<Finding> dangling = of_kind(run(), FindingKind::Dangling);

    // The order is checked too: findings follow the checker's sequence of documents, then the rows
    // within each. The two guard rows after the blank one share a single finding, placed at the
    // first of them, row 3.
    EXPECT_EQ(wheres(dangling), (std::vector<std::string>{
                                    "sdo.xml 1/0 conf",           // byte 2 of 1
                                    "sdo_server.xml 2/0 LoWord",  // byte 2 of 1
                                    "emcyword.xml 2/1 EMCY_ROW",  // frame 2 of one emergency
                                    "sdopdo.xml 2/0 nrpdo",       // receive PDO 2 of one
                                    "sdopdo.xml 3/0 poscomp",     // high half: byte 5 of 4
                                    "sdopdo.xml 3/0 poscomp",     // low half: byte 6 of 4
                                    "sdopdo.xml 4/0 poscomp",     // both halves None
                                    "NodeGuard.xml 3/0 NodeID",   // after the blank Device ID
                                }));
    EXPECT_NE(dangling[7].text.find("2 row(s) from row 3 on come after row 2"), std::string::npos)
        << dangling[7].text;
    EXPECT_EQ(dangling[1].text,
              "Register 21: its low half takes byte 2 of object 0x2300 sub-index 2, which has 1 "
              "bytes");
}

Attributes transmit_row(const char* cob_id, const char* address_start) {
    Attributes row{{"COB-ID", cob_id}, {"Dimension", "4"}, {"OnChange", "N"},
                   {"OnTimer", "N"},   {"Timer", "0"},     {"Mnemonic", ""}};
    // A null pointer leaves the attribute out altogether, while "" writes it empty; the tests need
    // both forms. It goes in at position 2, after Dimension, to match the attribute order of the
    // clean document.
    if (address_start != nullptr)
        row.insert(row.begin() + 2, {"SMA", address_start});
    return row;
}

TEST_F(CheckFixture, TransmitMapOfTheOtherDevice_DanglingAndNotInTheMap) {
    documents["Transmit_PDO_Define.xml"] = transmit_map_document();
    // Its PDO as either type's editor writes it: a blank Address Start is
    // nothing to report under type 1.
    documents["Transmit_Pdo.xml"] = table_document("Trasmit_PDO", {transmit_row("0x201", "")});
    // Only the device type changes between the passes, and ParGen.xml is rewritten for each, so
    // the other documents can stay as they are.
    for (const char* type : {"0", "1"}) {
        SCOPED_TRACE(type);
        documents["ParGen.xml"] =
            test_support::element_document("GeneralParameter", {{"Device_Type", type}});

        const std::vector<Finding> dangling = of_kind(run(), FindingKind::Dangling);
        // Has to follow run(), which writes the documents: the map is given the project folder,
        // not the documents in memory.
        const RegisterMap map = Register_Map(project, texts);

        const bool older = std::string(type) == "0";
        const bool mapped = std::any_of(map.uses.begin(), map.uses.end(),
                                        [](const RegisterUse& use) { return use.address == 60; });
        EXPECT_EQ(mapped, !older);
        // The older device ignores the map as a whole, so the warning names the document with row
        // 0 and no field instead of listing its registers.
        EXPECT_EQ(wheres(dangling), older ? std::vector<std::string>{"Transmit_PDO_Define.xml 0/0 "}
                                          : std::vector<std::string>{});
        if (older) {
            ASSERT_EQ(dangling.size(), 1u);
            EXPECT_EQ(dangling[0].severity, Severity::Warning);
            EXPECT_NE(dangling[0].text.find("its 1 register(s) reach nothing"), std::string::npos)
                << dangling[0].text;
        }
    }
}

// The newer device neither shows nor checks a transmit PDO's Address Start,
// and the editor writes a stored one back unchanged. A row it makes under
// that type is written with SMA="" (the hidden cell is blank), so blank,
// absent and 0 are what it holds and are not reported.
TEST_F(CheckFixture, TransmitAddressStartOfTheOtherDevice_OneWarningPerDocument) {
    struct Case {
        const char* name;
        const char* type;
        std::vector<Attributes> rows;
        std::vector<std::string> expected;
        const char* text;
    };
    // In the first case the blank row is not counted, which leaves two rows, and the single
    // warning sits at the first of these, row 2. The second case covers the three ways of holding
    // nothing: empty, 0 and absent. The third shows that the same addresses are in order under
    // type 0.
    const std::vector<Case> cases = {
        {"type 1, two rows with an Address Start",
         "1",
         {transmit_row("0x201", ""), transmit_row("0x202", "50"), transmit_row("0x203", "0x40")},
         {"Transmit_Pdo.xml 2/0 SMA"},
         "Transmit_Pdo.xml: the Address Start of 2 row(s) is used only by the device of type 0: "
         "those registers reach nothing on this device and are not in its register map"},
        {"type 1, rows as its editor writes them",
         "1",
         {transmit_row("0x201", ""), transmit_row("0x202", "0"), transmit_row("0x203", nullptr)},
         {},
         ""},
        {"type 0, whose Address Start it is",
         "0",
         {transmit_row("0x202", "50"), transmit_row("0x203", "0x40")},
         {},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        documents = clean_documents();
        documents["ParGen.xml"] =
            test_support::element_document("GeneralParameter", {{"Device_Type", c.type}});
        documents["Transmit_Pdo.xml"] = table_document("Trasmit_PDO", c.rows);

        const std::vector<Finding> dangling = of_kind(run(), FindingKind::Dangling);
        const RegisterMap map = Register_Map(project, texts);

        EXPECT_EQ(wheres(dangling), c.expected);
        // The sentence is compared only where a finding is expected; in the other cases `text` is
        // a placeholder and the list may have no first element.
        if (!c.expected.empty()) {
            EXPECT_EQ(dangling[0].severity, Severity::Warning);
            EXPECT_EQ(dangling[0].text, c.text);
        }
        // Under type 1 the Address Start reaches no register of the map.
        const bool mapped = std::any_of(map.uses.begin(), map.uses.end(),
                                        [](const RegisterUse& use) { return use.address == 50; });
        // Checks the map along with the warning, so an address reported as reaching nothing is
        // also kept out of the register list. Among these cases, register 50 is given under type 0
        // in the last one alone.
        EXPECT_EQ(mapped, std::string(c.type) == "0");
    }
}

TEST_F(CheckFixture, EdsConformance_EntriesMastersRefuse) {
    // Rows 1 and 5 are acceptable by themselves. Row 2 gives sub-index 0 two bytes, where row 5
    // shows that one byte passes. Row 3 uses sub-index 255. Row 4 repeats object 0x2100 sub-index
    // 1 of row 1 with 4 bytes instead of 2.
    documents["sdo_server.xml"] = table_document(
        "SDO_Server", {server_row("20", "0x2100", "1", "2"), server_row("21", "0x2200", "0", "2"),
                       server_row("22", "0x2200", "255", "1"), server_row("23", "0x2100", "1", "4"),
                       server_row("24", "0x2300", "0", "1")});

    const std::vector<Finding> eds = of_kind(run(), FindingKind::Eds);

    EXPECT_EQ(wheres(eds),
              (std::vector<std::string>{"sdo_server.xml 2/0 nByte", "sdo_server.xml 3/0 SubIndex",
                                        "sdo_server.xml 4/0 nByte"}));
    ASSERT_EQ(eds.size(), 3u);
    // A disagreement about size needs both rows to be understood, so the later one is the place
    // and the earlier one is listed as related.
    EXPECT_EQ(eds[2].related, (std::vector<Place>{{"sdo_server.xml", 1, 0, "nByte"}}));
}

TEST(JsonEscaped, AlwaysValidJson_BytesOutsideUtf8AsReplacementCharacters) {
    struct Case {
        std::string text;
        std::string escaped;
    };
    const Case cases[] = {
        {"a\"b\\c\n\x01", "a\\\"b\\\\c\\n\\u0001"},
        {"Zürich \xE2\x82\xAC \xF0\x9F\x98\x80", "Zürich \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"Z\xFCrich", "Z\\ufffdrich"},                         // Latin-1
        {"\xC3", "\\ufffd"},                                   // cut short at the end
        {"\xC0\xAF", "\\ufffd\\ufffd"},                        // overlong "/"
        {"\xED\xA0\x80", "\\ufffd\\ufffd\\ufffd"},             // a surrogate
        {"\xF4\x90\x80\x80", "\\ufffd\\ufffd\\ufffd\\ufffd"},  // past U+10FFFF
        {"\xE2\x82x", "\\ufffd\\ufffdx"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(json_escaped(c.text), c.escaped) << c.text;
}

// The bit rates a master cannot take from the EDS or DCF file: 800 kbit/s,
// which the EDS declares unsupported, and 100 kbit/s, which has no key.
TEST_F(CheckFixture, BitRate_WarnedWhenTheFilesCannotSelectIt) {
    struct Case {
        const char* can_br;
        const char* starts;
    };
    // CAN_BR holds a code, not a rate: 7 selects 800 kbit/s and 3 selects 100 kbit/s. A null
    // `starts` marks the codes that must give no EDS finding.
    const Case cases[] = {
        {"7", "The bit rate is 800 kbit/s, which the EDS file declares unsupported"},
        {"3", "The bit rate is 100 kbit/s, for which EDS and DCF files have no key"},
        {"2", nullptr},
        {"6", nullptr},
        {"8", nullptr},
    };
    for (const Case& c : cases) {
        // Replaces the whole document, so the bit rate is the only parameter set in it. No reset
        // is needed between the cases, as nothing else is changed.
        documents["ParGen.xml"] =
            test_support::element_document("GeneralParameter", {{"CAN_BR", c.can_br}});

        const std::vector<Finding> eds = of_kind(run(), FindingKind::Eds);

        if (c.starts == nullptr) {
            EXPECT_TRUE(eds.empty()) << c.can_br;
            // Leaves before the checks below, which need exactly one finding and a text to compare
            // it with.
            continue;
        }
        ASSERT_EQ(eds.size(), 1u) << c.can_br;
        EXPECT_EQ(eds[0].severity, Severity::Warning);
        EXPECT_EQ(where(eds[0].place), "ParGen.xml 0/0 CAN_BR");
        EXPECT_TRUE(eds[0].text.starts_with(c.starts)) << eds[0].text;
    }
}

}  // namespace
}  // namespace plexor::check::testing
