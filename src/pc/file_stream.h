#pragma once

#include <cstddef>
#include <memory>

#include "pc/types.h"

namespace pc {

// Where a stream's bytes come from: an open file, or a test's fake.
class FileSource {
public:
    virtual ~FileSource() = default;
    // Up to `size` bytes into `buffer`: the count read, 0 at the end of the
    // file, or -1 when the read failed.
    virtual long read(BYTE* buffer, std::size_t size) = 0;
};

// A buffered read stream, as the C library of a DOS compiler has it: byte
// and little-endian word reads, an end-of-file indicator, and a separate
// error indicator that only a failed read sets. The byte read is an inline
// pointer step; the source is asked once per buffer.
class FileStream {
public:
    static constexpr int eof_value = -1;
    static constexpr std::size_t buffer_size = 64 * 1024;

    explicit FileStream(std::unique_ptr<FileSource> source);
    ~FileStream();
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // 0..255, or eof_value at the end of the file or after an error.
    int getc() { return next_ != end_ ? *next_++ : refill(); }
    // Low byte first; eof_value (FFFFh as a WORD) when either byte is missing.
    int getw();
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
    int refill();

    std::unique_ptr<FileSource> source_;
    BYTE* buffer_;
    const BYTE* next_;
    const BYTE* end_;
    bool eof_ = false;
    bool error_ = false;
};

}  // namespace pc
