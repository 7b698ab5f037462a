/*
 * Turns enum values of findings and register uses into words from the language table. Kinds and
 * sources are found by adding the enum's number to a first entry, so the enums and their texts
 * must keep the same order.
 */
#include "check_view/check_view_texts.h"

#include "check/finding_texts.h"

namespace plexor::check_view {

QString severity_text(const language::LangTable& texts, check::Severity severity) {
    return findings_text(texts,
                         severity == check::Severity::Error ? kSeverityError : kSeverityWarning);
}

QString kind_text(const language::LangTable& texts, check::FindingKind kind) {
    // The kinds after the first six have their names in their own blocks.
    if (kind == check::FindingKind::Dictionary)
        return lang(texts, check::kDictionaryKindSlot);
    // Entries 14 to 19 hold kinds 0 to 5; entry 20 is already another text.
    return findings_text(texts, kKindEditor + static_cast<int>(kind));
}

QString access_text(const language::LangTable& texts, check::Access access) {
    return map_text(texts, access == check::Access::ReadOnly ? kReadOnly : kReadWrite);
}

QString source_text(const language::LangTable& texts, check::UseSource source) {
    return map_text(texts, kFirstSourceName + static_cast<int>(source));
}

}  // namespace plexor::check_view
