/*
 * Passes the context's ws and parent, with a size of 800 by 337, to the base.
 */
#include "editors/forms/sdo_server_form.h"

namespace plexor::editors {

TFSDOServer::TFSDOServer(const gui::FormContext& context)
    : PlaceholderDialog(context.ws, {6, 0, 1, 2, 3, "Btn_OK"}, QSize(800, 337), context.parent) {}

}  // namespace plexor::editors
