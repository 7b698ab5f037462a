#include "app/soft_options_form.h"

namespace plexor::app {

TFSoftOptions::TFSoftOptions(const gui::FormContext& context)
    : PlaceholderDialog(context.ws, {3, 0, 1, 12, 13, "Btn_OK"}, QSize(509, 373), context.parent) {}

}  // namespace plexor::app
