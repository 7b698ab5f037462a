/*
 * Checks a parsed DCF against the rules a configuration tool applies, and reduces a DCF text to
 * the lines it shares with its EDS. dcf_problems starts from the structural problems of the EDS
 * rules, then adds those of the commissioning section, the parameter values and the file names to
 * one list, so a test sees every finding at once. Numbers pass through two strict readers:
 * dcf_number takes "0x" text itself and leaves the rest to decimal.
 */
#include "dcf_test_support.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace plexor::eds::test {
namespace {

// The spelling with one "m" must stay: sections are looked up by this exact text.
constexpr std::string_view kCommissioning = "[DeviceComissioning]";

// Compares the type code as text, so "0x7" is not taken for "0x0007". Signed and unsigned types of
// one width share a limit, as values are read without a sign.
std::optional<std::uint64_t> largest_of(std::string_view data_type) {
    if (data_type == "0x0001")
        return 1;
    if (data_type == "0x0002" || data_type == "0x0005")
        return 0xFF;
    if (data_type == "0x0003" || data_type == "0x0006")
        return 0xFFFF;
    if (data_type == "0x0004" || data_type == "0x0007")
        return 0xFFFFFFFF;
    return std::nullopt;
}

// Accepts plain digits only: a sign, a blank, a leading zero as in "010" or a number beyond 64
// bits gives nothing.
std::optional<std::uint64_t> decimal(std::string_view text) {
    std::uint64_t value = 0;
    if (text.empty() || (text.size() > 1 && text.front() == '0'))
        return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the end must be checked too, or
    // "10x" would pass as 10.
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Runs only when the section exists, so a missing section is one problem and not one for each key.
void check_commissioning(const EdsFile& dcf, bool bit_rate_warned,
                         std::vector<std::string>& problems) {
    static const std::array<std::string_view, 7> kKeys{
        "NodeID",      "NodeName",       "Baudrate",        "NetNumber",
        "NetworkName", "CANopenManager", "LSS_SerialNumber"};
    const std::vector<KeyValue> keys = dcf.keys(kCommissioning);
    std::vector<std::string> names;
    for (const KeyValue& key : keys)
        names.push_back(key.key);
    // The four-iterator form compares lengths as well, so an extra, missing or reordered key
    // fails.
    if (!std::equal(names.begin(), names.end(), kKeys.begin(), kKeys.end()))
        problems.push_back("[DeviceComissioning] does not hold exactly its seven keys");

    const auto node_id = decimal(dcf.value(kCommissioning, "NodeID").value_or(""));
    if (!node_id || *node_id < 1 || *node_id > 127)
        problems.push_back("NodeID is no decimal node ID 1..127");
    const std::string baudrate = dcf.value(kCommissioning, "Baudrate").value_or("");
    // The text itself names the key to look up: "500" needs BaudRate_500=1 in [DeviceInfo]. A
    // warned bit rate is excused from this lookup, but must still be a decimal number.
    if (!decimal(baudrate))
        problems.push_back("Baudrate is no decimal number");
    else if (dcf.value("[DeviceInfo]", "BaudRate_" + baudrate) != "1" && !bit_rate_warned)
        problems.push_back("Baudrate " + baudrate + " is not declared supported");
    for (const char* key : {"NodeName", "NetworkName"}) {
        if (dcf.value(kCommissioning, key).value_or("").empty())
            problems.push_back(std::string(key) + " is empty");
    }
    // A missing key also differs from its fixed value, so it is reported here too.
    if (dcf.value(kCommissioning, "NetNumber") != "1" ||
        dcf.value(kCommissioning, "CANopenManager") != "0" ||
        dcf.value(kCommissioning, "LSS_SerialNumber") != "0")
        problems.push_back("[DeviceComissioning] has a wrong fixed value");
}

void check_parameter_values(const EdsFile& dcf, std::vector<std::string>& problems) {
    for (const IniSection& section : dcf.sections) {
        const auto value =
            std::find_if(section.keys.begin(), section.keys.end(),
                         [](const KeyValue& k) { return k.key == "ParameterValue"; });
        if (value == section.keys.end())
            continue;
        // The type is settled first because the range check below dereferences its limit: with
        // 0x0005 that is 255, so 0x100 is reported.
        const std::optional<std::string> type = dcf.value(section.name, "DataType");
        if (!type || !largest_of(*type)) {
            problems.push_back(section.name +
                               ": a ParameterValue on an entry without a number type");
            continue;
        }
        const std::optional<std::uint64_t> number = dcf_number(value->value);
        if (!number)
            problems.push_back(section.name + ": ParameterValue " + value->value + " is no number");
        else if (*number > *largest_of(*type))
            problems.push_back(section.name + ": ParameterValue " + value->value +
                               " does not fit " + *type);
    }
}

}  // namespace

// Only a lower-case "0x" marks hexadecimal. "0X10" goes to decimal, which refuses its leading
// zero, and a $NODEID formula fails there as well.
std::optional<std::uint64_t> dcf_number(std::string_view text) {
    if (!text.starts_with("0x"))
        return decimal(text);
    // from_chars does not skip a "0x" prefix, even for base 16.
    const std::string_view digits = text.substr(2);
    std::uint64_t value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

std::vector<std::string> dcf_problems(const EdsFile& dcf, bool bit_rate_warned) {
    std::vector<std::string> problems = structural_problems(dcf);
    if (!dcf.find(kCommissioning))
        problems.emplace_back("[DeviceComissioning] is missing");
    else
        check_commissioning(dcf, bit_rate_warned, problems);
    check_parameter_values(dcf, problems);
    const std::string file_name = dcf.value("[FileInfo]", "FileName").value_or("");
    if (file_name.empty())
        problems.emplace_back("FileName is empty");
    if (!dcf.value("[FileInfo]", "LastEDS").value_or("").ends_with(".eds"))
        problems.emplace_back("LastEDS names no EDS file");
    return problems;
}

std::vector<std::string> shared_eds_lines(std::string_view text) {
    std::vector<std::string> lines;
    bool in_commissioning = false;
    while (!text.empty()) {
        const std::size_t end = text.find("\r\n");
        const std::string line(text.substr(0, end));
        // The last line may lack its line end; emptying the text then ends the loop.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 2);
        if (line == kCommissioning)
            in_commissioning = true;
        // Decided before the flag is cleared below, so the blank line that closes the
        // commissioning section is dropped with it.
        const bool dcf_only = in_commissioning || line.starts_with("LastEDS=") ||
                              line.starts_with("ParameterValue=") || line.starts_with("FileName=");
        if (in_commissioning && line.empty())
            in_commissioning = false;
        if (!dcf_only)
            lines.push_back(line);
    }
    return lines;
}

}  // namespace plexor::eds::test
