#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "language/lang_table.h"

namespace plexor::check {

// The check's own sentences, as texts of the findings window's language
// block, so that the window shows them in the user's language; plexor-cli
// passes the built-in English. In a text "%1" to "%9" stand for the values
// put in.
enum class Sentence {
    RegisterUsedBy,  // "Modbus register %1 (%2) is used by %3"
    CobIdUsedBy,     // "COB-ID %1 is used by %2"
    LastOfList,      // "%1 and %2"
    BelongsToFrame,
    NamesNoFrame,
    BothHalvesNone,
    HighHalfPastFrame,
    LowHalfPastFrame,
    RowsAfterBlankKey,
    RowsPastTable,
    EmergencyFrame,
    ReceivePdoFrame,
    TransmitPdoFrame,
    ImagesNotBuilt,  // "The device images cannot be built: %1" (the compiler's message)
    EdsNotWritten,   // "The EDS file cannot be written: %1"
    BitRate800,
    BitRate100,
    ObjectName,        // "Object %1 sub-index %2"
    SubIndexZeroSize,  // %1 the object, %2 its bytes
    SubIndex255,       // %1 the object
    TwoDataTypes,      // %1 the object, %2 its bytes, %3 the other row's bytes, %4 that row
    NotForDeviceType,  // %1 the document, %2 its registers, %3 the device type it is for
};

// The first slot of the sentences, in the order above.
inline constexpr int kFirstSentenceSlot = 1644;

// The sentence's text with its values put in.
std::string sentence(const language::LangTable& texts, Sentence which,
                     std::initializer_list<std::string_view> values = {});

}  // namespace plexor::check
