#pragma once

#include "common/message.h"

namespace plexor::gui {

// Shows messages as message boxes over the window the user works in: an
// error box with OK, a question with Yes and No, a plain box with OK.
class QtMessageSink final : public MessageSink {
  public:
    void show(const Message& message) override;
    bool ask(const Message& question) override;
};

}  // namespace plexor::gui
