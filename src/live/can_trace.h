#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plexor::live {

// A frame as a socketcand client sees it in raw mode.
struct TracedFrame {
    std::uint32_t id = 0;
    bool remote = false;
    std::uint8_t length = 0;  // 0..8
    std::array<std::uint8_t, 8> data = {};
    std::string time;  // "1718000000.123456", as the server sent it
};

// The client's side of the socketcand text protocol up to raw mode, without
// the socket: it answers the greeting by opening the bus, asks for raw
// mode, and from then on hands out the frames it is sent.
class SocketcandClient {
  public:
    explicit SocketcandClient(std::string bus = "can0") : bus_(std::move(bus)) {}

    struct Output {
        std::string send;  // text for the server, "" for none
        std::vector<TracedFrame> frames;
        std::string error;  // the server's "< error ... >", or a command too long
    };
    Output feed(std::string_view bytes);
    bool raw() const { return state_ == State::Raw; }

  private:
    enum class State { Greeting, Opening, AskingRaw, Raw };
    void command(std::string_view text, Output& out);

    std::string bus_;
    State state_ = State::Greeting;
    std::string pending_;
};

// What a CANopen frame is, from its identifier and bytes alone.
enum class FrameKind : std::uint8_t {
    Nmt,           // command, node (0: all)
    Sync,
    Time,
    Emergency,     // node, code, error register
    TransmitPdo,   // node, number 1-4 (the node's transmit PDO, 0x180 + ...)
    ReceivePdo,    // node, number 1-4 (the node's receive PDO, 0x200 + ...)
    SdoRequest,    // node, action, index, sub-index (client to the node's server)
    SdoAnswer,     // node, action, index, sub-index
    GuardRequest,  // node (a remote frame on 0x700 + node)
    ErrorControl,  // node, state, toggle: a guarding answer or a heartbeat
    BootUp,        // node
    Other,
};

// The kind of an SDO transfer as its first byte says.
enum class SdoAction : std::uint8_t { Read, Write, Segment, Abort, Block, Other };

struct DecodedFrame {
    FrameKind kind = FrameKind::Other;
    std::uint8_t node = 0;
    std::uint8_t number = 0;  // PDO number; NMT command
    SdoAction action = SdoAction::Other;
    std::uint16_t index = 0;  // SDO index; emergency code
    std::uint8_t sub = 0;     // SDO sub-index; emergency error register; NMT state
    bool toggle = false;      // error control
    std::uint32_t abort_code = 0;
    bool has_index = false;   // an SDO frame that names its object
};

DecodedFrame decode_frame(const TracedFrame& frame);

// "181  12 34 56 78" (a remote frame: "705  R1").
std::string frame_bytes_text(const TracedFrame& frame);

}  // namespace plexor::live
