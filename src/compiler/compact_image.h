#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "common/message.h"
#include "compiler/compile_project.h"
#include "compiler/project_documents.h"
#include "compiler/server_object_offsets.h"

namespace plexor::compiler {

// Records of the compact build; each field has its width in bank.bin.
struct TSDO_Client {
    std::uint8_t Conf = 0;
    std::uint16_t IndexA = 0;
    std::uint8_t SubIndexA = 0;
    std::uint8_t DevIDB = 0;
    std::uint16_t IndexB = 0;
    std::uint8_t SubIndexB = 0;
    std::uint8_t NByteB = 0;
};
struct Word_ {
    std::uint16_t NWord = 0;  // row of this word in the word list
    std::uint8_t Bytes = 0;   // high nibble: position for the high half, low: low half
};
struct EMCY {
    std::uint8_t COB = 0;
    std::uint16_t Err_COde = 0;
    std::uint8_t Err_Reg = 0;
    std::vector<Word_> Words;
};
inline constexpr std::uint16_t kNoSlot = 0xFFFF;
struct List_Word {
    std::uint16_t ID_Word = 0;  // Modbus register
    std::uint16_t ID_Byte_Hi = kNoSlot;
    std::uint16_t ID_Byte_Lo = kNoSlot;
};
struct Tsdo_SubInd_b {
    std::uint8_t SubIndex = 0;
    std::uint8_t NByte = 0;
    std::uint16_t Offset = 0;
};
struct Tsdo_b {
    std::uint16_t index = 0;
    std::vector<Tsdo_SubInd_b> Subindex;
};
struct TMod_reg_Sdo_b {
    std::uint16_t Address = 0;
    std::uint8_t Hi_Part = 0;
    std::uint8_t Lo_Part = 0;
    std::uint8_t RO_RW = 0;  // 0 read-only, 1 otherwise
    std::uint16_t Offset = 0;
};

// Server objects grouped by index, in order of first appearance, with the
// running offset of the server data area. The offsets only speed up the
// searches (their index numbers are the groups); the groups are what the image
// holds.
struct SdoServerGroups {
    std::vector<Tsdo_b> groups;
    std::uint32_t running_offset = 0;
    ServerObjectOffsets offsets;

    void clear();
};

// The lists of one compact build, rebuilt by every build.
struct CompactLists {
    std::vector<TSDO_Client> clients;
    std::vector<EMCY> emergencies;
    std::vector<List_Word> words;
    SdoServerGroups server;
    std::vector<TMod_reg_Sdo_b> registers;
};

// Orders the client list by IndexA (unsigned); equal IndexA keep their order.
void Sort_SDO_Client(std::vector<TSDO_Client>& clients);

// Files one server object: the first occurrence of an (index, SubIndex) pair
// counts; a new one takes the running offset and moves it on by NByte.
void Add_Sdo_Sub(SdoServerGroups& server, std::uint16_t index, std::uint8_t sub_index,
                 std::uint8_t n_byte);

// The Offset of a filed object; -1 when it is not filed.
std::int32_t Find_Sdo_Offset(const SdoServerGroups& server, std::uint16_t index,
                             std::uint8_t sub_index);

void Add_Mod_Reg_Sdo(std::vector<TMod_reg_Sdo_b>& registers, const TMod_reg_Sdo_b& row);

// Emergency byte positions run from 1 to 5.
inline constexpr int kEmcyPositions = 5;
inline constexpr std::size_t kCompactHeaderSize = 40;

struct CompactResult {
    std::size_t length = 0;
    std::optional<DocumentError> error;
};

// Builds bank.bin into `buffer` from the loaded documents. A missing or
// unreadable value (outside the few that have defaults), an emergency byte
// position above 5, a frame of more than 255 registers or an image larger
// than the buffer stops the build with an error. Plain messages about the
// emergency documents go to `sink`.
CompactResult Build_Compact_Image(CompactLists& lists, const ProjectDocuments& docs,
                                  std::span<std::uint8_t> buffer, MessageSink& sink);

}  // namespace plexor::compiler
