#pragma once

#include <QObject>
#include <functional>
#include <thread>

#include "platform/http_client.h"

namespace plexor::app {

// Runs the version check on a worker thread, so that a slow or silent server
// never freezes the windows, and hands its answer back to the thread of the
// user interface. One check at a time.
class BackgroundVersionCheck final : public QObject {
  public:
    // Without a client every check finds no newer version.
    explicit BackgroundVersionCheck(platform::HttpClient* client, QObject* parent = nullptr);
    // Ends a running check early and waits for its thread.
    ~BackgroundVersionCheck() override;

    // Starts a check; `done` later runs on this object's thread with whether
    // a newer version exists. While a check runs, starts nothing and
    // returns false.
    bool start(std::function<void(bool newer)> done);
    bool running() const { return running_; }

  private:
    platform::HttpClient* client_;
    bool running_ = false;
    std::jthread worker_;
};

}  // namespace plexor::app
