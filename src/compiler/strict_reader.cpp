#include "compiler/strict_reader.h"

#include "common/int_text.h"
#include "compiler/document_values.h"
#include "compiler/project_documents.h"

namespace plexor::compiler {

IntAttribute read_int_attribute(pugi::xml_node row, const char* name) {
    IntAttribute out;
    const auto text = attribute_view(row, name);
    if (!text)
        return out;
    const auto value = parse_int_text(*text);
    if (!value)
        out.text = *text;  // kept for the message
    out.status = value ? IntAttribute::Status::Ok : IntAttribute::Status::NotInteger;
    out.value = value.value_or(0);
    return out;
}

std::int32_t StrictRow::require(const char* attribute) {
    if (error_)
        return 0;
    IntAttribute read = read_int_attribute(node_, attribute);
    switch (read.status) {
        case IntAttribute::Status::Ok:
            return read.value;
        case IntAttribute::Status::Missing:
            error_ = located_error(document_, row_, item_, attribute, {}, "is missing");
            return 0;
        case IntAttribute::Status::NotInteger:
            break;
    }
    const std::string what = "has \"" + read.text + "\", which is not an integer";
    error_ = located_error(document_, row_, item_, attribute, std::move(read.text), what);
    return 0;
}

std::int32_t StrictRow::value_or(const char* attribute, std::int32_t fallback) const {
    const IntAttribute read = read_int_attribute(node_, attribute);
    return read.ok() ? read.value : fallback;
}

void StrictRow::reject(const char* attribute, std::string text, const std::string& why) {
    if (error_)
        return;
    const std::string what = "has \"" + text + "\", " + why;
    error_ = located_error(document_, row_, item_, attribute, std::move(text), what);
}

}  // namespace plexor::compiler
