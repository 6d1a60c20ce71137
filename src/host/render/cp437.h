#pragma once

#include "pc/hardware/types.h"

namespace render {

// The Unicode character that code page 437, the PC's character set, shows
// for `code` (the graphic symbols included, as the text screen shows them for
// codes below 32; U+0000 for code 0, which shows blank).
char32_t cp437_to_unicode(BYTE code);

}  // namespace render
