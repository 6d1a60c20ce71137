#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "pc/hardware/video_adapter.h"

// Shows `size` bytes as the viewer shows a TARGA file: the header read and
// the display pass, on a fresh headless machine, into its video adapter,
// which `shown` is then given. Whatever the bytes, this returns: the
// program's own refusals and exits end the pass, nothing else may.
void show_bytes(const std::uint8_t* data, std::size_t size,
                const std::function<void(const pc::VideoAdapter&)>& shown = {});
