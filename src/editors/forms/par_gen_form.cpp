#include "editors/forms/par_gen_form.h"

namespace plexor::editors {

TFParGen::TFParGen(const gui::FormContext& context)
    : PlaceholderDialog(context.ws, {4, 0, 1, 2, 3, "Btn_OK"}, QSize(312, 440), context.parent) {}

}  // namespace plexor::editors
