#pragma once

#include <cstddef>
#include <cstdint>

#include "host/render/console_font.h"
#include "scratch_dir.h"

// One input through everything the fuzz target tries it on:
// - shown as a TARGA file (show_bytes), and the screen it leaves recorded
//   as --record records it, into a scratch folder: each JSON must parse
//   and each PNG decode, at the JSON's size in a graphics mode;
// - read as a key script, in reads of a size its first byte chooses: the
//   keys must be those of the script read whole;
// - split at its new lines into a folder's names, given their DOS 8.3
//   names: one each, all different, all valid, a valid name its own.
// A fault is said on standard error and aborts, for the fuzzer to keep.
class FuzzPass {
  public:
    void run(const std::uint8_t* data, std::size_t size);

  private:
    testing_support::ScratchDir scratch_;  // the recorder's folder
    render::ConsoleFont font_;
};
