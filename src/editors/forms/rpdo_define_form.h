#pragma once

#include "editors/forms/frame_define_form.h"

namespace plexor::editors {

// Ties Modbus registers to the bytes of the receive PDO frames.
class TFRPDODefine final : public FrameDefineForm {
  public:
    explicit TFRPDODefine(const gui::FormContext& context)
        : FrameDefineForm(FrameKind::ReceivePdo, context) {}
};

}  // namespace plexor::editors
