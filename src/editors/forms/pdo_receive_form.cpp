/*
 * Builds the dialog by passing fixed numbers, a button name and its size to PlaceholderDialog.
 */
#include "editors/forms/pdo_receive_form.h"

namespace plexor::editors {

TFPDOReceive::TFPDOReceive(const gui::FormContext& context)
    : PlaceholderDialog(context.ws, {9, 0, 1, 2, 3, "Btn_OK"}, QSize(700, 337), context.parent) {}

}  // namespace plexor::editors
