#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "twin/can_frame.h"

namespace plexor::twin_io {

// One client's side of the socketcand text protocol, without the socket:
// bytes in, replies and frames out. Only what a raw-mode client needs is
// served: "< open BUS >", "< rawmode >", "< bcmmode >", "< send ... >",
// "< sendrtr ... >", "< echo >". Any other command is answered with
// "< error ... >" and the session goes on; a command longer than any valid one
// closes it, so that a client cannot make the server hold unbounded input.
class SocketcandSession {
  public:
    enum class Mode { NoBus, Bcm, Raw };

    struct Output {
        std::string reply;                    // text for the client, "" for none
        std::vector<twin::CanFrame> frames;   // frames the client put on the bus
        bool entered_raw = false;             // "< rawmode >" was accepted
        std::string close_reason;             // not empty: close the connection
    };

    // The longest command kept while waiting for its ">".
    static constexpr std::size_t kMaxCommand = 128;

    // What the server says first.
    static constexpr std::string_view kGreeting = "< hi >";

    Output feed(std::string_view bytes);
    Mode mode() const { return mode_; }
    // The bus name the client opened.
    const std::string& bus() const { return bus_; }

  private:
    void command(std::string_view text, Output& out);

    Mode mode_ = Mode::NoBus;
    std::string bus_;
    std::string pending_;  // from "<" on, while its ">" has not come
};

// "< frame 181 1718000000.123456 0102 >", or "< rtr 700 1718000000.123456 1 >"
// for a remote frame: the form socketcand sends in raw mode (data bytes
// written together, as the daemon and python-can's client expect).
std::string socketcand_frame_text(const twin::CanFrame& frame, std::int64_t unix_micros);

}  // namespace plexor::twin_io
