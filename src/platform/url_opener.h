#pragma once

#include <string>

#include "platform/process_launcher.h"

namespace plexor::platform {

// Opens a web address in the user's default browser.
class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    // False when the desktop could not be asked.
    virtual bool open(const std::string& url) = 0;
};

// Hands the address to xdg-open as its one argument and does not wait for it.
class DesktopUrlOpener final : public UrlOpener {
  public:
    explicit DesktopUrlOpener(ProcessLauncher& launcher) : launcher_(launcher) {}
    bool open(const std::string& url) override;

  private:
    ProcessLauncher& launcher_;
};

}  // namespace plexor::platform
