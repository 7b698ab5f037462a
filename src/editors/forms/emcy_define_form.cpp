/*
 * Sets up the dialog wholly through PlaceholderDialog's constructor, at 629 by 496.
 */
#include "editors/forms/emcy_define_form.h"

namespace plexor::editors {

TFEMCYDefine::TFEMCYDefine(const gui::FormContext& context)
    : PlaceholderDialog(context.ws, {8, 0, 1, 17, 18, "Btn_OK"}, QSize(629, 496), context.parent) {}

}  // namespace plexor::editors
