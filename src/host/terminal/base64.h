#pragma once

#include <string>
#include <string_view>

namespace host {

// `bytes` in base64 (RFC 4648's alphabet, padded with '=').
std::string base64(std::string_view bytes);

}  // namespace host
