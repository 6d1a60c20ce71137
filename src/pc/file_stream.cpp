#include "pc/file_stream.h"

#include <new>
#include <utility>

namespace pc {

namespace {

// A large buffer that starts part-way into a page makes the kernel's copy
// several times slower.
constexpr std::align_val_t page_alignment{4096};

}  // namespace

FileStream::FileStream(std::unique_ptr<FileSource> source)
    : source_(std::move(source)),
      buffer_(static_cast<BYTE*>(::operator new(buffer_size, page_alignment))),
      next_(buffer_),
      end_(buffer_) {}

FileStream::~FileStream() {
    ::operator delete(buffer_, page_alignment);
}

int FileStream::getw() {
    const int low = getc();
    if (low == eof_value) {
        return eof_value;
    }
    const int high = getc();
    if (high == eof_value) {
        return eof_value;
    }
    return low | high << 8;
}

int FileStream::refill() {
    // Both indicators are sticky: once set, the source is not asked again.
    if (eof_ || error_) {
        return eof_value;
    }
    const long count = source_->read(buffer_, buffer_size);
    if (count <= 0) {
        (count == 0 ? eof_ : error_) = true;
        return eof_value;
    }
    next_ = buffer_;
    end_ = buffer_ + count;
    return *next_++;
}

}  // namespace pc
