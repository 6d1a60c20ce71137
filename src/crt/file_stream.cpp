/*
 * Serves byte, word and block reads from one buffer whose unread bytes lie between next_ and end_.
 * When the two meet, fill() asks the handle for more and resets both. A zero or negative count
 * sets an indicator instead, and the handle is then left alone.
 */
#include "crt/file_stream.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace crt {

namespace {

// A large buffer that starts part-way into a page makes the kernel's copy
// several times slower.
constexpr std::align_val_t page_alignment{4096};

}  // namespace

FileStream::FileStream(std::unique_ptr<pc::dos::FileHandle> handle)
    : handle_(std::move(handle)),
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
    // A lone last byte is used up here: the word is lost, not returned in half.
    const int high = getc();
    if (high == eof_value) {
        return eof_value;
    }
    return low | high << 8;
}

std::size_t FileStream::read(BYTE* out, std::size_t size) {
    std::size_t done = 0;
    while (done < size && (next_ != end_ || fill())) {
        const std::size_t count = std::min(size - done, static_cast<std::size_t>(end_ - next_));
        std::memcpy(out + done, next_, count);
        next_ += count;
        done += count;
    }
    return done;
}

const BYTE* FileStream::take(std::size_t size) {
    if (next_ == end_ && !fill()) return nullptr;
    // Bytes left over are not joined to the next buffer, so read() must fetch a block that spans a
    // refill.
    if (static_cast<std::size_t>(end_ - next_) < size) return nullptr;
    const BYTE* at = next_;
    next_ += size;
    return at;
}

bool FileStream::fill() {
    // Both indicators are sticky: once set, the handle is not asked again.
    if (eof_ || error_) {
        return false;
    }
    const long count = handle_->read(buffer_, buffer_size);
    // next_ and end_ stay put here, so the last byte can still be pushed back at the end.
    if (count <= 0) {
        (count == 0 ? eof_ : error_) = true;
        return false;
    }
    next_ = buffer_;
    end_ = buffer_ + count;
    return true;
}

}  // namespace crt
