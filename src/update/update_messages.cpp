/*
 * Chooses what the update dialogs tell the user but shows nothing itself: the callers get a slot,
 * a text or a finished message back. Where a path, reason or number belongs to a message, it is
 * appended to the slot's language text. An empty optional means there is nothing to report, and
 * for the Next and firmware checks that the user may go on. Both dialogs share the code for
 * running the updater, because its slots are passed in.
 */
#include "update/update_messages.h"

namespace plexor::update {

PingVerdict ping_verdict(PingOutcome outcome) {
    switch (outcome) {
        case PingOutcome::Found:
            return {tcp_slot::kFound, true};
        case PingOutcome::NotFound:
            return {tcp_slot::kNotFound, false};
        // Leaves the switch for the return below, so a value outside the enumerators would also be
        // shown as a send error.
        case PingOutcome::SendError:
            break;
    }
    return {tcp_slot::kSendError, false};
}

std::optional<Message> serial_next_refused(const language::LangTable& table,
                                           const std::string& port) {
    if (!port.empty()) {
        return std::nullopt;
    }
    return error_message(ser_slot::kNoPort, table.text(ser_slot::kNoPort));
}

std::optional<Message> ethernet_next_refused(const language::LangTable& table, bool ping_found) {
    if (ping_found) {
        return std::nullopt;
    }
    return error_message(tcp_slot::kNotInNetwork, table.text(tcp_slot::kNotInNetwork));
}

Message parameters_not_written(const language::LangTable& table, const std::filesystem::path& file,
                               const WriteResult& result) {
    // Nothing is put between the slot's text and the path, so the language text has to bring its
    // own space or punctuation.
    return error_message(tcp_slot::kNotWritten,
                         table.text(tcp_slot::kNotWritten) + file.string() + ": " + result.reason);
}

Message updater_not_started(const language::LangTable& table, int slot,
                            const std::filesystem::path& program, const std::string& reason) {
    return error_message(slot, table.text(slot) + program.string() + ": " + reason);
}

std::string updater_wait_text(const language::LangTable& table, const UpdaterSlots& slots,
                              const std::filesystem::path& program, std::int64_t elapsed_ms,
                              std::int64_t limit_ms) {
    // Integer division drops the fraction: 12900 ms of 60000 ms reads "12 / 60".
    return table.text(slots.waiting_for) + program.string() + "\n" +
           table.text(slots.seconds_waited) + std::to_string(elapsed_ms / 1000) + " / " +
           std::to_string(limit_ms / 1000);
}

std::optional<Message> updater_run_report(const language::LangTable& table,
                                          const UpdaterSlots& slots,
                                          const std::filesystem::path& program,
                                          const platform::ProgramRun& run, std::int64_t limit_ms) {
    using platform::ProgramEnd;
    using platform::ProgramRun;
    // The slot both marks the message and selects its text, so the two cannot disagree.
    const auto with = [&](MessageKind kind, int slot, const std::string& what) {
        return Message{kind, slot, table.text(slot) + what};
    };
    if (run.outcome == ProgramRun::Outcome::StillRunning)
        return with(MessageKind::Warning, slots.still_running,
                    program.string() + " (" + std::to_string(limit_ms / 1000) + " s)");
    // The end is read only for a run that has ended. A failed start gives nothing here, as
    // start_updater reports it before calling this.
    if (run.outcome != ProgramRun::Outcome::Ended)
        return std::nullopt;
    switch (run.end.kind) {
        case ProgramEnd::Kind::Exited:
            if (run.end.code == 0)
                return with(MessageKind::Plain, slots.finished, program.string());
            // A nonzero status is shown as a bare number after the text, without the program's
            // path.
            return with(MessageKind::Error, slots.exit_code, std::to_string(run.end.code));
        case ProgramEnd::Kind::Signalled:
            // The same code field is read as the signal here, not as an exit status.
            return with(MessageKind::Error, slots.stopped_by_signal, std::to_string(run.end.code));
        case ProgramEnd::Kind::Unknown:
            break;
    }
    return std::nullopt;
}

std::optional<Message> firmware_missing(const language::LangTable& table, const UpdaterSlots& slots,
                                        const Update_Flags& flags,
                                        std::span<const std::filesystem::path> images) {
    // Without firmware writing the images are not looked at, so reading back alone is not refused.
    if (!flags.Write_Firmware)
        return std::nullopt;
    for (const std::filesystem::path& image : images) {
        // With an error code passed in, a path that cannot be examined yields false instead of an
        // exception and counts as missing.
        std::error_code error;
        if (!std::filesystem::is_regular_file(image, error))
            return error_message(slots.firmware_missing,
                                 table.text(slots.firmware_missing) + image.string());
    }
    return std::nullopt;
}

}  // namespace plexor::update
