#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "bench/page_buffer.h"
#include "host/headless/headless_host.h"
#include "pc/machine.h"

// The three ways of getting a TARGA file on disk onto a screen that the
// benchmarks compare. Each returns a small checksum of what it produced, so
// that none of the work can be left out by the compiler.

// The viewer's own: its header read and display pass, through the emulated
// PC's file stream, video BIOS and bank window, on a machine of its own.
class ViewerPass {
  public:
    ViewerPass();
    ViewerPass(const ViewerPass&) = delete;
    ViewerPass& operator=(const ViewerPass&) = delete;

    // Opens the file as the menu does, reads the header and shows it.
    unsigned show(const std::string& path);
    // The screen as the last show left it.
    const pc::VideoAdapter& video() const { return machine_.video(); }

  private:
    host::HeadlessHost host_;
    pc::Machine machine_;
};

// A file read whole into page-aligned memory, as the viewer's file stream
// reads (bench/page_buffer.h), the memory kept from one read to the next.
class PagedFile {
  public:
    PagedFile() = default;
    PagedFile(const PagedFile&) = delete;
    PagedFile& operator=(const PagedFile&) = delete;
    ~PagedFile() { page_buffer_free(&buffer_); }

    // Throws when the file cannot be read.
    void read(const std::string& path);
    const unsigned char* data() const { return buffer_.data; }
    std::size_t size() const { return buffer_.size; }

  private:
    PageBuffer buffer_{};
};

// The peer: the file read into memory, and stb_image decoding it into
// 24-bit RGB.
class StbDecode {
  public:
    unsigned run(const std::string& path);

  private:
    PagedFile file_;
};

// The limit: the file read into memory whole, and one frame of 15-bit
// pixels copied from it, as much memory traffic as the pass needs at least.
class ReadAndCopy {
  public:
    unsigned run(const std::string& path, int width, int height);

  private:
    PagedFile file_;
    std::vector<unsigned char> frame_;
};
