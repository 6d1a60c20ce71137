#pragma once

#include <cstddef>
#include <string>
#include <vector>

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

// The peer: stb_image decoding the same file into 24-bit RGB.
unsigned stb_decode(const std::string& path);

// The limit: the file read into memory whole, and one frame of 15-bit
// pixels copied from it, as much memory traffic as the pass needs at least.
class ReadAndCopy {
  public:
    unsigned run(const std::string& path, int width, int height);

  private:
    std::vector<unsigned char> file_;
    std::vector<unsigned char> frame_;
};
