#pragma once

#include "editors/forms/frame_define_form.h"

namespace plexor::editors {

// Ties Modbus registers to the bytes of the emergency frames.
class TFEMCYDefine final : public FrameDefineForm {
  public:
    TFEMCYDefine(const workspace::Workspace& ws, QWidget* parent)
        : FrameDefineForm(FrameKind::Emergency, ws, parent) {}
    TFEMCYDefine(const workspace::Workspace& ws, MessageSink& messages, QWidget* parent)
        : FrameDefineForm(FrameKind::Emergency, ws, messages, parent) {}
};

}  // namespace plexor::editors
