#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "common/xml_doc.h"
#include "editors/model/frame_define_kind.h"

namespace plexor::editors {

// One Modbus register of a frame: its index exactly as typed, and the frame
// bytes (1-based, 0 = none) that fill its high and low halves; `Write` (the
// transmit form only) asks the device to send the frame when the register is
// written over Modbus.
struct TMod_Reg {
    std::string Ind_Mod;
    int HiPart = 0;
    int LoPart = 0;
    int Write = 0;

    friend bool operator==(const TMod_Reg&, const TMod_Reg&) = default;
};

// One frame of the access table, with the registers defined on it.
struct Frame {
    std::vector<std::string> shown;  // the access row's texts the frame list shows
    int Num_Byte = 0;                // bytes the byte lists offer
    std::vector<TMod_Reg> Lista_Mod_Reg;
};

// Where a register stands in its definition document: the 1-based row (in
// emcyword.xml the frame element) and, in emcyword.xml only, the 1-based
// register within that frame element (0 otherwise).
struct StoredPlace {
    int row = 0;
    int item = 0;
    friend bool operator==(const StoredPlace&, const StoredPlace&) = default;
};

// The frames of a kind as a form finds them when it opens.
struct LoadedFrames {
    std::vector<Frame> frames;
    // Stored registers that name no frame of the access table; the next OK
    // does not write them again.
    std::size_t dropped = 0;
    // places[f][r]: where register r of frame f was read.
    std::vector<std::vector<StoredPlace>> places;
    // Where the dropped registers were read, in document order.
    std::vector<StoredPlace> dropped_places;
    // Documents that are not well-formed, each "file (where)".
    std::vector<std::string> unreadable;
    // The definition document is one of them: its registers are unknown.
    bool definition_unreadable = false;
};

// Bytes a frame offers: fixed for emergencies; for PDOs the dimension as
// integer text, 8 when it is not, and never more than a half-register's
// nibble can name (15) nor fewer than none.
int frame_bytes(const FrameKindSpec& spec, const std::string& dimension);

// The frame bytes packed as the documents store them, and back.
int packed_positions(int high, int low);
void unpack_positions(int packed, TMod_Reg& reg);

// Reads the frames from the access document and then the registers from the
// definition document, tied to the frames by position. Missing documents give
// no frames or no registers.
LoadedFrames load_frames(const FrameKindSpec& spec, const FrameDefinePaths& paths);
// The same from the two documents already loaded; `paths` name them in messages.
LoadedFrames load_frames(const FrameKindSpec& spec, const FrameDefinePaths& paths,
                         const LoadedDocument& access, const LoadedDocument& definition);

// The definition document rebuilt whole from the frames, and written.
pugi::xml_document frames_document(const FrameKindSpec& spec, std::span<const Frame> frames);
WriteResult save_frames(const FrameKindSpec& spec, std::span<const Frame> frames,
                        const std::filesystem::path& definition);

}  // namespace plexor::editors
