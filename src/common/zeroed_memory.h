#pragma once

#include <cstddef>
#include <span>
#include <type_traits>

namespace plexor {

// A block of zeroed memory taken straight from the system: a page of it costs
// nothing until it is first written, so a large buffer of which a run uses a
// little (an image buffer past the image's end, a lookup array indexed by
// 16-bit keys) is cheap to make. Filling a vector with zeros instead would
// touch every page. Fails like `new`, with std::bad_alloc.
class ZeroedMemory {
  public:
    explicit ZeroedMemory(std::size_t bytes);
    ~ZeroedMemory();
    ZeroedMemory(ZeroedMemory&& other) noexcept;
    ZeroedMemory& operator=(ZeroedMemory&& other) noexcept;
    ZeroedMemory(const ZeroedMemory&) = delete;
    ZeroedMemory& operator=(const ZeroedMemory&) = delete;

    std::size_t size() const { return size_; }

    // The block as `size() / sizeof(T)` values of T, all bits zero.
    template <class T>
    std::span<T> as() const {
        static_assert(std::is_trivially_copyable_v<T>);
        return std::span<T>(static_cast<T*>(data_), size_ / sizeof(T));
    }

  private:
    void* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace plexor
