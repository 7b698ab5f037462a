#include "compiler/strict_reader.h"

#include "compiler/project_documents.h"

namespace plexor::compiler {

std::int32_t StrictRow::require(std::string_view attribute) {
    if (error_)
        return 0;
    const RowAttribute* read = values_.find(attribute);
    if (read && read->number)
        return *read->number;
    if (!read) {
        error_ = located_error(document_, row_, item_, std::string(attribute), {}, "is missing");
    } else {
        const std::string what = "has \"" + std::string(read->text) + "\", which is not an integer";
        error_ = located_error(document_, row_, item_, std::string(attribute),
                               std::string(read->text), what);
    }
    return 0;
}

std::int32_t StrictRow::value_or(std::string_view attribute, std::int32_t fallback) const {
    const RowAttribute* read = values_.find(attribute);
    return read ? read->number.value_or(fallback) : fallback;
}

void StrictRow::reject(std::string_view attribute, std::string text, const std::string& why) {
    if (error_)
        return;
    const std::string what = "has \"" + text + "\", " + why;
    error_ = located_error(document_, row_, item_, std::string(attribute), std::move(text), what);
}

}  // namespace plexor::compiler
