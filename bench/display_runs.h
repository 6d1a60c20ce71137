#pragma once

#include <chrono>

#include "pc/host.h"
#include "scratch_dir.h"

// The whole viewer shown on a real display host (the window), its keys
// given one for each wait as the headless host gives them: the time from
// the key at the header screen of the only file in `dir` to the end of the
// present that shows its picture.
std::chrono::nanoseconds header_key_to_picture(pc::Host& display,
                                               const testing_support::ScratchDir& dir);
