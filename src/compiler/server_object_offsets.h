#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "common/zeroed_memory.h"

namespace plexor::compiler {

// The data-area offsets of server objects by (index, sub-index); the first
// filing of a pair counts. Objects are chained per 16-bit index, so a lookup
// walks only the sub-indices of one index, and clearing touches only the
// indices in use: nothing is allocated again by the next compilation. The
// array over all 65536 indices is zeroed memory, so only the parts of it
// that hold indices in use are ever touched.
class ServerObjectOffsets {
  public:
    ServerObjectOffsets();

    // Files the pair at `offset` unless it is filed already; true when filed now.
    bool add(std::uint16_t index, std::uint8_t sub_index, std::uint16_t offset);
    std::optional<std::uint16_t> find(std::uint16_t index, std::uint8_t sub_index) const;
    // The 0-based place of a filed index among the indices, in order of their
    // first filing.
    std::size_t index_number(std::uint16_t index) const { return heads_[index] - 1; }
    void clear();

  private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;
    struct Chain {
        std::uint16_t index = 0;
        std::uint32_t first = kNone;  // entries, linked by `next`
        std::uint32_t last = kNone;
    };
    struct Entry {
        std::uint8_t sub_index = 0;
        std::uint16_t offset = 0;
        std::uint32_t next = kNone;
    };

    ZeroedMemory heads_memory_;
    std::span<std::uint32_t> heads_;  // per index: its chain + 1, or 0
    std::vector<Chain> chains_;
    std::vector<Entry> entries_;
};

}  // namespace plexor::compiler
