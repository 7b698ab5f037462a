/*
 * Turns a decoded CAN frame into one line of text in the user's language. frame_text chooses the
 * sentence by the kind of frame and fills in its numbers; the helpers above it word the parts that
 * need a choice of their own, the NMT command and the SDO action. What a field of the frame means
 * depends on the kind, so each case reads just the fields that belong to it.
 */
#include "check_view/live_texts.h"

namespace plexor::check_view {

namespace {

// Pads to at least `digits` places and never cuts: hex(0x1A, 4) gives "0x001A".
QString hex(unsigned value, int digits) {
    return QLatin1String("0x") +
           QString::number(value, 16).rightJustified(digits, QLatin1Char('0')).toUpper();
}

// The command bytes are not consecutive, so each is matched to its entry by hand: 129 reads
// kFirstNmtCommand + 3, entry 60. Any other byte is shown as a number.
QString nmt_command(const language::LangTable& texts, std::uint8_t command) {
    switch (command) {
        case 1:
            return live_text(texts, kFirstNmtCommand);
        case 2:
            return live_text(texts, kFirstNmtCommand + 1);
        case 128:
            return live_text(texts, kFirstNmtCommand + 2);
        case 129:
            return live_text(texts, kFirstNmtCommand + 3);
        case 130:
            return live_text(texts, kFirstNmtCommand + 4);
        default:
            return live_text(texts, kNmtCommandNumber).arg(command);
    }
}

QString sdo_text(const language::LangTable& texts, const live::DecodedFrame& frame) {
    // Relies on live::SdoAction and the texts from kSdoRead on having the same order.
    const int entry = kSdoRead + static_cast<int>(frame.action);
    switch (frame.action) {
        case live::SdoAction::Read:
        case live::SdoAction::Write:
            // Without an index the text's placeholders could not be filled, so the break leads to
            // the general text for other actions after the switch.
            if (!frame.has_index)
                break;
            return live_text(texts, entry).arg(hex(frame.index, 4)).arg(frame.sub);
        case live::SdoAction::Abort:
            if (!frame.has_index)
                break;
            return live_text(texts, entry)
                .arg(hex(frame.index, 4))
                .arg(frame.sub)
                .arg(hex(frame.abort_code, 8));
        default:
            return live_text(texts, entry);
    }
    return live_text(texts, kSdoRead + static_cast<int>(live::SdoAction::Other));
}

}  // namespace

QString frame_text(const language::LangTable& texts, const live::DecodedFrame& frame) {
    switch (frame.kind) {
        case live::FrameKind::Nmt:
            // Both strings go into a single arg call, so a percent sign in the first cannot be
            // taken for the place of the second. Node 0 addresses all nodes.
            return live_text(texts, kTraceNmt)
                .arg(nmt_command(texts, frame.number),
                     frame.node == 0 ? live_text(texts, kAllNodes)
                                     : live_text(texts, kOneNode).arg(frame.node));
        case live::FrameKind::Sync:
            return live_text(texts, kTraceSync);
        case live::FrameKind::Time:
            return live_text(texts, kTraceTime);
        case live::FrameKind::Emergency:
            // Here index and sub are not an object's address but the emergency's own codes, shown
            // with four and two hex digits.
            return live_text(texts, kTraceEmergency)
                .arg(frame.node)
                .arg(hex(frame.index, 4))
                .arg(hex(frame.sub, 2));
        case live::FrameKind::TransmitPdo:
            return live_text(texts, kTraceTransmitPdo).arg(frame.number).arg(frame.node);
        case live::FrameKind::ReceivePdo:
            return live_text(texts, kTraceReceivePdo).arg(frame.number).arg(frame.node);
        case live::FrameKind::SdoRequest:
            // The SDO wording goes in last, after the node number, so nothing is substituted into
            // it any more.
            return live_text(texts, kTraceSdoRequest).arg(frame.node).arg(sdo_text(texts, frame));
        case live::FrameKind::SdoAnswer:
            return live_text(texts, kTraceSdoAnswer).arg(frame.node).arg(sdo_text(texts, frame));
        case live::FrameKind::GuardRequest:
            return live_text(texts, kTraceGuardRequest).arg(frame.node);
        case live::FrameKind::ErrorControl:
            // For this kind, sub holds the node's state, which nmt_text words in the same way as a
            // state read from a register.
            return live_text(texts, kTraceErrorControl)
                .arg(frame.node)
                .arg(nmt_text(texts, frame.sub))
                .arg(frame.toggle ? 1 : 0);
        case live::FrameKind::BootUp:
            return live_text(texts, kTraceBootUp).arg(frame.node);
        case live::FrameKind::Other:
            break;
    }
    // Also reached by a kind that has no case above, so the trace line is not left empty.
    return live_text(texts, kTraceOther);
}

}  // namespace plexor::check_view
