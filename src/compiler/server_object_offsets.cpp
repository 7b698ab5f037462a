#include "compiler/server_object_offsets.h"

namespace plexor::compiler {

bool ServerObjectOffsets::add(std::uint16_t index, std::uint8_t sub_index, std::uint16_t offset) {
    std::uint32_t& head = heads_[index];
    if (head == kNone) {
        head = static_cast<std::uint32_t>(chains_.size());
        chains_.push_back(Chain{index, kNone, kNone});
    } else if (find(index, sub_index)) {
        return false;
    }
    Chain& chain = chains_[head];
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
    if (head == kNone)
        return std::nullopt;
    for (std::uint32_t e = chains_[head].first; e != kNone; e = entries_[e].next) {
        if (entries_[e].sub_index == sub_index)
            return entries_[e].offset;
    }
    return std::nullopt;
}

void ServerObjectOffsets::clear() {
    for (const Chain& chain : chains_)
        heads_[chain.index] = kNone;
    chains_.clear();
    entries_.clear();
}

}  // namespace plexor::compiler
