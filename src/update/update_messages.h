#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "common/atomic_file.h"
#include "common/message.h"
#include "language/lang_table.h"
#include "platform/start_program.h"
#include "update/ping_check.h"
#include "update/update_flags.h"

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
inline constexpr int kWaitingFor = 1419;
inline constexpr int kSecondsWaited = 1420;
inline constexpr int kFinished = 1421;
inline constexpr int kExitCode = 1422;
inline constexpr int kStoppedBySignal = 1423;
inline constexpr int kStillRunning = 1424;
inline constexpr int kFirmwareMissing = 1425;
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
inline constexpr int kWaitingFor = 1518;
inline constexpr int kSecondsWaited = 1519;
inline constexpr int kFinished = 1520;
inline constexpr int kExitCode = 1521;
inline constexpr int kStoppedBySignal = 1522;
inline constexpr int kStillRunning = 1523;
inline constexpr int kFirmwareMissing = 1524;
}  // namespace ser_slot

// The slots both dialogs have for running the updater, each in its own block.
struct UpdaterSlots {
    int not_started;
    int waiting_for;
    int seconds_waited;
    int finished;
    int exit_code;
    int stopped_by_signal;
    int still_running;
    int firmware_missing;
};
inline constexpr UpdaterSlots kTcpUpdaterSlots{
    tcp_slot::kNotStarted,   tcp_slot::kWaitingFor,     tcp_slot::kSecondsWaited,
    tcp_slot::kFinished,     tcp_slot::kExitCode,       tcp_slot::kStoppedBySignal,
    tcp_slot::kStillRunning, tcp_slot::kFirmwareMissing};
inline constexpr UpdaterSlots kSerUpdaterSlots{
    ser_slot::kNotStarted,   ser_slot::kWaitingFor,     ser_slot::kSecondsWaited,
    ser_slot::kFinished,     ser_slot::kExitCode,       ser_slot::kStoppedBySignal,
    ser_slot::kStillRunning, ser_slot::kFirmwareMissing};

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

// The progress window while the updater runs: what it waits for, and the
// whole seconds waited of the most it waits.
std::string updater_wait_text(const language::LangTable& table, const UpdaterSlots& slots,
                              const std::filesystem::path& program, std::int64_t elapsed_ms,
                              std::int64_t limit_ms);

// How the updater's run ended, for the user: "finished" for exit status 0
// (a plain notice), the exit status or the signal otherwise (an error), or
// that it still runs after the wait (a warning). Nothing when its end is not
// known.
std::optional<Message> updater_run_report(const language::LangTable& table,
                                          const UpdaterSlots& slots,
                                          const std::filesystem::path& program,
                                          const platform::ProgramRun& run, std::int64_t limit_ms);

// Update Firmware ticked while a firmware image the updater would write is
// not in the MASTER folder: the refusal, naming the first missing image.
std::optional<Message> firmware_missing(const language::LangTable& table, const UpdaterSlots& slots,
                                        const Update_Flags& flags,
                                        std::span<const std::filesystem::path> images);

}  // namespace plexor::update
