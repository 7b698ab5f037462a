/*
 * Writes a configuration as an EDS file, stamped with the current local time or with a time given
 * on the command line. The given time is parsed strictly, digit by digit and against the calendar,
 * before the project is looked up, so a mistyped date leaves no file behind. The configuration is
 * then read in the mode for EDS documents and passed to the writer, whose result decides the
 * message and the exit code.
 */
#include <charconv>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_arguments.h"
#include "cli/commands.h"
#include "eds/eds_writer.h"
#include "compiler/configuration.h"

namespace plexor::cli {
namespace {

// Exactly `width` decimal digits within [low, high].
std::optional<int> fixed_number(std::string_view text, std::size_t width, int low, int high) {
    // from_chars alone would take a minus sign and stop quietly at the first other character.
    // Checking the width and each character first refuses "-1" and "1a", and makes its result
    // usable without an error test: the widths used here, 2 and 4 digits, cannot overflow an int.
    if (text.size() != width)
        return std::nullopt;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

bool leap_year(int year) {
    // Century years are leap years only when divisible by 400: 2024 and 2000 are, 1900 and 2023
    // are not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must already be within 1 to 12, as it indexes the table without a test. For 2024 and 2
// the result is 29, for 2023 and 2 it is 28.
int days_in_month(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap_year(year) ? 29 : kDays[month - 1];
}

// "YYYY-MM-DDTHH:MM" naming a real date and time.
std::optional<eds::LocalTime> parse_timestamp(std::string_view text) {
    // The length is tested first, which keeps the fixed positions that follow inside the text.
    if (text.size() != 16 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':')
        return std::nullopt;
    const auto year = fixed_number(text.substr(0, 4), 4, 1, 9999);
    const auto month = fixed_number(text.substr(5, 2), 2, 1, 12);
    const auto hour = fixed_number(text.substr(11, 2), 2, 0, 23);
    const auto minute = fixed_number(text.substr(14, 2), 2, 0, 59);
    if (!year || !month || !hour || !minute)
        return std::nullopt;
    // The day comes last because its upper limit needs a valid year and month: 2023-02-29 fails
    // here, 2024-02-29 passes.
    const auto day = fixed_number(text.substr(8, 2), 2, 1, days_in_month(*year, *month));
    if (!day)
        return std::nullopt;
    return eds::LocalTime{*year, *month, *day, *hour, *minute};
}

// The caller adds the usage.
int usage_error(std::ostream& err, std::string_view problem) {
    err << "plexor-cli eds: " << problem << "\n";
    return kWrongUsage;
}

}  // namespace

int run_eds_command(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                    const WorkspaceChoice& workspace) {
    static const OptionSpec kOptions[] = {{"--timestamp", {}}};
    const auto parsed = parse_command_arguments(args, kOptions, "eds", err);
    if (!parsed)
        return kWrongUsage;
    const std::vector<std::string_view>& positional = parsed->positional;
    std::optional<eds::LocalTime> timestamp;
    if (const auto text = parsed->value("--timestamp")) {
        timestamp = parse_timestamp(*text);
        if (!timestamp)
            return usage_error(err, "'" + *text + "' is not a date and time YYYY-MM-DDTHH:MM");
    }
    if (positional.size() != 2)
        return usage_error(err, "expects PROJECT and OUTPUT.eds");

    const auto found = find_configuration(positional[0], workspace, "plexor-cli eds: ", err);
    const std::filesystem::path target(positional[1]);
    if (!found) {
        return kNoConfiguration;
    }
    const std::filesystem::path& project_dir = *found;

    const auto configuration = compiler::Read_Configuration(project_dir, compiler::Reading::EdsDocuments);
    const eds::EdsResult result =
        eds::Write_EDS_File(*configuration, target, device_type_number(configuration->device_type),
                            timestamp.value_or(eds::local_now()));
    if (!result.ok()) {
        err << "plexor-cli eds: " << result.error->message << "\n";
        return kFailed;
    }
    // The result is ok and the file was written, but the missing confirmation still makes the exit
    // code a failure.
    if (!result.unconfirmed.empty()) {
        err << "plexor-cli eds: " << target.string()
            << " written, but the system could not confirm it is on disk: " << result.unconfirmed
            << "\n";
        return kFailed;
    }
    out << "EDS file written: " << target.string() << "\n";
    return kSuccess;
}

}  // namespace plexor::cli
