/*
 * Builds and reads the 8-byte SDO frames of both ends of a transfer. The client end makes requests
 * and classifies answers; the server end answers from the bytes a lookup gives it, writing
 * downloads straight into them. Objects of up to 4 bytes fit in one frame, while a larger upload
 * is opened by serve_object and then fed by serve_segment, with SegmentedUpload as the state kept
 * between requests. The server has to try serve_segment first, because segment requests carry no
 * object in bytes 1 to 3.
 */
#include "twin/sdo.h"

#include <algorithm>

namespace plexor::twin::sdo {
namespace {

// Command specifiers, in the top three bits of byte 0.
constexpr std::uint8_t kInitiateDownload = 1;  // client
constexpr std::uint8_t kInitiateUpload = 2;    // client
constexpr std::uint8_t kUploadAnswer = 2;      // server
constexpr std::uint8_t kDownloadAnswer = 3;    // server
constexpr std::uint8_t kAbort = 4;
constexpr std::uint8_t kUploadSegment = 3;  // client
constexpr std::uint8_t kToggle = 0x10;
constexpr std::size_t kSegmentBytes = 7;
constexpr std::uint8_t kExpedited = 0x02;
constexpr std::uint8_t kSizeIndicated = 0x01;

// The index goes least significant byte first: 0x1A00 sub 2 gives bytes 1 to 3 as 00 1A 02. Bytes
// 4 to 7 are left for the caller to fill.
CanFrame frame_for(std::uint32_t cob_id, std::uint8_t command, ObjectId object) {
    CanFrame frame;
    frame.id = cob_id;
    frame.length = 8;
    frame.data[0] = command;
    frame.data[1] = static_cast<std::uint8_t>(object.index & 0xFF);
    frame.data[2] = static_cast<std::uint8_t>(object.index >> 8);
    frame.data[3] = object.sub_index;
    return frame;
}

std::uint8_t specifier(std::uint8_t command) {
    return static_cast<std::uint8_t>(command >> 5);
}

// An expedited transfer of `size` bytes (1..4) with its size indicated.
std::uint8_t expedited_command(std::uint8_t specifier_bits, std::size_t size) {
    // Bits 2 and 3 count the unused data bytes: an upload answer of 2 bytes is 0x40 | 0x08 | 0x03
    // = 0x4B, one of 4 bytes is 0x43.
    return static_cast<std::uint8_t>((specifier_bits << 5) | ((4 - size) << 2) | kExpedited |
                                     kSizeIndicated);
}

}  // namespace

CanFrame upload_request(std::uint8_t node, ObjectId object) {
    return frame_for(kRequestBase + node, kInitiateUpload << 5, object);
}

CanFrame download_request(std::uint8_t node, ObjectId object,
                          std::span<const std::uint8_t> bytes) {
    // An empty span is still announced as 1 byte, since the size field cannot express 0; bytes
    // past the fourth are dropped.
    const std::size_t size = std::clamp<std::size_t>(bytes.size(), 1, 4);
    CanFrame frame =
        frame_for(kRequestBase + node, expedited_command(kInitiateDownload, size), object);
    std::copy_n(bytes.begin(), std::min(bytes.size(), std::size_t{4}), frame.data.begin() + 4);
    return frame;
}

CanFrame abort_frame(std::uint32_t cob_id, ObjectId object, std::uint32_t code) {
    CanFrame frame = frame_for(cob_id, kAbort << 5, object);
    // Least significant byte first: 0x05040001 travels as 01 00 04 05.
    for (int i = 0; i < 4; ++i)
        frame.data[4 + i] = static_cast<std::uint8_t>(code >> (8 * i));
    return frame;
}

Answer read_answer(const CanFrame& frame, ObjectId object, bool upload) {
    Answer answer;
    if (frame.remote || frame.length < 4)
        return answer;
    const ObjectId about{static_cast<std::uint16_t>(frame.data[1] | (frame.data[2] << 8)),
                         frame.data[3]};
    // The kind stays Unrelated, so a late answer about another object does not end the transfer
    // the client is waiting on.
    if (about != object)
        return answer;
    const std::uint8_t command = frame.data[0];
    switch (specifier(command)) {
        case kAbort:
            answer.kind = Answer::Kind::Aborted;
            for (int i = 0; i < 4; ++i)
                answer.abort |= std::uint32_t{frame.data[4 + i]} << (8 * i);
            return answer;
        case kUploadAnswer:
            if (!upload)
                return answer;
            // Without the expedited bit the server is opening a segmented upload, and bytes 4 to 7
            // hold no object data.
            if ((command & kExpedited) == 0) {
                answer.kind = Answer::Kind::Unsupported;
                return answer;
            }
            answer.kind = Answer::Kind::Uploaded;
            // Reverses expedited_command: 0x4B has 2 unused bytes, so the size is 2. With no size
            // indicated all 4 bytes are taken.
            answer.size = (command & kSizeIndicated) ? 4 - ((command >> 2) & 3) : 4;
            // A frame shorter than its data gives zeros for the bytes it lacks.
            for (std::uint8_t i = 0; i < answer.size; ++i)
                answer.bytes[i] = 4u + i < frame.length ? frame.data[4 + i] : 0;
            return answer;
        case kDownloadAnswer:
            if (upload)
                return answer;
            answer.kind = Answer::Kind::Downloaded;
            return answer;
        default:
            return answer;
    }
}

// The outer optional tells whether the request was handled here, the inner one whether a frame
// goes back. Both layers matter to serve(), which passes the request on to serve_object when the
// outer one is empty.
std::optional<std::optional<CanFrame>> serve_segment(const CanFrame& request,
                                                     std::uint32_t response_cob,
                                                     SegmentedUpload& upload) {
    const std::uint8_t command = request.data[0];
    const std::uint8_t requested = specifier(command);
    if (requested == kAbort) {
        upload.active = false;
        // Handled, with no reply: an engaged outer optional around an empty inner one.
        return std::optional<CanFrame>{};
    }
    if (requested != kUploadSegment)
        return std::nullopt;
    // Also reached by a segment request after the last segment, because sending that one clears
    // `active`.
    if (!upload.active)
        return std::optional(abort_frame(response_cob, upload.object, kAbortCommand));
    // A toggle that did not flip means a segment was lost or repeated; going on would leave the
    // client with misplaced bytes.
    if ((command & kToggle) != upload.toggle) {
        upload.active = false;
        return std::optional(abort_frame(response_cob, upload.object, kAbortToggle));
    }
    // With 10 bytes, the first answer carries 7 under command 0x00 and the second 3 under 0x19:
    // toggle 0x10, 4 unused bytes shifted to 0x08, and the last-segment bit.
    const std::size_t size = std::min(kSegmentBytes, upload.bytes.size() - upload.sent);
    const bool last = upload.sent + size == upload.bytes.size();
    CanFrame answer;
    answer.id = response_cob;
    answer.length = 8;
    answer.data[0] = static_cast<std::uint8_t>(upload.toggle | ((kSegmentBytes - size) << 1) |
                                               (last ? 1 : 0));
    std::copy_n(upload.bytes.begin() + static_cast<std::ptrdiff_t>(upload.sent), size,
                answer.data.begin() + 1);
    upload.sent += size;
    upload.toggle ^= kToggle;
    upload.active = !last;
    return std::optional(answer);
}

// The checks run from the command to the object, its access and its size, so the first that fails
// picks the abort code. The object's bytes change only after all of them pass.
std::optional<CanFrame> serve_object(const CanFrame& request, std::uint32_t response_cob,
                                     ObjectId object, const Lookup& found,
                                     SegmentedUpload* upload) {
    const std::uint8_t command = request.data[0];
    const std::uint8_t requested = specifier(command);
    if (requested == kAbort)
        return std::nullopt;
    // A new request ends the segmented upload under way.
    if (upload)
        upload->active = false;
    // Segment requests end up here when the caller keeps no SegmentedUpload, and are refused like
    // unknown commands.
    if (requested != kInitiateUpload && requested != kInitiateDownload)
        return abort_frame(response_cob, object, kAbortCommand);
    if (found.bytes.empty())
        return abort_frame(response_cob, object, found.abort);
    if (requested == kInitiateUpload && !found.readable)
        return abort_frame(response_cob, object, kAbortWriteOnly);
    if (requested == kInitiateDownload && !found.writable)
        return abort_frame(response_cob, object, kAbortReadOnly);
    // Objects of 1 to 4 bytes travel expedited; larger ones are uploaded in
    // segments where the server can, and not served otherwise.
    if (found.bytes.size() > 4 && requested == kInitiateUpload && found.segmented && upload) {
        *upload = SegmentedUpload{true, object,
                                  std::vector<std::uint8_t>(found.bytes.begin(), found.bytes.end()),
                                  0, 0};
        // The opening answer carries the total size in place of data: 10 bytes give command 0x41
        // and 0A 00 00 00. The data follows through serve_segment.
        CanFrame answer = frame_for(response_cob, (kUploadAnswer << 5) | kSizeIndicated, object);
        for (int i = 0; i < 4; ++i)
            answer.data[4 + i] = static_cast<std::uint8_t>(found.bytes.size() >> (8 * i));
        return answer;
    }
    // Catches what the segmented branch did not take, which includes downloads to any object above
    // 4 bytes.
    if (found.bytes.size() > 4)
        return abort_frame(response_cob, object, kAbortGeneral);

    if (requested == kInitiateUpload) {
        CanFrame answer =
            frame_for(response_cob, expedited_command(kUploadAnswer, found.bytes.size()), object);
        std::copy(found.bytes.begin(), found.bytes.end(), answer.data.begin() + 4);
        return answer;
    }
    if ((command & kExpedited) == 0)
        return abort_frame(response_cob, object, kAbortCommand);
    // A client that indicates no size is taken to send the object's full size, so the length check
    // below passes.
    const std::size_t size =
        (command & kSizeIndicated) ? 4 - ((command >> 2) & 3) : found.bytes.size();
    if (size != found.bytes.size())
        return abort_frame(response_cob, object, kAbortLength);
    // Writes through the span into the dictionary's own storage before the confirmation is built.
    // Bytes the frame is too short to hold become 0.
    for (std::size_t i = 0; i < size; ++i)
        found.bytes[i] = 4 + i < request.length ? request.data[4 + i] : 0;
    return frame_for(response_cob, kDownloadAnswer << 5, object);
}

}  // namespace plexor::twin::sdo
