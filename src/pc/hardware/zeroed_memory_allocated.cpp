#include <cstdlib>
#include <new>

#include "pc/hardware/zeroed_memory.h"

namespace pc {

// The web page's memory is the page's own, with no pages to fault in.
ZeroedMemory::ZeroedMemory(std::size_t size)
    : data_(static_cast<BYTE*>(std::calloc(size, 1))), mapped_(size) {
    if (data_ == nullptr) throw std::bad_alloc();
}

ZeroedMemory::~ZeroedMemory() {
    std::free(data_);
}

}  // namespace pc
