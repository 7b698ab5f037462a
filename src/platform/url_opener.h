#pragma once

#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "platform/process_launcher.h"

namespace plexor::platform {

// Opens a web address in the user's default browser.
class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    // False when no browser could be started.
    virtual bool open(const std::string& url) = 0;
};

// How long xdg-open is given to say that it found no browser. It hands the
// address on and ends at once, or fails at once; one that is still running
// then waits on a browser it started.
inline constexpr std::int64_t kBrowserAnswerMs = 2000;

// Hands the address to xdg-open as its one argument and waits for its answer
// for at most `answer_ms`: an exit status other than 0 (no browser, no
// handler for the address) means nothing was opened.
class DesktopUrlOpener final : public UrlOpener {
  public:
    DesktopUrlOpener(ProcessLauncher& launcher, Clock& clock,
                     std::int64_t answer_ms = kBrowserAnswerMs)
        : launcher_(launcher), clock_(clock), answer_ms_(answer_ms) {}
    bool open(const std::string& url) override;

  private:
    ProcessLauncher& launcher_;
    Clock& clock_;
    std::int64_t answer_ms_;
};

}  // namespace plexor::platform
