/*
 * Finds an offset in two steps: an array over all 16-bit indices leads to the chain of one index,
 * and the chain links that index's entries by position in a shared vector. Filing and lookup both
 * enter through that array, where 0 means no chain, so clearing has to reset it together with the
 * two vectors.
 */
#include "compiler/server_object_offsets.h"

namespace plexor::compiler {

ServerObjectOffsets::ServerObjectOffsets()
    : heads_memory_((std::size_t{1} << 16) * sizeof(std::uint32_t)),
      heads_(heads_memory_.as<std::uint32_t>()) {}

bool ServerObjectOffsets::add(std::uint16_t index, std::uint8_t sub_index, std::uint16_t offset) {
    std::uint32_t& head = heads_[index];
    if (head == 0) {
        // Taking the size after the push stores position + 1: the first index filed gets chain 0
        // and head 1.
        chains_.push_back(Chain{index, kNone, kNone});
        head = static_cast<std::uint32_t>(chains_.size());
    } else if (find(index, sub_index)) {
        return false;
    }
    Chain& chain = chains_[head - 1];
    const auto entry = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back(Entry{sub_index, offset, kNone});
    if (chain.last == kNone)
        chain.first = entry;
    else
        entries_[chain.last].next = entry;
    chain.last = entry;
    return true;
}

std::optional<std::uint16_t> ServerObjectOffsets::find(std::uint16_t index,
                                                       std::uint8_t sub_index) const {
    const std::uint32_t head = heads_[index];
    if (head == 0)
        return std::nullopt;
    for (std::uint32_t e = chains_[head - 1].first; e != kNone; e = entries_[e].next) {
        if (entries_[e].sub_index == sub_index)
            return entries_[e].offset;
    }
    return std::nullopt;
}

void ServerObjectOffsets::clear() {
    // The chains name the heads to reset, so this loop must run before they are dropped.
    for (const Chain& chain : chains_)
        heads_[chain.index] = 0;
    chains_.clear();
    entries_.clear();
}

}  // namespace plexor::compiler
