#pragma once

#include <string>

#include "workspace/workspace.h"

namespace plexor::options {

// The four check boxes of the options dialog.
struct OptionChecks {
    bool CB_En_Con = false;
    bool CB_Update = false;
    bool CB_Soft_Set_Jump_Table = false;
    bool CB_DoubleClick_Auto_Size = false;
    friend bool operator==(const OptionChecks&, const OptionChecks&) = default;
};

// The check boxes as the settings have them, at every showing.
OptionChecks checks_from(const workspace::SoftwareSettings& settings);

// Which controls of the connection page take input.
struct ConnectionEnabling {
    bool CB_Update = false;
    bool Btn_Check_Update = false;
};

// Update_CheckBox: the update check box only with the internet allowed; the
// check button only with both ticked and no check already running. A
// disabled box keeps its tick.
ConnectionEnabling Update_CheckBox(const OptionChecks& checks, bool check_running);

// OK: the language chosen in the dialog and the four ticks as they stand
// (the update tick also while its box is disabled) become the settings.
void store_options(workspace::SoftwareSettings& settings, const std::string& language_in_use,
                   const OptionChecks& checks);

}  // namespace plexor::options
