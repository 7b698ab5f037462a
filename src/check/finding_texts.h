#pragma once

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>

#include "language/lang_table.h"

namespace plexor::check {

// The check's own sentences, as texts of the findings window's language
// block, so that the window shows them in the user's language; plexor-cli
// passes the built-in English. In a text "%1" to "%9" stand for the values
// put in. Each sentence is its language slot: a translation names the slot,
// so a sentence added anywhere in the list takes a free slot of its own and
// moves no other.
enum class Sentence {
    RegisterUsedBy = 1644,  // "Modbus register %1 (%2) is used by %3"
    CobIdUsedBy = 1645,     // "COB-ID %1 is used by %2"
    LastOfList = 1646,      // "%1 and %2"
    BelongsToFrame = 1647,
    NamesNoFrame = 1648,
    BothHalvesNone = 1649,
    HighHalfPastFrame = 1650,
    LowHalfPastFrame = 1651,
    RowsAfterBlankKey = 1652,
    RowsPastTable = 1653,
    EmergencyFrame = 1654,
    ReceivePdoFrame = 1655,
    TransmitPdoFrame = 1656,
    ImagesNotBuilt = 1657,  // "The device images cannot be built: %1" (the compiler's message)
    EdsNotWritten = 1658,   // "The EDS file cannot be written: %1"
    BitRate800 = 1659,
    BitRate100 = 1660,
    ObjectName = 1661,        // "Object %1 sub-index %2"
    SubIndexZeroSize = 1662,  // %1 the object, %2 its bytes
    SubIndex255 = 1663,       // %1 the object
    TwoDataTypes = 1664,      // %1 the object, %2 its bytes, %3 the other row's bytes, %4 that row
    NotForDeviceType = 1665,  // %1 the document, %2 its registers, %3 the device type it is for
    AddressStartNotForDeviceType = 1666,  // %1 the document, %2 its rows, %3 the device type
    // %1 the register, %2 the byte, %3 the object, %4 its sub-index, %5 its bytes
    HighHalfPastObject = 1667,
    LowHalfPastObject = 1668,
    // The words of a place: "row %1", "frame %1, register %2".
    RowWords = 1681,
    FrameRegisterWords = 1682,
    // The halves of a register in the register map, in its window's block.
    MapNodeByte = 1751,    // "node %1, %2 sub %3, byte %4": an SDO client row's object
    MapOwnByte = 1752,     // "own %1 sub %2, byte %3": the device's own object
    MapFrameByte = 1753,   // "%1, byte %2": %1 the frame
    MapFrameBytes = 1754,  // "%1, bytes %2-%3"
    MapEmergency = 1755,   // "EMCY %1 (node %2, %3)"
    MapCanopenState = 1756,
    MapGuardingWord = 1757,  // "node guarding word %1"
    // The dictionary findings, in the block of the nodes' dictionaries.
    NotInDictionary = 2131,  // %1 the object, %2 the node, %3 its file
    SizeDiffers = 2132,      // %1 the object, %2 the node, %3 its type, %4 its bytes, %5 the row's
    WriteToReadOnly = 2133,  // %1 the object, %2 the node, %3 its access
    ReadFromWriteOnly = 2134,     // %1 the object, %2 the node
    CannotBeGuarded = 2135,       // %1 the node, %2 its file
    SendsNoEmergency = 2136,      // %1 the node, %2 its file
    DictionaryUnreadable = 2137,  // %1 the node, %2 where and why
};

// Every sentence, for the check below and for tests.
inline constexpr Sentence kAllSentences[] = {
    Sentence::RegisterUsedBy,       Sentence::CobIdUsedBy,      Sentence::LastOfList,
    Sentence::BelongsToFrame,       Sentence::NamesNoFrame,     Sentence::BothHalvesNone,
    Sentence::HighHalfPastFrame,    Sentence::LowHalfPastFrame, Sentence::RowsAfterBlankKey,
    Sentence::RowsPastTable,        Sentence::EmergencyFrame,   Sentence::ReceivePdoFrame,
    Sentence::TransmitPdoFrame,     Sentence::ImagesNotBuilt,   Sentence::EdsNotWritten,
    Sentence::BitRate800,           Sentence::BitRate100,       Sentence::ObjectName,
    Sentence::SubIndexZeroSize,     Sentence::SubIndex255,      Sentence::TwoDataTypes,
    Sentence::NotForDeviceType,     Sentence::RowWords,         Sentence::FrameRegisterWords,
    Sentence::NotInDictionary,      Sentence::SizeDiffers,      Sentence::WriteToReadOnly,
    Sentence::ReadFromWriteOnly,    Sentence::CannotBeGuarded,  Sentence::SendsNoEmergency,
    Sentence::DictionaryUnreadable, Sentence::MapNodeByte,      Sentence::MapOwnByte,
    Sentence::MapFrameByte,         Sentence::MapFrameBytes,    Sentence::MapEmergency,
    Sentence::MapCanopenState,      Sentence::MapGuardingWord,
    Sentence::AddressStartNotForDeviceType,
    Sentence::HighHalfPastObject,   Sentence::LowHalfPastObject,
};

// No two sentences share a slot, and every slot lies in the findings
// window's block (1600 to 1699), in the register map's (1751 to 1769) or in
// the check's part of the nodes' dictionaries block (2130 to 2169).
constexpr bool sentence_slots_distinct() {
    for (std::size_t i = 0; i < std::size(kAllSentences); ++i) {
        const int slot = static_cast<int>(kAllSentences[i]);
        if ((slot < 1600 || slot > 1699) && (slot < 1751 || slot > 1769) &&
            (slot < 2130 || slot > 2169))
            return false;
        for (std::size_t j = i + 1; j < std::size(kAllSentences); ++j) {
            if (kAllSentences[j] == kAllSentences[i])
                return false;
        }
    }
    return true;
}
static_assert(sentence_slots_distinct(), "two check sentences share a language slot");

// The name of the dictionary kind, beside its sentences.
inline constexpr int kDictionaryKindSlot = 2130;

// The sentence's text with its values put in.
std::string sentence(const language::LangTable& texts, Sentence which,
                     std::initializer_list<std::string_view> values = {});

}  // namespace plexor::check
