#include <sys/mman.h>

#include <cstdint>
#include <new>

#include "pc/hardware/zeroed_memory.h"

namespace pc {

namespace {

constexpr std::size_t huge_page = std::size_t{2} << 20;

std::size_t round_up(std::size_t size, std::size_t unit) {
    return (size + unit - 1) / unit * unit;
}

// `size` bytes of zeroed memory, or MAP_FAILED.
void* map(std::size_t size) {
    return mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
}

}  // namespace

ZeroedMemory::ZeroedMemory(std::size_t size) : mapped_(round_up(size, huge_page)) {
    // Linux places a mapping of whole huge pages on a huge page's boundary
    // where it can (since 6.7); elsewhere it is mapped with a huge page's
    // room to spare, then cut to the huge pages that lie wholly inside.
    void* start = map(mapped_);
    if (start == MAP_FAILED) throw std::bad_alloc();
    if (reinterpret_cast<std::uintptr_t>(start) % huge_page != 0) {
        munmap(start, mapped_);
        const std::size_t reserved = mapped_ + huge_page;
        if ((start = map(reserved)) == MAP_FAILED) throw std::bad_alloc();
        const auto first = reinterpret_cast<std::uintptr_t>(start);
        const std::uintptr_t aligned = round_up(first, huge_page);
        if (aligned > first) munmap(start, aligned - first);
        if (const std::size_t tail = first + reserved - (aligned + mapped_)) {
            munmap(reinterpret_cast<void*>(aligned + mapped_), tail);
        }
        start = reinterpret_cast<void*>(aligned);
    }
    data_ = static_cast<BYTE*>(start);
#ifdef MADV_HUGEPAGE
    madvise(data_, mapped_, MADV_HUGEPAGE);  // a hint: without it, small pages
#endif
}

ZeroedMemory::~ZeroedMemory() {
    munmap(data_, mapped_);
}

}  // namespace pc
