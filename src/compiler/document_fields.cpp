#include "compiler/document_fields.h"

#include "common/int_text.h"

namespace plexor::compiler {
namespace {

// Names are short: compared in place rather than measured first.
bool same_name(const char* name, std::string_view expected) {
    for (const char c : expected) {
        if (*name++ != c)
            return false;
    }
    return *name == '\0';
}

// The slot of an attribute name, trying `guess` first: rows written by the
// editors hold their attributes in layout order. names.size() when the
// compiler does not read the attribute.
std::size_t slot_of(std::span<const std::string_view> names, const char* name, std::size_t guess) {
    if (guess < names.size() && same_name(name, names[guess]))
        return guess;
    for (std::size_t slot = 0; slot < names.size(); ++slot) {
        if (same_name(name, names[slot]))
            return slot;
    }
    return names.size();
}

}  // namespace

void DocumentFields::read_rows(pugi::xml_node parent) {
    std::size_t added = 0;
    for (pugi::xml_node row = parent.first_child(); row; row = row.next_sibling())
        ++added;
    const std::size_t width = names_.size();
    values_.resize(values_.size() + added * width);  // every attribute missing

    FieldValue* slots = values_.data() + rows_ * width;
    for (pugi::xml_node row = parent.first_child(); row; row = row.next_sibling()) {
        std::size_t guess = 0;
        for (pugi::xml_attribute a = row.first_attribute(); a; a = a.next_attribute()) {
            const std::size_t slot = slot_of(names_, a.name(), guess);
            if (slot == width || slots[slot].present())
                continue;
            const char* text = a.value();
            slots[slot] = FieldValue{text, parse_int_text(text)};
            guess = slot + 1;
        }
        slots += width;
    }
    rows_ += added;
}

}  // namespace plexor::compiler
