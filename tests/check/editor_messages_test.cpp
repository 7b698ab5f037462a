// For every document, the check reports every failing row, in row order, and
// its first error is the very message the document's form shows.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "check_fixture.h"
#include "common/message.h"
#include "editors/model/emcy_access_table.h"
#include "editors/model/frame_define.h"
#include "editors/model/node_guard_table.h"
#include "editors/model/par_gen_check.h"
#include "editors/model/pdo_receive_table.h"
#include "editors/model/pdo_transmit_table.h"
#include "editors/model/sdo_client_table.h"
#include "editors/model/sdo_server_table.h"
#include "editors/model/table_editor.h"
#include "workspace/workspace.h"

namespace plexor::check::testing {
namespace {

using test_support::table_document;

// What the form shows for the configuration in `ws`.
using FormMessage = std::function<std::string(const workspace::Workspace& ws)>;

// A table form: shown, then OK pressed.
FormMessage table_ok(const editors::TableDescription& (*description)()) {
    // The description is fetched and the editor built only when the returned function runs, by
    // which time the caller has prepared the workspace.
    return [description](const workspace::Workspace& ws) {
        editors::TableEditor editor(description(), ws);
        CollectingSink sink;
        editor.FormShow(sink);
        // OK has to refuse, since each document given to a form holds a failing row.
        EXPECT_FALSE(editor.Btn_OKClick(sink));
        // The last message is the one that counts, so anything already collected while the form
        // was being shown is passed over. The empty case is handled apart because back() on an
        // empty vector is undefined.
        return sink.messages.empty() ? std::string() : sink.messages.back().text;
    };
}

// The communication parameters: shown, then OK pressed.
std::string par_gen_ok(const workspace::Workspace& ws) {
    // The loaded record goes to the confirmation unchanged, as if OK were pressed with nothing
    // typed.
    const editors::ParGenLoad loaded =
        editors::load_par_gen(ws.Project_Files.File_ParGen, ws.Lang_Table);
    const std::optional<Message> refused =
        editors::confirm_par_gen(ws.Project_Files.File_ParGen, loaded.record, ws.Lang_Table);
    // An empty optional means the parameters were accepted. The empty string then differs from the
    // check's message and fails the test.
    return refused ? refused->text : std::string();
}

// A definition form saves without checking; the register's own check runs when
// it is chosen and Modify is pressed with it unchanged.
FormMessage definition_modify(editors::FrameKind kind, int frame, int reg) {
    // Captured by value, because the returned function outlives this call and references to the
    // parameters would dangle. Frame and register count from 0 while places count from 1: frame 0,
    // register 1 is emcyword.xml 1/2.
    return [=](const workspace::Workspace& ws) {
        editors::FrameDefine form(kind, ws.Lang_Table);
        // The order matters: a frame can be selected only once the definitions are loaded, and the
        // register is selected within that frame.
        form.load(editors::frame_define_paths(ws.Project_Files, kind));
        form.select_frame(frame);
        form.select_register(reg);
        const std::optional<Message> refused = form.Modify_Mod_Reg();
        return refused ? refused->text : std::string();
    };
}

// The form must lead to the same row as the first entry of `wheres`, because its message is
// compared with the first error only.
struct Case {
    const char* name;
    const char* file;
    std::string text;
    FormMessage form;
    std::vector<std::string> wheres;  // every editor error of the document, in order
};

// Only the register and the node vary, so a failing row fails for one of these two.
Attributes client_row(const char* address, const char* node) {
    return {{"conf", "81"},       {"IndexA", address}, {"SubindexA", "0"}, {"devIDB", node},
            {"IndexB", "0x2000"}, {"SubindexB", "1"},  {"nbyteB", "2"},    {"mnemonico", ""}};
}

// Address and index vary. The remaining fields hold values that pass.
Attributes server_row(const char* address, const char* index) {
    return {{"Address", address}, {"HiWord", "1"},   {"LoWord", "2"}, {"R_W", "ReadOnly"},
            {"Index", index},     {"SubIndex", "1"}, {"nByte", "2"},  {"Mnemonic", ""}};
}

// With a Dimension of 8, a row starting at 10 also takes in register 12, so a second row starting
// at 12 is refused at SMA. The COB-ID that both rows share is not reported.
Attributes transmit_row(const char* start) {
    return {{"COB-ID", "0x201"}, {"Dimension", "8"}, {"SMA", start},  {"OnChange", "N"},
            {"OnTimer", "N"},    {"Timer", "0"},     {"Mnemonic", ""}};
}

// Makes one row with a child element per register, so the row in a place is always 1 and the item
// is the register's position: the second of 30, 70000, 30 is 1/2.
std::string emergency_words(const std::vector<const char*>& registers) {
    std::vector<std::string> words;
    for (const char* reg : registers)
        words.push_back(
            test_support::empty_element("Dati", {{"Dati_Word", reg}, {"Dati_Byte", "18"}}));
    return test_support::configuration_document(
        "EMCY_Word", {test_support::element_with_children("EMCY_ROW", words)});
}

// A register used twice is reported at the later row, and registers are compared as numbers. In
// the client table 0xA in row 4 repeats the 10 of row 1, and in the receive definitions 0x28
// repeats 40. Those two receive rows share nrpdo 1, so the form sees them as registers 0 and 1 of
// one frame while the check counts them as rows 1 and 2.
std::vector<Case> cases() {
    using editors::FrameKind;
    // Several values lie just outside a limit: 0x1FFF for an own object's index, 0x10000 for a
    // 16-bit error code, 256 for a factor that fits one byte. 70000 is above 65535, the highest
    // register address.
    return {
        {"communication parameters",
         "ParGen.xml",
         test_support::element_document("GeneralParameter", {{"CAN_ID", "0"}, {"ETH_Port", "x"}}),
         par_gen_ok,
         {"ParGen.xml 0/0 CAN_ID"}},
        {"SDO client",
         "sdo.xml",
         table_document("sdo", {client_row("10", "2"), client_row("70000", "2"),
                                client_row("11", "0"), client_row("0xA", "2")}),
         table_ok(editors::sdo_client_table),
         {"sdo.xml 2/0 IndexA", "sdo.xml 3/0 devIDB", "sdo.xml 4/0 IndexA"}},
        {"SDO server",
         "sdo_server.xml",
         table_document("SDO_Server", {server_row("20", "0x2100"), server_row("20", "0x2100"),
                                       server_row("21", "0x1FFF")}),
         table_ok(editors::sdo_server_table),
         {"sdo_server.xml 2/0 Address", "sdo_server.xml 3/0 Index"}},
        {"emergency access",
         "emcydef.xml",
         table_document("EMCY", {{{"ID_EMCY", "5"},
                                  {"EMCY_Error_Code", "0x10000"},
                                  {"Error_Register", "1"},
                                  {"Mnemonic", ""}}}),
         table_ok(editors::emcy_access_table),
         {"emcydef.xml 1/0 EMCY_Error_Code"}},
        {"emergency definitions",
         "emcyword.xml",
         emergency_words({"30", "70000", "30"}),
         definition_modify(FrameKind::Emergency, 0, 1),
         {"emcyword.xml 1/2 Dati_Word", "emcyword.xml 1/3 Dati_Word"}},
        {"receive PDO access",
         "rpdodef.xml",
         table_document("rpdodef", {{{"cobid", "0x180"},
                                     {"id_dev_orig", "1"},
                                     {"dimension", "4"},
                                     {"posind", "0"},
                                     {"n_tpdo", "0"},
                                     {"TimeOut", "0"},
                                     {"Mnemonic", ""}}}),
         table_ok(editors::pdo_receive_table),
         {"rpdodef.xml 1/0 cobid"}},
        {"receive PDO definitions",
         "sdopdo.xml",
         table_document(
             "sdopdo", {{{"index", "40"}, {"subindex", "0"}, {"nrpdo", "1"}, {"poscomp", "18"}},
                        {{"index", "0x28"}, {"subindex", "0"}, {"nrpdo", "1"}, {"poscomp", "18"}}}),
         definition_modify(FrameKind::ReceivePdo, 0, 1),
         {"sdopdo.xml 2/0 index"}},
        {"transmit PDO access",
         "Transmit_Pdo.xml",
         table_document("Trasmit_PDO", {transmit_row("10"), transmit_row("12")}),
         table_ok(editors::pdo_transmit_table),
         {"Transmit_Pdo.xml 2/0 SMA"}},
        {"transmit PDO definitions",
         "Transmit_PDO_Define.xml",
         table_document(
             "Transmit_PDO_Define",
             {{{"Index", "-1"}, {"NrPdo", "1"}, {"PosComp", "18"}, {"Send_on_Write", "0"}}}),
         definition_modify(FrameKind::TransmitPdo, 0, 0),
         {"Transmit_PDO_Define.xml 1/0 Index"}},
        {"node guarding",
         "NodeGuard.xml",
         table_document(
             "Node_Guarding",
             {{{"NodeID", "5"}, {"GuardTime", "0"}, {"LifeTimeFactor", "4"}, {"Mnemonic", ""}},
              {{"NodeID", "6"}, {"GuardTime", "10"}, {"LifeTimeFactor", "256"}, {"Mnemonic", ""}}}),
         table_ok(editors::node_guard_table),
         {"NodeGuard.xml 1/0 GuardTime", "NodeGuard.xml 2/0 LifeTimeFactor"}},
    };
}

TEST_F(CheckFixture, EditorErrors_EveryFailingRowAndTheFirstIsTheFormsMessage) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // Each case breaks a different document, so without this reset the broken ones would pile
        // up from case to case.
        documents = clean_documents();
        documents[c.file] = c.text;

        const CheckReport report = run();

        std::vector<Finding> errors;
        for (const Finding& finding : of_kind(report, FindingKind::Editor)) {
            // Editor errors of other documents are left out, so the expected list speaks only of
            // the document under test.
            if (finding.place.document == c.file)
                errors.push_back(finding);
        }
        std::vector<std::string> found;
        for (const Finding& error : errors)
            found.push_back(where(error.place));
        EXPECT_EQ(found, c.wheres);
        // Needed before front() is used. A failure here ends the whole test, including the cases
        // still to come.
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.front().severity, Severity::Error);

        // The form reads the same project directory that the check has just read, through a
        // workspace of its own.
        workspace::Workspace ws;
        // Set_Files gets nothing but the workspace, so the directory has to be in it first.
        ws.Project_Dir = project;
        workspace::Set_Files(ws);
        // Both sides must speak the same language, because the next comparison is on the full text
        // and not on a message number.
        language::Load_Default_Language(ws.Lang_Table);
        EXPECT_EQ(errors.front().text, c.form(ws));
    }
}

}  // namespace
}  // namespace plexor::check::testing
