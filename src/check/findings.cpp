/*
 * Gives severities and kinds their fixed names and counts a report's findings by severity.
 */
#include "check/findings.h"

#include <algorithm>

namespace plexor::check {

std::string_view severity_name(Severity severity) {
    return severity == Severity::Error ? "error" : "warning";
}

// The switch has no default, so compilers can warn when a new kind lacks a name; the last return
// covers values outside the enumeration.
std::string_view kind_name(FindingKind kind) {
    switch (kind) {
        case FindingKind::Editor:
            return "editor";
        case FindingKind::Build:
            return "build";
        case FindingKind::RegisterConflict:
            return "register-conflict";
        case FindingKind::CobIdConflict:
            return "cob-id-conflict";
        case FindingKind::Dangling:
            return "dangling";
        case FindingKind::Eds:
            return "eds";
        case FindingKind::Dictionary:
            return "dictionary";
    }
    return "editor";
}

// Scans the whole list on each call, as does `has_errors`.
std::size_t CheckReport::count(Severity severity) const {
    return static_cast<std::size_t>(
        std::count_if(findings.begin(), findings.end(),
                      [severity](const Finding& finding) { return finding.severity == severity; }));
}

}  // namespace plexor::check
