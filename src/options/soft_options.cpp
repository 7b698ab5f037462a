/*
 * Carries the options between the settings and the dialog's check boxes, and derives from the
 * ticks which controls take input.
 */
#include "options/soft_options.h"

namespace plexor::options {

OptionChecks checks_from(const workspace::SoftwareSettings& settings) {
    // Filled by position, so the order here must follow the fields of OptionChecks.
    return OptionChecks{settings.enable_internet, settings.enable_update,
                        settings.enable_jump_field_tables, settings.Double_Click_Auto_Size};
}

ConnectionEnabling Update_CheckBox(const OptionChecks& checks, bool check_running) {
    ConnectionEnabling enabling;
    enabling.CB_Update = checks.CB_En_Con;
    // Builds on the enabling just set: an update tick left in a disabled box does not enable the
    // button.
    enabling.Btn_Check_Update = enabling.CB_Update && checks.CB_Update && !check_running;
    return enabling;
}

void store_options(workspace::SoftwareSettings& settings, const std::string& language_in_use,
                   const OptionChecks& checks) {
    settings.language = language_in_use;
    settings.enable_internet = checks.CB_En_Con;
    settings.enable_update = checks.CB_Update;
    settings.enable_jump_field_tables = checks.CB_Soft_Set_Jump_Table;
    settings.Double_Click_Auto_Size = checks.CB_DoubleClick_Auto_Size;
}

}  // namespace plexor::options
