#pragma once

#include "editors/forms/frame_define_form.h"

namespace plexor::editors {

// Ties Modbus registers to the bytes of the transmit PDO frames.
class TFTPDODefine final : public FrameDefineForm {
  public:
    explicit TFTPDODefine(const gui::FormContext& context)
        : FrameDefineForm(FrameKind::TransmitPdo, context) {}
};

}  // namespace plexor::editors
