/*
 * Turns a probe's raw port list into the one a dialog offers: empty names go, the rest is sorted,
 * then repeats are dropped. The sort relies on port_before, which walks two names in step and
 * compares digit runs as numbers, other characters one by one. Numbers are compared as text, so a
 * long run of digits cannot overflow an integer.
 */
#include "update/serial_ports.h"

#include <algorithm>
#include <string_view>

namespace plexor::update {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Compares two runs of digits by value: leading zeros dropped, then the
// longer run is the larger number, then digit by digit.
int compare_numbers(std::string_view a, std::string_view b) {
    const auto strip = [](std::string_view s) {
        // Stops at one digit, so "000" becomes "0" and not an empty run.
        while (s.size() > 1 && s.front() == '0') {
            s.remove_prefix(1);
        }
        return s;
    };
    a = strip(a);
    b = strip(b);
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    return a.compare(b);
}

std::string_view digits_at(std::string_view text, std::size_t from) {
    std::size_t end = from;
    while (end < text.size() && is_digit(text[end])) {
        ++end;
    }
    return text.substr(from, end - from);
}

}  // namespace

bool port_before(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (is_digit(a[i]) && is_digit(b[j])) {
            const std::string_view na = digits_at(a, i);
            const std::string_view nb = digits_at(b, j);
            if (const int order = compare_numbers(na, nb); order != 0) {
                return order < 0;
            }
            // Runs of equal value can differ in length, as "01" and "1" do, so each index moves by
            // its own run.
            i += na.size();
            j += nb.size();
            continue;
        }
        if (a[i] != b[j]) {
            return a[i] < b[j];
        }
        ++i;
        ++j;
    }
    // At least one name is used up here; the one with less left comes first, "ttyS" before
    // "ttyS1".
    if (a.size() - i != b.size() - j) {
        return a.size() - i < b.size() - j;
    }
    return a < b;  // equal by value ("ttyS01" and "ttyS1"): a fixed order all the same
}

std::vector<std::string> EnumPorts(platform::SerialPortProbe& probe) {
    std::vector<std::string> ports = probe.present_ports();
    std::erase_if(ports, [](const std::string& port) { return port.empty(); });
    std::sort(ports.begin(), ports.end(), port_before);
    // Drops neighbouring repeats only, so the sort has to come first.
    ports.erase(std::unique(ports.begin(), ports.end()), ports.end());
    return ports;
}

}  // namespace plexor::update
