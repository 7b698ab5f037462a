/*
 * Decides what a click on a main-window button leads to, without opening anything itself. One
 * constant table holds the name, the action and the need for a project of each button, and the
 * lookups read their row by the button's enum value. The choice of update dialog is separate and
 * depends on the device type alone.
 */
#include "app/main_actions.h"

#include <array>

#include "documents/device_type.h"

namespace plexor::app {

namespace {

struct ButtonRow {
    MainButton button;
    std::string_view name;
    MainAction action;
    bool needs_project;
};

// Rows must stand in the order of MainButton, because row_of uses the enum value as the index: Opz
// is 4 and finds the fifth row. A new button needs its enumerator, its row at the same place and a
// higher kMainButtonCount.
constexpr std::array<ButtonRow, kMainButtonCount> kButtons{{
    {MainButton::New, "Btn_New", MainAction::ShowForm, false},
    {MainButton::Open, "Btn_Open", MainAction::ShowForm, false},
    {MainButton::Close, "Btn_Close", MainAction::CloseWindow, false},
    {MainButton::Info, "Btn_Info", MainAction::ShowForm, false},
    {MainButton::Opz, "Btn_Opz", MainAction::ShowForm, false},
    {MainButton::Prm_Gen, "Btn_Prm_Gen", MainAction::ShowForm, true},
    {MainButton::SDO_Client, "Btn_SDO_Client", MainAction::ShowForm, true},
    {MainButton::SDO_Server, "Btn_SDO_Server", MainAction::ShowForm, true},
    {MainButton::EMCY_Rec, "Btn_EMCY_Rec", MainAction::ShowForm, true},
    {MainButton::EMCY_Def, "Btn_EMCY_Def", MainAction::ShowForm, true},
    {MainButton::PDO_Rec, "Btn_PDO_Rec", MainAction::ShowForm, true},
    {MainButton::PDO_Rec_Def, "Btn_PDO_Rec_Def", MainAction::ShowForm, true},
    {MainButton::PDO_Tra, "Btn_PDO_Tra", MainAction::ShowForm, true},
    {MainButton::PDO_Tra_Def, "Btn_PDO_Tra_Def", MainAction::ShowForm, true},
    {MainButton::NodeGuard, "Btn_NodeGuard", MainAction::ShowForm, true},
    {MainButton::EDS_File, "Btn_EDS_File", MainAction::BuildEdsFile, true},
    {MainButton::CreateBin, "Btn_CreateBin", MainAction::UpdateDevice, true},
    {MainButton::DCF_File, "Btn_DCF_File", MainAction::BuildDcfFile, true},
    {MainButton::Check_Config, "Btn_Check_Config", MainAction::ShowForm, true},
    {MainButton::Nodes, "Btn_Nodes", MainAction::ShowForm, true},
    {MainButton::Live, "Btn_Live", MainAction::ShowForm, true},
}};

// There is no range check, so the value must be one of the enumerators.
const ButtonRow& row_of(MainButton button) {
    return kButtons[static_cast<std::size_t>(button)];
}

// Serves both as the slot carried by the message and as the place of its text in the language
// table.
constexpr int kProjectNotValidSlot = 18;

}  // namespace

std::string_view button_name(MainButton button) {
    return row_of(button).name;
}

bool needs_project(MainButton button) {
    return row_of(button).needs_project;
}

MainAction dispatch(MainButton button, bool has_project) {
    const ButtonRow& row = row_of(button);
    // The missing project outranks the row's action: CreateBin gives UpdateDevice with a project
    // and ProjectNotValid without one.
    if (row.needs_project && !has_project) {
        return MainAction::ProjectNotValid;
    }
    return row.action;
}

Message project_not_valid(const language::LangTable& table) {
    return error_message(kProjectNotValidSlot, table.text(kProjectNotValidSlot));
}

UpdateDialog update_dialog_for(std::int32_t device_type) {
    // Only DipSwitch leads to the Ethernet dialog; any other result of device_type_of falls to the
    // serial one.
    return device_type_of(device_type) == DeviceType::DipSwitch ? UpdateDialog::Ethernet
                                                                : UpdateDialog::Serial;
}

}  // namespace plexor::app
