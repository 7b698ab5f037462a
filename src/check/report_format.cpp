#include "check/report_format.h"

#include <cstdio>

namespace plexor::check {
namespace {

std::string quoted(std::string_view text) {
    return "\"" + json_escaped(text) + "\"";
}

std::string place_json(const Place& place) {
    return "\"document\": " + quoted(place.document) + ", \"row\": " + std::to_string(place.row) +
           ", \"item\": " + std::to_string(place.item) + ", \"field\": " + quoted(place.field);
}

}  // namespace

std::string json_escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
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
                if (static_cast<unsigned char>(c) < 0x20) {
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

std::string report_text(const CheckReport& report) {
    std::string out;
    for (const Finding& finding : report.findings) {
        out += std::string(severity_name(finding.severity)) + " [" +
               std::string(kind_name(finding.kind)) + "] " + place_text(finding.place) + ": " +
               finding.text + "\n";
    }
    if (!report.capacity.empty()) {
        out += "\nDevice tables (rows used of rows available):\n";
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
        out += i == 0 ? "\n" : ",\n";
        out += "    {\"severity\": " + quoted(severity_name(f.severity)) +
               ", \"kind\": " + quoted(kind_name(f.kind)) + ", " + place_json(f.place) +
               ", \"text\": " + quoted(f.text) + ", \"related\": [";
        for (std::size_t r = 0; r < f.related.size(); ++r)
            out += (r == 0 ? "{" : ", {") + place_json(f.related[r]) + "}";
        out += "]}";
    }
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
