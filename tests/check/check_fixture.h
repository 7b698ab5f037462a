/*
 * Gives the configuration check tests a folder of XML documents on disk and short ways to run the
 * check and read its report. A test starts from a set of documents held in memory as file name and
 * text, replaces the ones it is about, and calls run(), which writes the set out and checks the
 * folder. The report is then narrowed to one kind of finding, and places are compared as single
 * strings. Changes to the documents or the language table count only if they are made before
 * run().
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "check/configuration_check.h"
#include "check/findings.h"
#include "language/lang_table.h"
#include "support/configuration_document.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace plexor::check::testing {

namespace fs = std::filesystem;
using test_support::Attributes;

// A small configuration that uses every document and passes every check:
// device type 0, the state and node guarding registers set (1, 2, 3), an SDO
// client row on register 10, an SDO server row on 20, one emergency word on
// 30, one receive PDO register on 40 and a transmit PDO on 50 and 51 (the
// older device has no transmit map). A test replaces the documents it is
// about.
inline std::map<std::string, std::string> clean_documents() {
    using test_support::table_document;
    // The documents lean on each other, so a change to one value can bring findings elsewhere. The
    // register in sdopdo.xml points with nrpdo 1 at the first row of rpdodef.xml, and its poscomp
    // 18 is 0x12: byte 1 in the high half, byte 2 in the low half, both within the dimension of 4.
    // Registers must also stay distinct between documents; the transmit PDO takes 50 and 51
    // because its 4 bytes fill two registers.
    return {
        {"ParGen.xml", test_support::element_document("GeneralParameter", {{"Device_Type", "0"},
                                                                           {"CAN_MB_Start", "1"},
                                                                           {"CAN_ADD_MB", "1"},
                                                                           {"CAN_Enable_NG", "1"},
                                                                           {"CAN_NG_W1", "2"},
                                                                           {"CAN_NG_W2", "3"}})},
        {"sdo.xml", table_document("sdo", {{{"conf", "81"},
                                            {"IndexA", "10"},
                                            {"SubindexA", "0"},
                                            {"devIDB", "2"},
                                            {"IndexB", "0x2000"},
                                            {"SubindexB", "1"},
                                            {"nbyteB", "2"},
                                            {"mnemonico", "Speed"}}})},
        {"sdo_server.xml", table_document("SDO_Server", {{{"Address", "20"},
                                                          {"HiWord", "1"},
                                                          {"LoWord", "2"},
                                                          {"R_W", "ReadWrite"},
                                                          {"Index", "0x2100"},
                                                          {"SubIndex", "1"},
                                                          {"nByte", "2"},
                                                          {"Mnemonic", "Setpoint"}}})},
        {"NodeGuard.xml", table_document("Node_Guarding", {{{"NodeID", "5"},
                                                            {"GuardTime", "1000"},
                                                            {"LifeTimeFactor", "4"},
                                                            {"Mnemonic", ""}}})},
        {"emcydef.xml", table_document("EMCY", {{{"ID_EMCY", "5"},
                                                 {"EMCY_Error_Code", "0x1000"},
                                                 {"Error_Register", "1"},
                                                 {"Mnemonic", "Drive fault"}}})},
        {"emcyword.xml",
         test_support::configuration_document(
             "EMCY_Word",
             {test_support::element_with_children(
                 "EMCY_ROW", {test_support::empty_element(
                                 "Dati", {{"Dati_Word", "30"}, {"Dati_Byte", "18"}})})})},
        {"rpdodef.xml", table_document("rpdodef", {{{"cobid", "0x181"},
                                                    {"id_dev_orig", "1"},
                                                    {"dimension", "4"},
                                                    {"posind", "0"},
                                                    {"n_tpdo", "0"},
                                                    {"TimeOut", "0"},
                                                    {"Mnemonic", "Inputs"}}})},
        {"sdopdo.xml",
         table_document("sdopdo",
                        {{{"index", "40"}, {"subindex", "0"}, {"nrpdo", "1"}, {"poscomp", "18"}}})},
        {"Transmit_Pdo.xml", table_document("Trasmit_PDO", {{{"COB-ID", "0x201"},
                                                             {"Dimension", "4"},
                                                             {"SMA", "50"},
                                                             {"OnChange", "N"},
                                                             {"OnTimer", "N"},
                                                             {"Timer", "0"},
                                                             {"Mnemonic", "Outputs"}}})},
    };
}

// The transmit map of the newer device (device type 1): register 60.
inline std::string transmit_map_document() {
    // Register 60 is free in the clean documents, so adding this map causes no register conflict.
    // PosComp 18 is 0x12, bytes 1 and 2 of transmit PDO 1.
    return test_support::table_document(
        "Transmit_PDO_Define",
        {{{"Index", "60"}, {"NrPdo", "1"}, {"PosComp", "18"}, {"Send_on_Write", "0"}}});
}

// A configuration folder of its own, filled from `documents` by write_all().
class CheckFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // Makes the project folder as well, since missing parents are created on the way to `bin`.
        fs::create_directories(project / "bin");
        language::Load_Default_Language(texts);
    }

    // Writes what the map holds and removes nothing, so a document dropped from the map between
    // two runs in one test is still in the folder for the second.
    void write_all() const {
        for (const auto& [file, text] : documents)
            test_support::write_file(project / file, text);
    }

    // Can be called again within a test: each call writes the current documents before checking,
    // so edits made since the last call are seen.
    CheckReport run() {
        write_all();
        return Check_Configuration(project, texts);
    }

    // Keeps the order of the report, which lets tests compare whole lists. Filtering also means a
    // document changed for one kind of finding may cause others without failing the test.
    static std::vector<Finding> of_kind(const CheckReport& report, FindingKind kind) {
        std::vector<Finding> found;
        std::copy_if(report.findings.begin(), report.findings.end(), std::back_inserter(found),
                     [kind](const Finding& finding) { return finding.kind == kind; });
        return found;
    }

    test_support::TempFolder folder;
    // Built from `folder`, so it must stay declared after it: members are initialised in the order
    // of declaration.
    fs::path project = folder / "Plant";
    language::LangTable texts;
    // A fresh copy for each test, as the framework builds a new fixture every time. Tests that
    // loop over cases have to reset it themselves.
    std::map<std::string, std::string> documents = clean_documents();
};

// "sdo.xml row 3 IndexA", for comparing places in one line.
inline std::string where(const Place& place) {
    // Row 1, item 0, field IndexA of sdo.xml gives "sdo.xml 1/0 IndexA". An empty field leaves a
    // space at the end, so an expected string for a whole document must have it too: "rpdodef.xml
    // 0/0 ".
    return place.document + " " + std::to_string(place.row) + "/" + std::to_string(place.item) +
           " " + place.field;
}

}  // namespace plexor::check::testing
