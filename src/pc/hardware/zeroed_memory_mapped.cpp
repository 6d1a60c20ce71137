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

}  // namespace

ZeroedMemory::ZeroedMemory(std::size_t size) : mapped_(round_up(size, huge_page)) {
    // Mapped with a huge page's room to spare, then cut to the huge pages
    // that lie wholly inside.
    const std::size_t reserved = mapped_ + huge_page;
    void* start =
        mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED) throw std::bad_alloc();
    const auto first = reinterpret_cast<std::uintptr_t>(start);
    const std::uintptr_t aligned = round_up(first, huge_page);
    if (aligned > first) munmap(start, aligned - first);
    if (const std::size_t tail = first + reserved - (aligned + mapped_)) {
        munmap(reinterpret_cast<void*>(aligned + mapped_), tail);
    }
    data_ = reinterpret_cast<BYTE*>(aligned);
#ifdef MADV_HUGEPAGE
    madvise(data_, mapped_, MADV_HUGEPAGE);  // a hint: without it, small pages
#endif
}

ZeroedMemory::~ZeroedMemory() {
    munmap(data_, mapped_);
}

}  // namespace pc
