/*
 * Turns a finished check report into text for people or JSON for programs. Both forms walk the
 * findings and then the capacity rows in the order the report holds them, and take the totals from
 * the report's own count. In the JSON form strings from the report go through one escaping step,
 * so a file name or document text cannot break the syntax around it. The functions keep no state
 * between calls.
 */
#include "check/report_format.h"

#include <cstdio>

namespace plexor::check {
namespace {

// The length of the well-formed UTF-8 sequence that `text` starts with (no
// overlong form, no surrogate, nothing past U+10FFFF); 0 when there is none.
std::size_t utf8_sequence_length(std::string_view text) {
    // Reads bytes as unsigned: where char is signed, 0xC3 would compare as a negative number and
    // miss every range below. The caller must pass at least one byte, since the first is read
    // before the size is looked at.
    const auto at = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = at(0);
    std::size_t length = 0;
    unsigned char low = 0x80;  // the range the second byte must fall in
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII characters.
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        // The narrowed second byte rules out what the lead byte alone cannot. After 0xE0, anything
        // under 0xA0 is overlong; after 0xED, anything over 0x9F is a surrogate. ED A0 80 (U+D800)
        // therefore fails, as 0xA0 is above 0x9F.
        low = first == 0xE0 ? 0xA0 : 0x80;
        high = first == 0xED ? 0x9F : 0xBF;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        // The same for four bytes: after 0xF0 a second byte under 0x90 is overlong, after 0xF4 one
        // over 0x8F lies past U+10FFFF.
        low = first == 0xF0 ? 0x90 : 0x80;
        high = first == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The size test must come first: it keeps a sequence cut off by the end of the text from being
    // read past that end.
    if (text.size() < length || at(1) < low || at(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (at(i) < 0x80 || at(i) > 0xBF)
            return 0;
    }
    return length;
}

std::string quoted(std::string_view text) {
    return "\"" + json_escaped(text) + "\"";
}

// Gives the members without braces, because a finding mixes them with its own members while each
// related place wraps them in an object of its own.
std::string place_json(const Place& place) {
    return "\"document\": " + quoted(place.document) + ", \"row\": " + std::to_string(place.row) +
           ", \"item\": " + std::to_string(place.item) + ", \"field\": " + quoted(place.field);
}

}  // namespace

std::string json_escaped(std::string_view text) {
    std::string out;
    // Only a starting size: each escape makes the result longer than the input.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            // Names from the file system and text from the documents need not
            // be UTF-8, which JSON must be: a byte that starts no well-formed
            // sequence stands as U+FFFD.
            const std::size_t length = utf8_sequence_length(text.substr(i));
            if (length == 0) {
                out += "\\ufffd";
                // Moves on by one byte only, so a valid character right after a bad byte is kept.
                // The bytes ED A0 80 give three replacement characters, one for each byte.
                ++i;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
            continue;
        }
        ++i;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (byte < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out;
}

std::string finding_line(const Finding& finding) {
    return std::string(severity_name(finding.severity)) + " [" +
           std::string(kind_name(finding.kind)) + "] " + place_text(finding.place) + ": " +
           finding.text;
}

std::string report_text(const CheckReport& report) {
    std::string out;
    for (const Finding& finding : report.findings)
        out += finding_line(finding) + "\n";
    if (!report.capacity.empty()) {
        out += "\nDevice tables (rows used of rows available):\n";
        // The widths are minimums that line the columns up; a longer name pushes the rest of its
        // row to the right.
        for (const TableCapacity& table : report.capacity) {
            char line[128];
            std::snprintf(line, sizeof line, "  %-26s %-24s %5zu of %zu\n",
                          std::string(table.table).c_str(), std::string(table.document).c_str(),
                          table.used, table.available);
            out += line;
        }
    }
    out += "\n" + std::to_string(report.count(Severity::Error)) + " error(s), " +
           std::to_string(report.count(Severity::Warning)) + " warning(s)\n";
    return out;
}

std::string report_json(const CheckReport& report, std::string_view configuration) {
    std::string out = "{\n  \"configuration\": " + quoted(configuration) +
                      ",\n  \"errors\": " + std::to_string(report.count(Severity::Error)) +
                      ",\n  \"warnings\": " + std::to_string(report.count(Severity::Warning)) +
                      ",\n  \"findings\": [";
    for (std::size_t i = 0; i < report.findings.size(); ++i) {
        const Finding& f = report.findings[i];
        // The separator goes before each entry, not after it, so no comma follows the last one,
        // which JSON would not allow.
        out += i == 0 ? "\n" : ",\n";
        out += "    {\"severity\": " + quoted(severity_name(f.severity)) +
               ", \"kind\": " + quoted(kind_name(f.kind)) + ", " + place_json(f.place) +
               ", \"text\": " + quoted(f.text) + ", \"related\": [";
        for (std::size_t r = 0; r < f.related.size(); ++r)
            out += (r == 0 ? "{" : ", {") + place_json(f.related[r]) + "}";
        out += "]}";
    }
    // An empty list closes on the line it was opened on, as []; otherwise the bracket gets a line
    // of its own.
    out += report.findings.empty() ? "],\n" : "\n  ],\n";
    out += "  \"capacity\": [";
    for (std::size_t i = 0; i < report.capacity.size(); ++i) {
        const TableCapacity& t = report.capacity[i];
        out += i == 0 ? "\n" : ",\n";
        out += "    {\"table\": " + quoted(t.table) + ", \"document\": " + quoted(t.document) +
               ", \"used\": " + std::to_string(t.used) +
               ", \"available\": " + std::to_string(t.available) + "}";
    }
    out += report.capacity.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

}  // namespace plexor::check
