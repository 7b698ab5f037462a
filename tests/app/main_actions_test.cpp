/*
 * Checks the decisions behind the main window without opening one: the action a button leads to
 * with and without a project, the message for a project that is not valid, and the update dialog
 * that goes with a device type. The dispatch test walks the table kCases, while the other two
 * tests call their function directly with values of their own. The tests share no changing state,
 * so they can run in any order.
 */
#include "app/main_actions.h"

#include <gtest/gtest.h>

namespace plexor::app {
namespace {

// with_project is the action expected from dispatch(button, true). works_without_project decides
// whether dispatch(button, false) must give that same action or ProjectNotValid.
struct DispatchCase {
    MainButton button;
    std::string_view name;
    MainAction with_project;
    bool works_without_project;
};

// Every button of the main window: its name and where it leads (which form
// the main window's list gives for a ShowForm button is the form tests' part).
constexpr DispatchCase kCases[] = {
    {MainButton::New, "Btn_New", MainAction::ShowForm, true},
    {MainButton::Open, "Btn_Open", MainAction::ShowForm, true},
    {MainButton::Close, "Btn_Close", MainAction::CloseWindow, true},
    {MainButton::Info, "Btn_Info", MainAction::ShowForm, true},
    {MainButton::Opz, "Btn_Opz", MainAction::ShowForm, true},
    {MainButton::Prm_Gen, "Btn_Prm_Gen", MainAction::ShowForm, false},
    {MainButton::SDO_Client, "Btn_SDO_Client", MainAction::ShowForm, false},
    {MainButton::SDO_Server, "Btn_SDO_Server", MainAction::ShowForm, false},
    {MainButton::EMCY_Rec, "Btn_EMCY_Rec", MainAction::ShowForm, false},
    {MainButton::EMCY_Def, "Btn_EMCY_Def", MainAction::ShowForm, false},
    {MainButton::PDO_Rec, "Btn_PDO_Rec", MainAction::ShowForm, false},
    {MainButton::PDO_Rec_Def, "Btn_PDO_Rec_Def", MainAction::ShowForm, false},
    {MainButton::PDO_Tra, "Btn_PDO_Tra", MainAction::ShowForm, false},
    {MainButton::PDO_Tra_Def, "Btn_PDO_Tra_Def", MainAction::ShowForm, false},
    {MainButton::NodeGuard, "Btn_NodeGuard", MainAction::ShowForm, false},
    {MainButton::EDS_File, "Btn_EDS_File", MainAction::BuildEdsFile, false},
    {MainButton::CreateBin, "Btn_CreateBin", MainAction::UpdateDevice, false},
    {MainButton::DCF_File, "Btn_DCF_File", MainAction::BuildDcfFile, false},
    {MainButton::Check_Config, "Btn_Check_Config", MainAction::ShowForm, false},
    {MainButton::Nodes, "Btn_Nodes", MainAction::ShowForm, false},
    {MainButton::Live, "Btn_Live", MainAction::ShowForm, false},
};

TEST(Dispatch, EveryButton_LeadsToItsActionAndGuardsTheSteps) {
    for (const DispatchCase& c : kCases) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(button_name(c.button), c.name);
        EXPECT_EQ(dispatch(c.button, true), c.with_project);
        // Btn_New must give ShowForm both times; Btn_Live gives ShowForm with a project and
        // ProjectNotValid without one.
        EXPECT_EQ(dispatch(c.button, false),
                  c.works_without_project ? c.with_project : MainAction::ProjectNotValid);
    }
}

TEST(ProjectNotValid, Message_IsErrorOfSlot18InTheCurrentLanguage) {
    language::LangTable table;
    language::Load_Default_Language(table);
    // Replaced after the defaults are loaded, so a message with a fixed text instead of the
    // table's would fail the comparison below.
    table.replace(18, "Errore! Progetto non valido");

    const Message message = project_not_valid(table);

    EXPECT_EQ(message, error_message(18, "Errore! Progetto non valido"));
}

TEST(UpdateDialogFor, DeviceType_OnlyOneIsEthernet) {
    EXPECT_EQ(update_dialog_for(1), UpdateDialog::Ethernet);
    // 257 has 1 as its low byte, so a type cut down to eight bits would wrongly pass for Ethernet.
    for (const std::int32_t type : {0, 2, -1, 257}) {
        EXPECT_EQ(update_dialog_for(type), UpdateDialog::Serial) << type;
    }
}

}  // namespace
}  // namespace plexor::app
