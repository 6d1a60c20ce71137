#pragma once

#include <string_view>

namespace host {

// Writes the whole of `text` to `fd`, again after an interrupted or short
// write. Returns false, errno saying why, when the descriptor takes no
// more: whether that ends the run is the caller's to say.
bool write_all(int fd, std::string_view text);

}  // namespace host
