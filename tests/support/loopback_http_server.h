#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace plexor::test_support {

// A tiny HTTP server on 127.0.0.1, on a port of its own, for tests of an HTTP
// client: it takes one connection after another, keeps each request as it
// came, and answers every one with the bytes the test gave it. It listens on
// the loopback address only, so nothing a test sends leaves the machine.
class LoopbackHttpServer {
  public:
    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // "http://127.0.0.1:<port>".
    std::string origin() const;

    // The bytes of every later answer: status line, headers, blank line, body.
    void answer(std::string raw);
    // A complete HTTP/1.0 answer with `status` and `body`.
    static std::string response(int status, std::string_view body,
                                std::string_view extra_headers = {});

    // Held answers wait until release(); a server told never to answer keeps
    // each connection open, silent, until the client leaves.
    void hold();
    void release();
    void never_answer();

    // The requests received so far, each as it came up to its blank line.
    std::vector<std::string> requests() const;
    // True once a request has arrived and waits for its answer.
    bool waiting() const { return waiting_; }

  private:
    void serve();
    void serve_one(int connection);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_ = false;
    std::atomic<bool> waiting_ = false;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    std::string answer_;
    bool held_ = false;
    bool silent_ = false;
    std::vector<std::string> requests_;
    std::thread thread_;
};

}  // namespace plexor::test_support
