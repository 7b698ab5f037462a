#pragma once

#include "editors/forms/frame_define_form.h"

namespace plexor::editors {

// Ties Modbus registers to the bytes of the transmit PDO frames.
class TFTPDODefine final : public FrameDefineForm {
  public:
    TFTPDODefine(const workspace::Workspace& ws, QWidget* parent)
        : FrameDefineForm(FrameKind::TransmitPdo, ws, parent) {}
    TFTPDODefine(const workspace::Workspace& ws, MessageSink& messages, QWidget* parent)
        : FrameDefineForm(FrameKind::TransmitPdo, ws, messages, parent) {}
};

}  // namespace plexor::editors
