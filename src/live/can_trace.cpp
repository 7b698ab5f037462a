/*
 * Turns the text a socketcand server sends into CAN frames and names what each one means in
 * CANopen. Bytes go through feed, which cuts out the "<...>" commands and hands them to command;
 * that steps from greeting to raw mode and, once there, collects parsed frames in the caller's
 * Output. The unfinished command and the handshake state live in the client between calls, so
 * bytes must be fed in the order received. decode_frame and frame_bytes_text keep no state and
 * work on one frame at a time.
 */
#include "live/can_trace.h"

#include <charconv>
#include <cstdio>

namespace plexor::live {

namespace {

// Longer than any frame line the server sends.
constexpr std::size_t kMaxCommand = 128;

// The views point into `text`, so they are valid only as long as its buffer. Runs of spaces count
// as one separator and yield no empty words.
std::vector<std::string_view> words_of(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ')
            ++at;
        const std::size_t start = at;
        while (at < text.size() && text[at] != ' ')
            ++at;
        if (at > start)
            words.push_back(text.substr(start, at - start));
    }
    return words;
}

// The whole text must be hex digits: "1FG" stops at the G and gives none, as do an empty text and
// a value over 32 bits. A "0x" prefix is not accepted.
std::optional<std::uint32_t> hex_number(std::string_view text) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<TracedFrame> frame_of(const std::vector<std::string_view>& words) {
    // frame ID TIME DATA, or rtr ID TIME LENGTH
    if (words.size() < 3)
        return std::nullopt;
    TracedFrame frame;
    frame.remote = words[0] == "rtr";
    const auto id = hex_number(words[1]);
    // 29 bits, the widest CAN identifier.
    if (!id || *id > 0x1FFFFFFF)
        return std::nullopt;
    frame.id = *id;
    // Copied, because the words are views into the pending command, which feed clears afterwards.
    frame.time = std::string(words[2]);
    const std::string_view data = words.size() > 3 ? words[3] : std::string_view();
    if (frame.remote) {
        const auto length = data.empty() ? std::optional<std::uint32_t>(0) : hex_number(data);
        if (!length || *length > 8)
            return std::nullopt;
        frame.length = static_cast<std::uint8_t>(*length);
        return frame;
    }
    // Two digits a byte and at most 8 bytes: "1234AB" gives length 3 with 0x12, 0x34, 0xAB. A
    // missing fourth word is a frame of length 0.
    if (data.size() % 2 != 0 || data.size() > 16)
        return std::nullopt;
    for (std::size_t i = 0; i < data.size() / 2; ++i) {
        const auto byte = hex_number(data.substr(2 * i, 2));
        if (!byte)
            return std::nullopt;
        frame.data[i] = static_cast<std::uint8_t>(*byte);
    }
    frame.length = static_cast<std::uint8_t>(data.size() / 2);
    return frame;
}

// The top three bits of an SDO's first byte are its command, and their meaning depends on the
// direction. From the client, 0x40 >> 5 = 2 starts a read, while 0x60 >> 5 = 3 asks for the next
// segment.
SdoAction request_action(std::uint8_t first) {
    switch (first >> 5) {
        case 0:
            return SdoAction::Segment;
        case 1:
            return SdoAction::Write;
        case 2:
            return SdoAction::Read;
        case 3:
            return SdoAction::Segment;
        case 4:
            return SdoAction::Abort;
        case 5:
        case 6:
            return SdoAction::Block;
        default:
            return SdoAction::Other;
    }
}

// From the server, 3 confirms a write instead: 0x60 is Write here but Segment in request_action.
// The caller must therefore know the direction from the identifier.
SdoAction answer_action(std::uint8_t first) {
    switch (first >> 5) {
        case 0:
        case 1:
            return SdoAction::Segment;
        case 2:
            return SdoAction::Read;
        case 3:
            return SdoAction::Write;
        case 4:
            return SdoAction::Abort;
        case 5:
        case 6:
            return SdoAction::Block;
        default:
            return SdoAction::Other;
    }
}

}  // namespace

// A command may be split over several calls or share one with others; the Output gathers the
// results of all that end in this call. Text outside the brackets is skipped.
SocketcandClient::Output SocketcandClient::feed(std::string_view bytes) {
    Output out;
    for (const char c : bytes) {
        if (pending_.empty() && c != '<')
            continue;
        pending_ += c;
        if (c == '>') {
            // The view leaves out both brackets; "<>" becomes an empty text, which command
            // ignores.
            command(std::string_view(pending_).substr(1, pending_.size() - 2), out);
            pending_.clear();
        } else if (pending_.size() > kMaxCommand) {
            // Dropping the text bounds the memory used when no '>' comes; reading resumes at the
            // next '<'.
            out.error = "a line longer than " + std::to_string(kMaxCommand) + " characters";
            pending_.clear();
        }
    }
    return out;
}

void SocketcandClient::command(std::string_view text, Output& out) {
    const std::vector<std::string_view> words = words_of(text);
    if (words.empty())
        return;
    // Checked before the state, since an error can arrive at any step. It leaves the state as it
    // is.
    if (words[0] == "error") {
        std::string_view error = text.substr(text.find("error"));
        while (!error.empty() && error.back() == ' ')
            error.remove_suffix(1);
        out.error = std::string(error);
        return;
    }
    // Each step waits for its one expected word and ignores others, so "ok" counts only after the
    // request it answers. Frames received before raw mode are dropped.
    switch (state_) {
        case State::Greeting:
            if (words[0] == "hi") {
                out.send += "< open " + bus_ + " >";
                state_ = State::Opening;
            }
            return;
        case State::Opening:
            if (words[0] == "ok") {
                out.send += "< rawmode >";
                state_ = State::AskingRaw;
            }
            return;
        case State::AskingRaw:
            if (words[0] == "ok")
                state_ = State::Raw;
            return;
        case State::Raw:
            if (words[0] == "frame" || words[0] == "rtr") {
                // A malformed frame is skipped without setting an error.
                if (auto frame = frame_of(words))
                    out.frames.push_back(std::move(*frame));
            }
            return;
    }
}

// Splits an 11-bit identifier into function (upper 4 bits) and node (lower 7): 0x185 is function
// 0x180, node 5. Anything that fits no case stays FrameKind::Other.
DecodedFrame decode_frame(const TracedFrame& frame) {
    DecodedFrame decoded;
    if (frame.id > 0x7FF)
        return decoded;
    const std::uint32_t function = frame.id & 0x780;
    const auto node = static_cast<std::uint8_t>(frame.id & 0x7F);
    decoded.node = node;
    const auto& d = frame.data;
    // The three fixed identifiers have node bits of 0, so they must be handled before node 0 is
    // turned away. 0x080 is a sync, but 0x081 is node 1's emergency.
    if (frame.id == 0x000) {
        decoded.kind = FrameKind::Nmt;
        decoded.number = frame.length > 0 ? d[0] : 0;
        decoded.node = frame.length > 1 ? d[1] : 0;
        return decoded;
    }
    if (frame.id == 0x080) {
        decoded.kind = FrameKind::Sync;
        return decoded;
    }
    if (frame.id == 0x100) {
        decoded.kind = FrameKind::Time;
        return decoded;
    }
    if (node == 0) {
        return decoded;
    }
    switch (function) {
        case 0x080:
            decoded.kind = FrameKind::Emergency;
            // Low byte first: 10 81 is code 0x8110. Bytes beyond a short frame's length are still
            // 0 from the array's initialiser.
            decoded.index = static_cast<std::uint16_t>(d[0] | (d[1] << 8));
            decoded.sub = d[2];
            return decoded;
        case 0x180:
        case 0x280:
        case 0x380:
        case 0x480:
            decoded.kind = FrameKind::TransmitPdo;
            // The functions lie 0x100 apart: 0x380 gives 0x200 / 0x100 + 1 = 3.
            decoded.number = static_cast<std::uint8_t>((function - 0x180) / 0x100 + 1);
            return decoded;
        case 0x200:
        case 0x300:
        case 0x400:
        case 0x500:
            decoded.kind = FrameKind::ReceivePdo;
            decoded.number = static_cast<std::uint8_t>((function - 0x200) / 0x100 + 1);
            return decoded;
        case 0x580:
        case 0x600: {
            decoded.kind = function == 0x600 ? FrameKind::SdoRequest : FrameKind::SdoAnswer;
            if (frame.length == 0)
                return decoded;
            decoded.action = function == 0x600 ? request_action(d[0]) : answer_action(d[0]);
            // After a segment's first byte comes payload, which must not be read as an index.
            decoded.has_index = frame.length >= 4 && decoded.action != SdoAction::Segment;
            if (decoded.has_index) {
                decoded.index = static_cast<std::uint16_t>(d[1] | (d[2] << 8));
                decoded.sub = d[3];
            }
            if (decoded.action == SdoAction::Abort && frame.length >= 8)
                decoded.abort_code = static_cast<std::uint32_t>(d[4]) | (d[5] << 8) |
                                     (d[6] << 16) | (static_cast<std::uint32_t>(d[7]) << 24);
            return decoded;
        }
        case 0x700:
            // Remote comes first, because such a frame carries no data and its zeroed bytes would
            // look like a boot-up.
            if (frame.remote) {
                decoded.kind = FrameKind::GuardRequest;
            } else if (frame.length >= 1 && d[0] == 0) {
                decoded.kind = FrameKind::BootUp;
            } else if (frame.length >= 1) {
                decoded.kind = FrameKind::ErrorControl;
                // The top bit is the toggle, the rest the state: 0x85 is state 5 with the toggle
                // set.
                decoded.sub = d[0] & 0x7F;
                decoded.toggle = (d[0] & 0x80) != 0;
            }
            return decoded;
        default:
            return decoded;
    }
}

std::string frame_bytes_text(const TracedFrame& frame) {
    char id[16];
    // Three digits up to 0x7FF, eight above: 0x12345 prints as "00012345".
    std::snprintf(id, sizeof id, frame.id > 0x7FF ? "%08X" : "%03X", frame.id);
    std::string text = id;
    text += "  ";
    if (frame.remote)
        return text + "R" + std::to_string(frame.length);
    for (std::size_t i = 0; i < frame.length; ++i) {
        char byte[4];
        std::snprintf(byte, sizeof byte, "%02X", frame.data[i]);
        if (i > 0)
            text += ' ';
        text += byte;
    }
    return text;
}

}  // namespace plexor::live
