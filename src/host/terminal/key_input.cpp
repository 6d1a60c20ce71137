#include "host/terminal/key_input.h"

#include <unistd.h>

#include <cerrno>

#include "host/terminal/key_decoder.h"

namespace host {

bool KeyInput::read() {
    char buffer[256];
    ssize_t count;
    do {
        count = ::read(fd_, buffer, sizeof buffer);
    } while (count < 0 && errno == EINTR);
    if (count < 0 && errno == EAGAIN) return true;
    if (count <= 0) return false;
    bytes_.append(buffer, static_cast<std::size_t>(count));
    decode(true);
    return true;
}

void KeyInput::decode(bool more_may_follow) {
    std::deque<WORD> decoded;
    bytes_.erase(0, decode_keys(bytes_, more_may_follow, decoded));
    for (WORD key : decoded) keys_.push(key);
}

}  // namespace host
