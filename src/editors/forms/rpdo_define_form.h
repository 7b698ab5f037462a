#pragma once

#include "editors/forms/frame_define_form.h"

namespace plexor::editors {

// Ties Modbus registers to the bytes of the receive PDO frames.
class TFRPDODefine final : public FrameDefineForm {
  public:
    TFRPDODefine(const workspace::Workspace& ws, QWidget* parent)
        : FrameDefineForm(FrameKind::ReceivePdo, ws, parent) {}
    TFRPDODefine(const workspace::Workspace& ws, MessageSink& messages, QWidget* parent)
        : FrameDefineForm(FrameKind::ReceivePdo, ws, messages, parent) {}
};

}  // namespace plexor::editors
