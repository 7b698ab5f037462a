#include "app/version_check_runner.h"

#include <utility>

#include "options/version_check.h"

namespace plexor::app {

BackgroundVersionCheck::BackgroundVersionCheck(platform::HttpClient* client, QObject* parent)
    : QObject(parent), client_(client) {}

BackgroundVersionCheck::~BackgroundVersionCheck() {
    // The answer the worker may still post is dropped with this object.
    worker_.request_stop();
    if (worker_.joinable())
        worker_.join();
}

bool BackgroundVersionCheck::start(std::function<void(bool newer)> done) {
    if (running_)
        return false;
    running_ = true;
    // The previous worker has posted its answer and is ending; assigning
    // joins it.
    worker_ = std::jthread([this, done = std::move(done)](std::stop_token stop) mutable {
        const bool newer = client_ != nullptr && options::Check_Version(*client_, stop);
        if (stop.stop_requested())
            return;
        QMetaObject::invokeMethod(
            this,
            [this, newer, done = std::move(done)] {
                running_ = false;
                done(newer);
            },
            Qt::QueuedConnection);
    });
    return true;
}

}  // namespace plexor::app
