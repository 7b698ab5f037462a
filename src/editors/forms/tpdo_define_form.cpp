/*
 * Constructs the dialog from fixed settings and a 629 by 496 size.
 */
#include "editors/forms/tpdo_define_form.h"

namespace plexor::editors {

TFTPDODefine::TFTPDODefine(const gui::FormContext& context)
    : PlaceholderDialog(context.ws, {12, 0, 1, 20, 21, "Btn_OK"}, QSize(629, 496), context.parent) {
}

}  // namespace plexor::editors
