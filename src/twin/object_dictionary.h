#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "twin/sdo.h"

namespace plexor::twin {

// An object of a dictionary as one number: index << 8 | sub-index.
inline std::uint32_t object_key(sdo::ObjectId object) {
    return (std::uint32_t{object.index} << 8) | object.sub_index;
}

// One object of a dictionary: where its bytes are, and what its access lets
// a client do.
struct Entry {
    std::uint32_t key = 0;  // index << 8 | sub-index
    std::uint16_t store = 0;
    bool readable = true;
    bool writable = true;
    bool segmented = false;  // a dictionary's object, uploaded in segments when large
};

// An object dictionary: entries sorted by key.
struct Dictionary {
    std::vector<Entry> entries;

    void add(sdo::ObjectId object, std::uint16_t store, bool readable = true,
             bool writable = true) {
        entries.push_back(Entry{object_key(object), store, readable, writable});
    }
    void sort() {
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return a.key < b.key; });
    }
    // The entry of the object, or the abort code that says what is missing.
    std::pair<const Entry*, std::uint32_t> find(sdo::ObjectId object) const {
        const std::uint32_t key = object_key(object);
        auto at =
            std::lower_bound(entries.begin(), entries.end(), key,
                             [](const Entry& entry, std::uint32_t k) { return entry.key < k; });
        if (at != entries.end() && at->key == key)
            return {&*at, 0};
        // The neighbours of where the key would be tell whether the index is there.
        const bool index_known =
            (at != entries.end() && (at->key >> 8) == object.index) ||
            (at != entries.begin() && (std::prev(at)->key >> 8) == object.index);
        return {nullptr, index_known ? sdo::kAbortNoSubIndex : sdo::kAbortNoObject};
    }
};

}  // namespace plexor::twin
