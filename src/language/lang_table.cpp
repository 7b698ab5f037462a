/*
 * Bounds-checked reading and replacing of single slots; neither changes the number of slots.
 */
#include "language/lang_table.h"

namespace plexor::language {

const std::string& LangTable::text(int slot) const {
    // Static, because a reference to it is returned.
    static const std::string kNone;
    if (slot < 0 || slot >= size())
        return kNone;
    return texts_[static_cast<std::size_t>(slot)];
}

void LangTable::replace(int slot, std::string text) {
    if (slot < 0 || slot >= size())
        return;
    texts_[static_cast<std::size_t>(slot)] = std::move(text);
}

}  // namespace plexor::language
