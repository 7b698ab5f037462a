#include "update/forms/boot_tcp_form.h"

namespace plexor::update {

TFBootTCP::TFBootTCP(const gui::FormContext& context)
    : PlaceholderDialog(context.ws, {14, 0, 0, 5, 4, "Btn_Next"}, QSize(350, 233), context.parent) {
}

}  // namespace plexor::update
