/*
 * Stands in for a display server on a Unix socket. The constructor binds and listens before it
 * starts the thread, so a client can connect as soon as the object exists. The thread then takes
 * connections one at a time and treats each as the manner says. The destructor wakes the thread
 * through a pipe, joins it, and only then removes the socket's file.
 */
#include "fake_display_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace testing_support {

FakeDisplayServer::FakeDisplayServer(std::filesystem::path path, Manner manner)
    : path_(std::move(path)),
      manner_(manner),
      listening_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)),
      stop_(host::make_pipe(O_CLOEXEC)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = path_.string();
    // The terminating zero must fit too: with Linux's 108-byte sun_path, a name of 107 bytes
    // passes and one of 108 is refused.
    if (!listening_ || name.size() >= sizeof address.sun_path) {
        throw std::runtime_error("no socket for a display server at " + name);
    }
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    if (bind(listening_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listening_.get(), 8) != 0) {
        throw std::runtime_error("cannot listen at " + name + ": " + std::strerror(errno));
    }
    thread_ = std::thread([this] { serve(); });
}

FakeDisplayServer::~FakeDisplayServer() {
    [[maybe_unused]] const auto written = write(stop_.write.get(), "", 1);
    thread_.join();
    std::filesystem::remove(path_);
}

void FakeDisplayServer::serve() {
    // Holding the descriptors keeps these connections open until the thread returns; otherwise
    // each would close at the end of its turn.
    std::vector<host::UniqueFd> kept;  // the connections it says nothing on
    for (;;) {
        pollfd fds[] = {{stop_.read.get(), POLLIN, 0}, {listening_.get(), POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 || fds[0].revents != 0) return;
        host::UniqueFd client(accept4(listening_.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!client) continue;
        if (manner_ == Manner::answers) {
            char greeting[12];
            if (recv(client.get(), greeting, sizeof greeting, MSG_WAITALL) > 0) {
                [[maybe_unused]] const auto sent = send(client.get(), "\1", 1, MSG_NOSIGNAL);
            }
        } else if (manner_ == Manner::says_nothing) {
            kept.push_back(std::move(client));
        }
    }
}

}  // namespace testing_support
