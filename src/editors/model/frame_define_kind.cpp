/*
 * Holds the constant descriptions that let one set of editor code serve emergency, receive PDO and
 * transmit PDO frames. Each description ties an access document, which lists the frames, to a
 * definition document, which holds their registers, and adds the fields, limits and language slots
 * that go with them. Callers pick a kind, take its description by reference and get the matching
 * pair of file paths from the project's files. The description and the paths are looked up
 * separately, so both must be asked for the same kind.
 */
#include "editors/model/frame_define_kind.h"

#include <array>

namespace plexor::editors {
namespace {

constexpr int kNoSlot = FrameDefineSlots::kNoSlot;

// The emergency and receive blocks share their layout; `base` is the block's
// first slot.
constexpr FrameDefineSlots shared_layout(int base, int frame_capacity) {
    // The block runs without gaps from base to base + 25: with base 800 the caption is slot 800
    // and the unreadable text slot 825. The frame capacity text is passed in because only one of
    // the two kinds has it, at 826, right after its block.
    return FrameDefineSlots{
        .caption = base + 0,
        .L_SW_Desc = base + 1,
        .L_CAN_Frame_Desc1 = base + 2,
        .L_CAN_Frame_Desc2 = base + 3,
        .L_Mod_Reg_Desc1 = base + 4,
        .L_Mod_Reg_Desc2 = base + 5,
        .L_Mod_Ind_Desc1 = base + 6,
        .L_Mod_Ind_Desc2 = base + 7,
        .L_High_Part_Desc1 = base + 8,
        .L_High_Part_Desc2 = base + 9,
        .L_Low_Part_Desc1 = base + 10,
        .L_Low_Part_Desc2 = base + 11,
        .L_Send_on_Write = kNoSlot,
        .write_false = kNoSlot,
        .write_true = kNoSlot,
        .Btn_Create = base + 12,
        .Btn_Modify = base + 13,
        .Btn_Delete = base + 14,
        .Btn_Copy = base + 15,
        .Btn_Paste = base + 16,
        .Btn_OK = base + 17,
        .Btn_Cancel = base + 18,
        .index_range = base + 19,
        .index_in_use = base + 20,
        .none = base + 21,
        .byte = base + 22,
        .capacity = base + 23,
        .dropped = base + 24,
        .unreadable = base + 25,
        .frame_capacity = frame_capacity,
    };
}

// Matches the shared layout up to L_Low_Part_Desc2; the three write texts at 1212 to 1214 then
// push the rest up by three, so Btn_Create is 1215 where the shared layout would give 1212. The
// frame capacity slot stays kNoSlot because the transmit entry sets its limit for one frame to 0,
// meaning none.
constexpr FrameDefineSlots kTransmitSlots{
    .caption = 1200,
    .L_SW_Desc = 1201,
    .L_CAN_Frame_Desc1 = 1202,
    .L_CAN_Frame_Desc2 = 1203,
    .L_Mod_Reg_Desc1 = 1204,
    .L_Mod_Reg_Desc2 = 1205,
    .L_Mod_Ind_Desc1 = 1206,
    .L_Mod_Ind_Desc2 = 1207,
    .L_High_Part_Desc1 = 1208,
    .L_High_Part_Desc2 = 1209,
    .L_Low_Part_Desc1 = 1210,
    .L_Low_Part_Desc2 = 1211,
    .L_Send_on_Write = 1212,
    .write_false = 1213,
    .write_true = 1214,
    .Btn_Create = 1215,
    .Btn_Modify = 1216,
    .Btn_Delete = 1217,
    .Btn_Copy = 1218,
    .Btn_Paste = 1219,
    .Btn_OK = 1220,
    .Btn_Cancel = 1221,
    .index_range = 1222,
    .index_in_use = 1223,
    .none = 1224,
    .byte = 1225,
    .capacity = 1226,
    .dropped = 1227,
    .unreadable = 1228,
    .frame_capacity = kNoSlot,
};

namespace emcy_def = documents::emcy_def;
namespace emcy_word = documents::emcy_word;
namespace rpdo_def = documents::rpdo_def;
namespace sdo_pdo = documents::sdo_pdo;
namespace transmit_pdo = documents::transmit_pdo;
namespace transmit_pdo_define = documents::transmit_pdo_define;

// The mnemonic last: two frames on one COB-ID are told apart by it.
constexpr std::array<documents::FieldRef, 4> kEmergencyShown{
    emcy_def::ID_EMCY, emcy_def::EMCY_Error_Code, emcy_def::Error_Register, emcy_def::Mnemonic};
// The specs keep only a span over this array, not a copy, so it has to live as long as they do; at
// namespace scope it does.
constexpr std::array<documents::FieldRef, 3> kReceiveShown{rpdo_def::cobid, rpdo_def::dimension,
                                                           rpdo_def::Mnemonic};
constexpr std::array<documents::FieldRef, 3> kTransmitShown{
    transmit_pdo::COB_ID, transmit_pdo::Dimension, transmit_pdo::Mnemonic};

// The capacities are those of the device's tables: 1024 emergency words, 512
// rows in each PDO map. The compact image counts one emergency frame's
// registers in a byte, so a frame holds at most 255 of them.
const FrameKindSpec kSpecs[] = {
    {
        .kind = FrameKind::Emergency,
        .access = &emcy_def::Document::spec,
        .definition = &emcy_word::Document::spec,
        .shown = kEmergencyShown,
        .dimension = {},
        .fixed_bytes = 5,
        .index = emcy_word::Dati_Word,
        .frame_number = {},
        .positions = emcy_word::Dati_Byte,
        .write = {},
        .capacity = 1024,
        .frame_capacity = 255,
        .lang = shared_layout(800, 826),
    },
    {
        .kind = FrameKind::ReceivePdo,
        .access = &rpdo_def::Document::spec,
        .definition = &sdo_pdo::Document::spec,
        .shown = kReceiveShown,
        .dimension = rpdo_def::dimension,
        .fixed_bytes = 0,
        .index = sdo_pdo::index,
        .frame_number = sdo_pdo::nrpdo,
        .positions = sdo_pdo::poscomp,
        .write = {},
        .capacity = 512,
        .frame_capacity = 0,
        .lang = shared_layout(1000, kNoSlot),
    },
    {
        .kind = FrameKind::TransmitPdo,
        .access = &transmit_pdo::Document::spec,
        .definition = &transmit_pdo_define::Document::spec,
        .shown = kTransmitShown,
        .dimension = transmit_pdo::Dimension,
        .fixed_bytes = 0,
        .index = transmit_pdo_define::Index,
        .frame_number = transmit_pdo_define::NrPdo,
        .positions = transmit_pdo_define::PosComp,
        .write = transmit_pdo_define::Send_on_Write,
        .capacity = 512,
        .frame_capacity = 0,
        .lang = kTransmitSlots,
    },
};

}  // namespace

// The enumerator's value is the index into kSpecs, so the entries must stand in the order of
// FrameKind: TransmitPdo is 2 and takes the third entry. A new kind needs its entry at the same
// position. The index is not checked, and the reference stays valid for the whole run.
const FrameKindSpec& frame_kind_spec(FrameKind kind) {
    return kSpecs[static_cast<int>(kind)];
}

// Each pair is given in member order, access file first and definition file second. Swapping them
// would make a form write its registers over the frame list.
FrameDefinePaths frame_define_paths(const workspace::ProjectFiles& files, FrameKind kind) {
    switch (kind) {
        case FrameKind::Emergency:
            return {files.File_Emcy_Def, files.File_Emcy_Word};
        case FrameKind::ReceivePdo:
            return {files.File_Rpdo_Def, files.File_Sdo_Pdo};
        case FrameKind::TransmitPdo:
            return {files.File_Transmit_Pdo, files.File_Transmit_PDO_Define};
    }
    // Reached only with a value that is no enumerator; both paths are then empty. Without a
    // default label, compilers can warn when a new kind has no case.
    return {};
}

}  // namespace plexor::editors
