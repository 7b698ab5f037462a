#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace plexor::compiler {

// The data-area offsets of server objects by (index, sub-index); the first
// filing of a pair counts. Objects are chained per 16-bit index, so a lookup
// walks only the sub-indices of one index, and clearing touches only the
// indices in use: nothing is allocated again by the next compilation.
class ServerObjectOffsets {
  public:
    ServerObjectOffsets() : heads_(std::size_t{1} << 16, kNone) {}

    // Files the pair at `offset` unless it is filed already; true when filed now.
    bool add(std::uint16_t index, std::uint8_t sub_index, std::uint16_t offset);
    std::optional<std::uint16_t> find(std::uint16_t index, std::uint8_t sub_index) const;
    // The 0-based place of a filed index among the indices, in order of their
    // first filing.
    std::size_t index_number(std::uint16_t index) const { return heads_[index]; }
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

    std::vector<std::uint32_t> heads_;  // per index: its chain, or kNone
    std::vector<Chain> chains_;
    std::vector<Entry> entries_;
};

}  // namespace plexor::compiler
