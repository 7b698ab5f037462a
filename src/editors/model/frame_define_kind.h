#pragma once

#include <cstddef>
#include <filesystem>
#include <span>

#include "documents/document_specs.h"
#include "workspace/workspace.h"

namespace plexor::editors {

// The three definition editors tie Modbus registers to the bytes of a frame
// listed in an access table; they differ only in the kind of frame.
enum class FrameKind { Emergency, ReceivePdo, TransmitPdo };

// Language slots of one form of the family, named after the control or the
// message they caption. The transmit form's block has three entries more (the
// write flag), so the slots are listed rather than computed; kNoSlot where a
// form has no such text.
struct FrameDefineSlots {
    static constexpr int kNoSlot = -1;

    int caption;
    int L_SW_Desc;
    int L_CAN_Frame_Desc1;
    int L_CAN_Frame_Desc2;
    int L_Mod_Reg_Desc1;
    int L_Mod_Reg_Desc2;
    int L_Mod_Ind_Desc1;
    int L_Mod_Ind_Desc2;
    int L_High_Part_Desc1;
    int L_High_Part_Desc2;
    int L_Low_Part_Desc1;
    int L_Low_Part_Desc2;
    int L_Send_on_Write;
    int write_false;
    int write_true;
    int Btn_Create;
    int Btn_Modify;
    int Btn_Delete;
    int Btn_Copy;
    int Btn_Paste;
    int Btn_OK;
    int Btn_Cancel;
    int index_range;
    int index_in_use;
    int none;
    int byte;
    // Texts of this program beyond the original blocks.
    int capacity;        // Create refused: the device holds no more registers
    int dropped;         // on opening: stored registers of frames that no longer exist
    int unreadable;      // on opening: a document that is not well-formed
    int frame_capacity;  // Create refused: one frame holds no more registers
};

// Everything that sets one kind of frame apart.
struct FrameKindSpec {
    FrameKind kind;
    const documents::DocumentSpec* access;      // the frames, one per row
    const documents::DocumentSpec* definition;  // the registers, written on OK
    // The access fields a frame line shows, in order (two for PDOs).
    std::span<const documents::FieldRef> shown;
    // PDOs: the access field holding the frame's length. Emergencies: none,
    // and every frame has `fixed_bytes` bytes.
    documents::FieldRef dimension;
    int fixed_bytes;
    // The definition's fields: the register index, the 1-based frame number
    // (none for emergencies, whose registers are grouped per frame), the byte
    // positions packed high * 16 + low, the write flag (transmit).
    documents::FieldRef index;
    documents::FieldRef frame_number;
    documents::FieldRef positions;
    documents::FieldRef write;
    // Registers the device's table holds for all frames of this kind, and
    // for one frame (0: no limit of its own).
    std::size_t capacity;
    std::size_t frame_capacity;
    FrameDefineSlots lang;

    bool has_write() const { return static_cast<bool>(write); }
};

const FrameKindSpec& frame_kind_spec(FrameKind kind);

// Where a form of the kind reads its frames and reads and writes its registers.
struct FrameDefinePaths {
    std::filesystem::path access;
    std::filesystem::path definition;
};
FrameDefinePaths frame_define_paths(const workspace::ProjectFiles& files, FrameKind kind);

}  // namespace plexor::editors
