/*
 * Sets up the dialog wholly through PlaceholderDialog's constructor, at 700 by 337.
 */
#include "editors/forms/emcy_access_form.h"

namespace plexor::editors {

TFEMCYAccess::TFEMCYAccess(const gui::FormContext& context)
    : PlaceholderDialog(context.ws, {7, 0, 1, 2, 3, "Btn_OK"}, QSize(700, 337), context.parent) {}

}  // namespace plexor::editors
