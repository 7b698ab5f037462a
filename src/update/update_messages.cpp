#include "update/update_messages.h"

namespace plexor::update {

PingVerdict ping_verdict(PingOutcome outcome) {
    switch (outcome) {
        case PingOutcome::Found:
            return {tcp_slot::kFound, true};
        case PingOutcome::NotFound:
            return {tcp_slot::kNotFound, false};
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
    return error_message(tcp_slot::kNotWritten,
                         table.text(tcp_slot::kNotWritten) + file.string() + ": " + result.reason);
}

Message updater_not_started(const language::LangTable& table, int slot,
                            const std::filesystem::path& program, const std::string& reason) {
    return error_message(slot, table.text(slot) + program.string() + ": " + reason);
}

}  // namespace plexor::update
