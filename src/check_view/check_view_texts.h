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
inline constexpr int kFindingsCaption = 0;
inline constexpr int kFindingsDescription = 1;
inline constexpr int kFindingsClose = 2;
inline constexpr int kCheckAgain = 3;
inline constexpr int kCopy = 4;
inline constexpr int kOpenRegisterMap = 5;
inline constexpr int kHeaderSeverity = 6;  // then kind, document, row, field, text
inline constexpr int kSeverityError = 12;
inline constexpr int kSeverityWarning = 13;
inline constexpr int kKindEditor = 14;  // then one entry per kind, in the order of FindingKind,
                                        // up to the eds kind (the later ones: kind_text)
inline constexpr int kAllSeverities = 20;
inline constexpr int kAllKinds = 21;
inline constexpr int kDeviceTables = 22;
inline constexpr int kRowsOfAvailable = 23;  // "%1 of %2"
inline constexpr int kNoFinding = 24;
inline constexpr int kCountsLine = 25;  // "%1 errors, %2 warnings"
inline constexpr int kDoubleClickHint = 26;
inline constexpr int kCapacityUnknown = 27;
inline constexpr int kErrorsStopWriting = 28;
inline constexpr int kContinueAnyway = 29;
inline constexpr int kYes = 30;
inline constexpr int kNo = 31;
inline constexpr int kOk = 32;
inline constexpr int kRowRegister = 33;      // "%1, register %2"
inline constexpr int kFirstTableName = 34;   // ten entries, in the order of the device tables
inline constexpr int kEditorTakesFewer = 80;  // a gauge's hint: "%1: the editor takes %2 rows, ..."

// The entries of the register map window's block.
inline constexpr int kMapCaption = 0;
inline constexpr int kMapDescription = 1;
inline constexpr int kMapClose = 2;
inline constexpr int kHeaderAddress = 3;  // then 4xxxxx, access, high byte, low byte, source, place, mnemonic
inline constexpr int kFilterLabel = 11;
inline constexpr int kOnlyUsedTwice = 12;
// 13 to 15: the export buttons, and 32 to 34 their file filters, named by
// check::kMapFormats.
inline constexpr int kOpenInBrowser = 16;
inline constexpr int kUsedRanges = 17;  // "Used: %1"
inline constexpr int kUsedTwice = 18;   // "Used more than once: %1"
inline constexpr int kNone = 19;
inline constexpr int kUseCount = 20;  // "%1 registers, %2 uses"
inline constexpr int kNotWritten = 21;
inline constexpr int kReadOnly = 22;
inline constexpr int kReadWrite = 23;
inline constexpr int kFirstSourceName = 24;  // seven entries, in the order of UseSource
inline constexpr int kBrowserFailed = 31;
inline constexpr int kWrittenTo = 50;  // "Written: %1" after an export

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
