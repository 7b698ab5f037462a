/*
 * Builds the node guarding form as a placeholder dialog of fixed initial size.
 */
#include "editors/forms/node_guard_form.h"

namespace plexor::editors {

TFNodeGuard::TFNodeGuard(const gui::FormContext& context)
    : PlaceholderDialog(context.ws, {13, 0, 1, 2, 3, "Btn_OK"}, QSize(700, 337), context.parent) {}

}  // namespace plexor::editors
