#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "common/atomic_file.h"
#include "common/message.h"
#include "language/lang_table.h"
#include "update/ping_check.h"

namespace plexor::update {

// Language slots of the Ethernet update dialog (block 14).
namespace tcp_slot {
inline constexpr int kCaption = 1400;  // also the title band's description
inline constexpr int kIpAddress = 1401;
inline constexpr int kPingLabel = 1402;
inline constexpr int kPing = 1403;
inline constexpr int kCancel = 1404;
inline constexpr int kNext = 1405;
inline constexpr int kOptions = 1406;
inline constexpr int kFirmware = 1407;
inline constexpr int kReadFirmware = 1408;
inline constexpr int kConfiguration = 1409;
inline constexpr int kReadConfiguration = 1410;
inline constexpr int kUpdate = 1411;
inline constexpr int kFound = 1412;
inline constexpr int kNotFound = 1413;
inline constexpr int kSendError = 1414;
inline constexpr int kNotInNetwork = 1415;
inline constexpr int kNotStarted = 1416;
inline constexpr int kNotWritten = 1417;
inline constexpr int kChecking = 1418;
}  // namespace tcp_slot

// Language slots of the serial update dialog (block 15).
namespace ser_slot {
inline constexpr int kCaption = 1500;
inline constexpr int kDescription = 1501;
inline constexpr int kSteps1 = 1502;  // then the next four steps
inline constexpr int kComListHint = 1507;
inline constexpr int kOptions = 1508;
inline constexpr int kFirmware = 1509;
inline constexpr int kReadFirmware = 1510;
inline constexpr int kConfiguration = 1511;
inline constexpr int kReadConfiguration = 1512;
inline constexpr int kCancel = 1513;
inline constexpr int kNext = 1514;
inline constexpr int kUpdate = 1515;
inline constexpr int kNoPort = 1516;
inline constexpr int kNotStarted = 1517;
}  // namespace ser_slot

// The device code that follows slot 1401 on the Ethernet dialog's first page.
inline constexpr const char* kIpAddressSuffix = " ZA48213";

// What the ping result label shows: the text's slot and whether it is the
// good news (green) or not (red).
struct PingVerdict {
    int slot;
    bool found;
};
PingVerdict ping_verdict(PingOutcome outcome);

// "Next" on the serial dialog without a port chosen.
std::optional<Message> serial_next_refused(const language::LangTable& table,
                                           const std::string& port);
// "Next" on the Ethernet dialog without a successful ping since it was shown.
std::optional<Message> ethernet_next_refused(const language::LangTable& table, bool ping_found);

// The parameter document could not be written: its path and the reason.
Message parameters_not_written(const language::LangTable& table, const std::filesystem::path& file,
                               const WriteResult& result);
// An updater could not be started: its path and the reason, under the
// dialog's own slot (`slot`).
Message updater_not_started(const language::LangTable& table, int slot,
                            const std::filesystem::path& program, const std::string& reason);

}  // namespace plexor::update
