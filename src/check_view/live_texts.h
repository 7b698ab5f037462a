/*
 * Maps the Live window's texts to their places in the language table and builds the short phrases
 * that need a choice or a number filled in. The constants are offsets into one block; live_text
 * adds the start of the block and does the lookup, and the other helpers go through it. Several
 * entries head a run that is indexed by adding a small number, so the order inside such a run is
 * as binding as its start.
 */
#pragma once

#include <QString>

#include "language/lang_table.h"
#include "live/can_trace.h"
#include "live/live_view.h"

namespace plexor::check_view {

// Entry e of the Live window's block is slot kLiveSlot + e.
inline constexpr int kLiveSlot = 2200;

inline constexpr int kLiveButton = 0;
inline constexpr int kLiveCaption = 1;
inline constexpr int kLiveDescription = 2;
inline constexpr int kLiveClose = 3;
inline constexpr int kSourceTwin = 4;
inline constexpr int kSourceDevice = 5;
inline constexpr int kAddressLabel = 6;
inline constexpr int kPortLabel = 7;
inline constexpr int kConnect = 8;
inline constexpr int kDisconnect = 9;
inline constexpr int kPeriodLabel = 10;
inline constexpr int kOnlyChanging = 11;
// The run takes 12 to 15, which is why the next entry is 16.
inline constexpr int kHeaderHex = 12;  // then value, changed, status
inline constexpr int kNmtStateLine = 16;
// Five entries, 17 to 21. nmt_text adds the state's enumerator value to this one, so reordering
// live::NmtState means reordering the texts too.
inline constexpr int kFirstNmtState = 17;  // in the order of live::NmtState
inline constexpr int kNoStateRegister = 22;
inline constexpr int kGuardingLabel = 23;
inline constexpr int kNodeLamp = 24;  // "node %1: %2"
inline constexpr int kAlive = 25;
inline constexpr int kLost = 26;
inline constexpr int kNotReadYet = 27;
inline constexpr int kTwinPorts = 28;
inline constexpr int kTwinStarting = 29;
inline constexpr int kTwinNotStarted = 30;
inline constexpr int kTwinEnded = 31;
inline constexpr int kConnectedTo = 32;
inline constexpr int kConnectingTo = 33;
inline constexpr int kNotConnectedBecause = 34;
inline constexpr int kAskNotLoopback = 35;
inline constexpr int kAskFirstWrite = 36;
inline constexpr int kWritten = 37;
inline constexpr int kExceptionCode = 38;  // "exception %1: %2"
inline constexpr int kNoAnswer = 39;
inline constexpr int kNotConnected = 40;
inline constexpr int kNotWritable = 41;
inline constexpr int kNotAValue = 42;
inline constexpr int kCommandLabel = 43;
inline constexpr int kSend = 44;
inline constexpr int kTwinOutput = 45;
inline constexpr int kSeconds = 46;
inline constexpr int kMinutes = 47;
// Seven entries, 48 to 54, picked by exception_text; the last is the text for codes it does not
// list.
inline constexpr int kFirstException = 48;  // 01, 02, 03, 04, 0A, 0B, then any other
// The CAN trace.
inline constexpr int kTraceLabel = 55;
inline constexpr int kTraceNmt = 56;           // "NMT %1, %2"
// Five entries, 57 to 61, in the order in which nmt_command in live_trace_text.cpp picks them.
inline constexpr int kFirstNmtCommand = 57;    // start, stop, pre-operational, reset, reset comm.
inline constexpr int kNmtCommandNumber = 62;   // "command %1"
inline constexpr int kAllNodes = 63;
inline constexpr int kOneNode = 64;            // "node %1"
inline constexpr int kTraceSync = 65;
inline constexpr int kTraceTime = 66;
inline constexpr int kTraceEmergency = 67;
inline constexpr int kTraceTransmitPdo = 68;
inline constexpr int kTraceReceivePdo = 69;
inline constexpr int kTraceSdoRequest = 70;
inline constexpr int kTraceSdoAnswer = 71;
// Six entries, 72 to 77, in the order of live::SdoAction, whose value sdo_text adds to this one.
inline constexpr int kSdoRead = 72;  // then write, segment, abort, block, other
inline constexpr int kTraceGuardRequest = 78;
inline constexpr int kTraceErrorControl = 79;
inline constexpr int kTraceBootUp = 80;
inline constexpr int kTraceOther = 81;
inline constexpr int kPlotLabel = 82;
inline constexpr int kPlotRegister = 83;  // "register %1"
inline constexpr int kHeaderDecoded = 84;
inline constexpr int kDecodedNode = 85;  // then sub, own, byte and bytes not mapped

// Entry 38, for example, is read from slot 2238.
inline QString live_text(const language::LangTable& texts, int entry) {
    return QString::fromStdString(texts.text(kLiveSlot + entry));
}

// "exception 0x02: illegal data address".
inline QString exception_text(const language::LangTable& texts, std::uint8_t code) {
    // The codes have a gap between 0x04 and 0x0A, so they cannot serve as offsets themselves. Code
    // 0x0B becomes 5 and reads entry 53; an unlisted code keeps 6 and reads entry 54.
    int entry = 6;
    switch (code) {
        case 0x01: entry = 0; break;
        case 0x02: entry = 1; break;
        case 0x03: entry = 2; break;
        case 0x04: entry = 3; break;
        case 0x0A: entry = 4; break;
        case 0x0B: entry = 5; break;
        default: break;
    }
    // Only the digits are padded and put in upper case, not the prefix: code 10 becomes "0x0A".
    return live_text(texts, kExceptionCode)
        .arg(QLatin1String("0x") + QString::number(code, 16).rightJustified(2, QLatin1Char('0')).toUpper())
        .arg(live_text(texts, kFirstException + entry));
}

inline QString nmt_text(const language::LangTable& texts, std::uint16_t value) {
    const live::NmtState state = live::nmt_state(value);
    // An unknown state shows the raw register value in its text, so that the reader still sees
    // what was read. The other states have fixed texts.
    if (state == live::NmtState::Unknown)
        return live_text(texts, kFirstNmtState + 4).arg(value);
    return live_text(texts, kFirstNmtState + static_cast<int>(state));
}

// A decoded CAN frame in words: "transmit PDO 1 of node 5".
QString frame_text(const language::LangTable& texts, const live::DecodedFrame& frame);

}  // namespace plexor::check_view
