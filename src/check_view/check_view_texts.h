#pragma once

#include <QString>
#include <string_view>

#include "check/findings.h"
#include "check/register_uses.h"
#include "language/lang_table.h"

namespace plexor::check_view {

// Entry e of the findings window's block is slot kFindingsSlot + e, of the
// register map window's block kMapSlot + e.
inline constexpr int kFindingsSlot = 1600;
inline constexpr int kMapSlot = 1700;

// The entries of the findings window's block (it also holds the check before
// anything is written for the device).
enum FindingsEntry : int {
    kFindingsCaption = 0,
    kFindingsDescription = 1,
    kFindingsClose = 2,
    kCheckAgain = 3,
    kCopy = 4,
    kOpenRegisterMap = 5,
    kHeaderSeverity = 6,  // then kind, document, row, field, text
    kSeverityError = 12,
    kSeverityWarning = 13,
    kKindEditor = 14,  // then one entry per kind, in the order of FindingKind
    kAllSeverities = 20,
    kAllKinds = 21,
    kDeviceTables = 22,
    kRowsOfAvailable = 23,  // "%1 of %2"
    kNoFinding = 24,
    kCountsLine = 25,  // "%1 errors, %2 warnings"
    kDoubleClickHint = 26,
    kCapacityUnknown = 27,
    kErrorsStopWriting = 28,
    kContinueAnyway = 29,
    kYes = 30,
    kNo = 31,
    kOk = 32,
    kRowRegister = 33,      // "%1, register %2"
    kFirstTableName = 34,   // ten entries, in the order of the device tables
};

// The entries of the register map window's block.
enum MapEntry : int {
    kMapCaption = 0,
    kMapDescription = 1,
    kMapClose = 2,
    kHeaderAddress = 3,  // then 4xxxx, access, high byte, low byte, source, place, mnemonic
    kFilterLabel = 11,
    kOnlyUsedTwice = 12,
    kExportCsv = 13,
    kExportHtml = 14,
    kExportMarkdown = 15,
    kOpenInBrowser = 16,
    kUsedRanges = 17,  // "Used: %1"
    kUsedTwice = 18,   // "Used more than once: %1"
    kNone = 19,
    kUseCount = 20,  // "%1 registers, %2 uses"
    kNotWritten = 21,
    kReadOnly = 22,
    kReadWrite = 23,
    kFirstSourceName = 24,  // seven entries, in the order of UseSource
    kBrowserFailed = 31,
    kCsvFilter = 32,
    kHtmlFilter = 33,
    kMarkdownFilter = 34,
};

inline QString lang(const language::LangTable& texts, int slot) {
    return QString::fromStdString(texts.text(slot));
}
inline QString findings_text(const language::LangTable& texts, int entry) {
    return lang(texts, kFindingsSlot + entry);
}
inline QString map_text(const language::LangTable& texts, int entry) {
    return lang(texts, kMapSlot + entry);
}

QString severity_text(const language::LangTable& texts, check::Severity severity);
QString kind_text(const language::LangTable& texts, check::FindingKind kind);
QString access_text(const language::LangTable& texts, check::Access access);
QString source_text(const language::LangTable& texts, check::UseSource source);

inline QString from_std(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace plexor::check_view
