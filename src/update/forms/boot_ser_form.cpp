#include "update/forms/boot_ser_form.h"

namespace plexor::update {

TFBootSer::TFBootSer(const gui::FormContext& context)
    : PlaceholderDialog(context.ws, {15, 0, 1, 14, 13, "Btn_Next"}, QSize(350, 233),
                        context.parent) {}

}  // namespace plexor::update
