/*
 * Feeds a prepared line of text, ended by a carriage return, to the keyboard ahead of the wrapped
 * host's keys. Until that queue is empty, pump returns at once without asking the inner host, even
 * when told to wait.
 */
#include "host/typing_host.h"

#include <sys/stat.h>

#include <string>

namespace host {

namespace {

constexpr BYTE carriage_return = 13;

}  // namespace

TypingHost::TypingHost(pc::Host& inner, std::string_view text) : ForwardingHost(inner) {
    for (char ch : text) typed_.push(pc::ascii_key(static_cast<BYTE>(ch)));
    typed_.push(pc::ascii_key(carriage_return));
}

std::optional<int> TypingHost::pump(pc::Keyboard& keys, const pc::VideoAdapter& video, bool wait) {
    if (typed_.empty()) return ForwardingHost::pump(keys, video, wait);
    // The person's own keys come after the typed ones.
    typed_.deliver(keys);
    return std::nullopt;
}

std::string directory_operand(const std::string& operand) {
    struct stat status;
    // A path that cannot be examined is returned unchanged, like a directory. For files,
    // "pics/a.png" gives "pics" and "/a.png" gives "/".
    if (::stat(operand.c_str(), &status) != 0 || S_ISDIR(status.st_mode)) return operand;
    const std::string::size_type slash = operand.rfind('/');
    if (slash == std::string::npos) return "";  // the current directory
    return slash == 0 ? "/" : operand.substr(0, slash);
}

}  // namespace host
