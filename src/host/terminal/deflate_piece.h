#pragma once

#include <string>

namespace host {

// `stream`, a whole raw deflate stream, made a piece that another can
// follow, as zlib's sync flush ends one: its last block no longer marked
// the last, and an empty stored block after it, which ends on a byte
// boundary. Throws if `stream` is not a whole deflate stream.
void make_joinable(std::string& stream);

}  // namespace host
