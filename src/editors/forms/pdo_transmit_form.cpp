/*
 * Constructs the dialog through PlaceholderDialog, at 700 by 337 and with its own numbers.
 */
#include "editors/forms/pdo_transmit_form.h"

namespace plexor::editors {

TFPDOTransmit::TFPDOTransmit(const gui::FormContext& context)
    : PlaceholderDialog(context.ws, {11, 0, 1, 2, 3, "Btn_OK"}, QSize(700, 337), context.parent) {}

}  // namespace plexor::editors
