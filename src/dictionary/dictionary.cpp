/*
 * Looks up objects and their sub-objects by binary search and formats located messages. The
 * searches rely on both vectors being sorted, and the pointers they return point into those
 * vectors, so changing a vector can invalidate them.
 */
#include <algorithm>

#include "dictionary/dictionary.h"

namespace plexor::dictionary {

const SubObject* DictionaryObject::find(std::uint8_t sub_index) const {
    const auto found =
        std::lower_bound(subs.begin(), subs.end(), sub_index,
                         [](const SubObject& s, std::uint8_t wanted) { return s.sub < wanted; });
    // The search stops at the first sub-index not below the wanted one: with 0, 1 and 3 present,
    // asking for 2 lands on 3, so equality must be checked.
    return found != subs.end() && found->sub == sub_index ? &*found : nullptr;
}

const DictionaryObject* Dictionary::find(std::uint16_t index) const {
    const auto found = std::lower_bound(
        objects.begin(), objects.end(), index,
        [](const DictionaryObject& o, std::uint16_t wanted) { return o.index < wanted; });
    return found != objects.end() && found->index == index ? &*found : nullptr;
}

const SubObject* Dictionary::find(std::uint16_t index, std::uint8_t sub) const {
    const DictionaryObject* object = find(index);
    return object == nullptr ? nullptr : object->find(sub);
}

std::size_t Dictionary::entry_count() const {
    std::size_t count = 0;
    for (const DictionaryObject& object : objects)
        count += object.subs.size();
    return count;
}

std::string warning_text(const DictionaryWarning& warning) {
    return warning.file + (warning.line > 0 ? ":" + std::to_string(warning.line) : "") + ": " +
           warning.text;
}

std::string error_text(const DictionaryError& error) {
    return error.file + (error.line > 0 ? ":" + std::to_string(error.line) : "") + ": " +
           error.reason;
}

}  // namespace plexor::dictionary
