#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "twin/can_frame.h"

namespace plexor::twin::sdo {

// COB-IDs of the default SDO channel of a node.
inline constexpr std::uint32_t kRequestBase = 0x600;   // client to server
inline constexpr std::uint32_t kResponseBase = 0x580;  // server to client

// Abort codes (CiA 301) the twin sends.
inline constexpr std::uint32_t kAbortToggle = 0x05030000;
inline constexpr std::uint32_t kAbortTimedOut = 0x05040000;
inline constexpr std::uint32_t kAbortCommand = 0x05040001;
inline constexpr std::uint32_t kAbortWriteOnly = 0x06010001;
inline constexpr std::uint32_t kAbortReadOnly = 0x06010002;
inline constexpr std::uint32_t kAbortNoObject = 0x06020000;
inline constexpr std::uint32_t kAbortLength = 0x06070010;
inline constexpr std::uint32_t kAbortNoSubIndex = 0x06090011;
inline constexpr std::uint32_t kAbortGeneral = 0x08000000;

// The object a request or an answer is about.
struct ObjectId {
    std::uint16_t index = 0;
    std::uint8_t sub_index = 0;

    friend bool operator==(const ObjectId&, const ObjectId&) = default;
};

// The client's requests, on 0x600 + node: an expedited upload, an expedited
// download of 1 to 4 bytes with its size, an abort.
CanFrame upload_request(std::uint8_t node, ObjectId object);
CanFrame download_request(std::uint8_t node, ObjectId object, std::span<const std::uint8_t> bytes);
CanFrame abort_frame(std::uint32_t cob_id, ObjectId object, std::uint32_t code);

// A server's answer as the client reads it.
struct Answer {
    enum class Kind {
        Unrelated,  // not an SDO answer about this object
        Uploaded,   // expedited upload: `bytes` holds `size` bytes
        Downloaded,
        Aborted,      // `abort` holds the code
        Unsupported,  // an answer the client cannot take (a segmented upload)
    };
    Kind kind = Kind::Unrelated;
    std::array<std::uint8_t, 4> bytes = {};
    std::uint8_t size = 0;
    std::uint32_t abort = 0;
};

// Reads `frame` (already known to come from the server's 0x580 + node) as the
// answer to an upload (`upload`) or a download of `object`.
Answer read_answer(const CanFrame& frame, ObjectId object, bool upload);

// What a server dictionary holds for one object: its bytes, or why not.
struct Lookup {
    std::span<std::uint8_t> bytes;  // empty: see abort
    std::uint32_t abort = kAbortNoObject;
    // A write-only object aborts uploads, a read-only one downloads.
    bool readable = true;
    bool writable = true;
    // An object of more than 4 bytes may be uploaded in segments; without,
    // it is aborted.
    bool segmented = false;
};

// A segmented upload a server has under way: the object's bytes as they
// were when it began, and how far the client has them.
struct SegmentedUpload {
    bool active = false;
    ObjectId object;
    std::vector<std::uint8_t> bytes;
    std::size_t sent = 0;
    std::uint8_t toggle = 0;  // the toggle bit the next segment request carries, 0x00 or 0x10
};

// The server's answer to a request on 0x600 + node (sent on `response_cob`):
// expedited uploads and downloads of the objects `find` gives, as their
// access allows; anything else is aborted. Nothing for a frame that needs no
// answer (an abort, a frame too short to be a request).
template <class Find>
std::optional<CanFrame> serve(const CanFrame& request, std::uint32_t response_cob, Find&& find);
// The same with segmented uploads of the objects that allow them, `upload`
// holding the one under way between requests.
template <class Find>
std::optional<CanFrame> serve(const CanFrame& request, std::uint32_t response_cob, Find&& find,
                              SegmentedUpload& upload);

std::optional<CanFrame> serve_object(const CanFrame& request, std::uint32_t response_cob,
                                     ObjectId object, const Lookup& found,
                                     SegmentedUpload* upload = nullptr);
// The answer to a request that names no object (an upload segment, an
// abort) while `upload` may be under way; nothing when the request names
// one, which `serve_object` answers.
std::optional<std::optional<CanFrame>> serve_segment(const CanFrame& request,
                                                     std::uint32_t response_cob,
                                                     SegmentedUpload& upload);

template <class Find>
std::optional<CanFrame> serve(const CanFrame& request, std::uint32_t response_cob, Find&& find) {
    if (request.remote || request.length < 4)
        return std::nullopt;
    const ObjectId object{static_cast<std::uint16_t>(request.data[1] | (request.data[2] << 8)),
                          request.data[3]};
    return serve_object(request, response_cob, object, find(object));
}

template <class Find>
std::optional<CanFrame> serve(const CanFrame& request, std::uint32_t response_cob, Find&& find,
                              SegmentedUpload& upload) {
    if (request.remote || request.length < 1)
        return std::nullopt;
    if (auto answer = serve_segment(request, response_cob, upload))
        return *answer;
    if (request.length < 4)
        return std::nullopt;
    const ObjectId object{static_cast<std::uint16_t>(request.data[1] | (request.data[2] << 8)),
                          request.data[3]};
    return serve_object(request, response_cob, object, find(object), &upload);
}

}  // namespace plexor::twin::sdo
