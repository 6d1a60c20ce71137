#pragma once

#include <cstddef>
#include <memory>

#include "crt/types.h"
#include "pc/dos/file_handle.h"

namespace crt {

// A buffered read stream over a DOS file handle, as the C library of a DOS
// compiler has it: byte, little-endian word and block reads, an end-of-file
// indicator, and a separate error indicator that only a failed read sets.
// The byte read is an inline pointer step; the handle is asked once per
// buffer.
class FileStream {
  public:
    static constexpr int eof_value = -1;
    static constexpr std::size_t buffer_size = 128 * 1024;

    explicit FileStream(std::unique_ptr<pc::dos::FileHandle> handle);
    ~FileStream();
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // 0..255, or eof_value at the end of the file or after an error.
    int getc() { return next_ != end_ || fill() ? *next_++ : eof_value; }
    // Low byte first; eof_value (FFFFh as a WORD) when either byte is missing.
    int getw();
    // Up to `size` bytes into `out`, copied from the buffer, which is refilled
    // with one read of the handle at a time. Fewer at the end of the file,
    // and when a read fails: then only the bytes read before the failure.
    std::size_t read(BYTE* out, std::size_t size);
    // The next `size` bytes where the buffer holds them all (an empty buffer
    // is refilled first): the stream moves past them, and they stay there
    // until its next read. nullptr, with nothing read, where it holds fewer.
    const BYTE* take(std::size_t size);
    // Pushes one byte back, as the C library's ungetc: the next read returns
    // it. Only a byte just read can go back; eof_value never does.
    int ungetc(int c) {
        if (c == eof_value || next_ == buffer_) return eof_value;
        --next_;
        buffer_[next_ - buffer_] = static_cast<BYTE>(c);
        return c;
    }

    bool eof() const { return eof_; }
    bool error() const { return error_; }

  private:
    // Reads the next buffer from the handle; false at the end of the file or
    // on a failed read, which set their indicator.
    bool fill();

    std::unique_ptr<pc::dos::FileHandle> handle_;
    BYTE* buffer_;
    const BYTE* next_;
    const BYTE* end_;
    bool eof_ = false;
    bool error_ = false;
};

}  // namespace crt
