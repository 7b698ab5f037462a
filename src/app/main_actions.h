#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/message.h"
#include "language/lang_table.h"

namespace plexor::app {

// The buttons of the main window, in the order the dispatch tests them.
enum class MainButton {
    New,
    Open,
    Close,
    Info,
    Opz,
    Prm_Gen,
    SDO_Client,
    SDO_Server,
    EMCY_Rec,
    EMCY_Def,
    PDO_Rec,
    PDO_Rec_Def,
    PDO_Tra,
    PDO_Tra_Def,
    NodeGuard,
    EDS_File,
    CreateBin,
    DCF_File,
    Check_Config,
    Nodes,
    Live,
};

inline constexpr int kMainButtonCount = 21;

// What a click on a main-window button leads to.
enum class MainAction {
    ShowForm,  // the form that the main window's list gives for the button
    CloseWindow,
    BuildEdsFile,
    BuildDcfFile,
    UpdateDevice,     // device images first, then one of the two update dialogs
    ProjectNotValid,  // a step that needs a configuration, pressed without one
};

// The control name of a button ("Btn_New", ...).
std::string_view button_name(MainButton button);

// True for the steps that work on the open configuration.
bool needs_project(MainButton button);

// Btn_Click: Step 1, Information, Options and Close always work; every other
// step needs an active configuration.
MainAction dispatch(MainButton button, bool has_project);

// The message of a step pressed without a configuration.
Message project_not_valid(const language::LangTable& table);

// Which update dialog Update Device opens for a device type.
enum class UpdateDialog { Serial, Ethernet };
UpdateDialog update_dialog_for(std::int32_t device_type);

}  // namespace plexor::app
