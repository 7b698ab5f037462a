#pragma once

#include "editors/forms/frame_define_form.h"

namespace plexor::editors {

// Ties Modbus registers to the bytes of the emergency frames.
class TFEMCYDefine final : public FrameDefineForm {
  public:
    explicit TFEMCYDefine(const gui::FormContext& context)
        : FrameDefineForm(FrameKind::Emergency, context) {}
};

}  // namespace plexor::editors
