/*
 * Sets the dialog up through PlaceholderDialog, 629 by 496, parented to the context's parent.
 */
#include "editors/forms/rpdo_define_form.h"

namespace plexor::editors {

TFRPDODefine::TFRPDODefine(const gui::FormContext& context)
    : PlaceholderDialog(context.ws, {10, 0, 1, 17, 18, "Btn_OK"}, QSize(629, 496), context.parent) {
}

}  // namespace plexor::editors
