/*
 * Owns one private anonymous mapping, which moves hand from object to object and the last holder
 * unmaps.
 */
#include "common/zeroed_memory.h"

#include <new>
#include <utility>

#include <sys/mman.h>

namespace plexor {

ZeroedMemory::ZeroedMemory(std::size_t bytes) : size_(bytes) {
    // mmap refuses a length of zero, so an empty block stays null and has nothing to unmap.
    if (bytes == 0)
        return;
    // Anonymous pages read as zero and are given a frame only when written.
    void* data = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED)
        throw std::bad_alloc();
    data_ = data;
}

ZeroedMemory::~ZeroedMemory() {
    if (data_ != nullptr)
        ::munmap(data_, size_);
}

ZeroedMemory::ZeroedMemory(ZeroedMemory&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

ZeroedMemory& ZeroedMemory::operator=(ZeroedMemory&& other) noexcept {
    if (this != &other) {
        // The local takes the present mapping and unmaps it when this block ends.
        ZeroedMemory old(std::move(*this));
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

}  // namespace plexor
