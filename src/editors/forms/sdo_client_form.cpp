#include "editors/forms/sdo_client_form.h"

namespace plexor::editors {

TFSDOClient::TFSDOClient(const gui::FormContext& context)
    : PlaceholderDialog(context.ws, {5, 0, 1, 2, 3, "Btn_OK"}, QSize(800, 337), context.parent) {}

}  // namespace plexor::editors
