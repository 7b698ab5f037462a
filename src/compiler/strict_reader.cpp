#include "compiler/strict_reader.h"

#include "common/quoted_value.h"
#include "compiler/project_documents.h"

namespace plexor::compiler {

void StrictRow::note_unreadable(std::size_t slot) {
    if (error_)
        return;
    const FieldValue& read = values_[slot];
    const std::string attribute(values_.name(slot));
    if (!read.present()) {
        error_ = located_error(document_, row_, item_, attribute, {}, "is missing");
    } else {
        const std::string text = *read.text;
        error_ = located_error(document_, row_, item_, attribute, text,
                               "has " + quoted_value(text) + ", which is not an integer");
    }
}

std::int32_t StrictRow::value_or(std::size_t slot, std::int32_t fallback) const {
    return values_[slot].number.value_or(fallback);
}

void StrictRow::reject(std::size_t slot, const std::string& why) {
    if (error_)
        return;
    const std::string text = values_[slot].present() ? *values_[slot].text : std::string();
    error_ = located_error(document_, row_, item_, std::string(values_.name(slot)), text,
                           "has " + quoted_value(text) + ", " + why);
}

}  // namespace plexor::compiler
