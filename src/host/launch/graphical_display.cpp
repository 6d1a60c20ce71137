/*
 * Finds out which display servers are there by connecting to each one the environment names.
 * find_graphical_display walks a small table of servers, calls each one's probe with a deadline of
 * its own and collects either the system's name or a reason. The X probe sends a greeting and
 * waits for a byte back, while the Wayland probe stops once it is connected. Both rest on
 * connect_to, a non-blocking connect that waits in ready, and both report success as an empty
 * string.
 */
#include "host/launch/graphical_display.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "host/common/unique_fd.h"

namespace host {

namespace {

using Clock = std::chrono::steady_clock;

// Waits until `fd` is ready for `events` or `deadline` has passed.
bool ready(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        // Worked out afresh on each pass, so a signal that interrupts poll does not start the wait
        // again. Rounding up turns 0.4 ms left into 1; rounded down to 0, poll would give up
        // before the deadline.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p{fd, events, 0};
        // Past the deadline the count is negative, which poll takes as a wait without end; clamped
        // to 0, it looks once and returns.
        const int got = poll(&p, 1, static_cast<int>(std::max<decltype(left)>(left, 0)));
        if (got < 0 && errno == EINTR) continue;
        // poll also returns 1 when it sets only POLLERR or POLLHUP, so true means there is an
        // outcome to collect, not that it is a good one.
        return got == 1;
    }
}

// A connected socket to `address`, or why not.
struct Connection {
    UniqueFd fd;
    std::string why_not;
};

Connection connect_to(int family, const sockaddr* address, socklen_t size,
                      Clock::time_point deadline) {
    UniqueFd fd(socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd) return {{}, std::strerror(errno)};
    if (connect(fd.get(), address, size) != 0) {
        // EINPROGRESS alone means the attempt goes on; any other errno is final.
        if (errno != EINPROGRESS) return {{}, std::strerror(errno)};
        if (!ready(fd.get(), POLLOUT, deadline)) return {{}, "no answer in time"};
        // Being writable only shows that the attempt has ended. SO_ERROR tells how: 0 when
        // connected, else an errno such as ECONNREFUSED.
        int error = 0;
        socklen_t length = sizeof error;
        getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &length);
        if (error != 0) return {{}, std::strerror(error)};
    }
    return {std::move(fd), {}};
}

Connection connect_unix(const std::string& path, bool abstract, Clock::time_point deadline) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;  // an abstract name starts with a 0 byte
    // One byte is kept back in both forms, for the leading 0 of an abstract name or the closing 0
    // of a path.
    if (path.size() + offset >= sizeof address.sun_path) return {{}, "the name is too long"};
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    // Each byte counted belongs to an abstract name, so a closing 0 there would name another
    // socket; a path counts its own, already zeroed above. "/tmp/.X11-unix/X0" has 17 characters,
    // and both forms count 18 after the family.
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                             path.size() + (abstract ? 0 : 1));
    return connect_to(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), size, deadline);
}

Connection connect_tcp(const std::string& host, int port, Clock::time_point deadline) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int error = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); error != 0) {
        return {{}, gai_strerror(error)};
    }
    Connection connection{{}, "no address"};
    // The addresses share one deadline, and when none connects the reason kept is that of the last
    // one tried.
    for (const addrinfo* a = found; a != nullptr && !connection.fd; a = a->ai_next) {
        connection = connect_to(a->ai_family, a->ai_addr, a->ai_addrlen, deadline);
    }
    freeaddrinfo(found);
    return connection;
}

// The X server that DISPLAY names ([tcp/|unix/]host:display[.screen]),
// greeted as a client does; empty when it answers, else why not.
std::string ask_x_server(const std::string& display, Clock::time_point deadline) {
    std::string name = display;
    for (const char* protocol : {"tcp/", "unix/"}) {
        if (name.rfind(protocol, 0) == 0) name.erase(0, std::strlen(protocol));
    }
    // The last colon divides the name, so "::1:0" gives host "::1" and display 0.
    const std::string::size_type colon = name.rfind(':');
    if (colon == std::string::npos) return "it is not of the form host:display";
    const std::string host = name.substr(0, colon);
    // atoi stops at the dot, which drops the screen: "0.1" gives 0.
    const int number = std::atoi(name.c_str() + colon + 1);
    Connection connection;
    if (!host.empty() && host.front() == '/') {
        connection = connect_unix(name, false, deadline);  // a socket named by its path
    } else if (host.empty() || host == "unix") {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        connection = connect_unix(socket, true, deadline);
        if (!connection.fd) connection = connect_unix(socket, false, deadline);
    } else {
        // Display N listens on TCP port 6000 + N, so "localhost:10.0" leads to port 6010.
        connection = connect_tcp(host, 6000 + number, deadline);
    }
    if (!connection.fd) return connection.why_not;
    // The connection setup of protocol 11.0, with no authorisation: any
    // answer (accepted, refused, or asked to authenticate) is a server.
    constexpr unsigned char greeting[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // MSG_NOSIGNAL turns a connection already closed at the other end into an error here;
    // otherwise SIGPIPE could end the process.
    if (send(connection.fd.get(), greeting, sizeof greeting, MSG_NOSIGNAL) !=
        static_cast<ssize_t>(sizeof greeting)) {
        return std::strerror(errno);
    }
    if (!ready(connection.fd.get(), POLLIN, deadline)) return "no answer in time";
    unsigned char answer;
    const ssize_t got = recv(connection.fd.get(), &answer, 1, 0);
    if (got < 0) return std::strerror(errno);
    if (got == 0) return "it closed the connection";
    return {};
}

// The Wayland compositor's socket that WAYLAND_DISPLAY names, a path or a
// name in XDG_RUNTIME_DIR; empty when it takes a connection, else why not.
std::string ask_wayland_compositor(const std::string& display, Clock::time_point deadline) {
    std::string path = display;
    // front() needs a name that is not empty, which variable() sees to by treating an empty value
    // as unset.
    if (path.front() != '/') {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (runtime == nullptr || *runtime == '\0') return "XDG_RUNTIME_DIR is not set";
        path = std::string(runtime) + "/" + display;
    }
    Connection connection = connect_unix(path, false, deadline);
    return connection.fd ? std::string() : connection.why_not;
}

// The value of the environment variable `name`, when it is set and not empty.
std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return value;
}

}  // namespace

GraphicalDisplay find_graphical_display(std::chrono::milliseconds wait) {
    GraphicalDisplay found;
    const struct {
        const char* variable;
        const char* system;
        const char* server;
        std::string (*ask)(const std::string&, Clock::time_point);
    } servers[] = {
        {"DISPLAY", "x11", "the X server", ask_x_server},
        {"WAYLAND_DISPLAY", "wayland", "the Wayland compositor", ask_wayland_compositor},
    };
    std::vector<std::string> reasons;
    for (const auto& server : servers) {
        const std::optional<std::string> display = variable(server.variable);
        if (!display) continue;
        found.named = true;
        // The deadline is set for each server in turn, so an X server that stays silent leaves the
        // compositor its full wait.
        const std::string why_not = server.ask(*display, Clock::now() + wait);
        if (why_not.empty()) {
            found.systems += (found.systems.empty() ? "" : ",") + std::string(server.system);
        } else {
            reasons.push_back(std::string(server.server) + " " + server.variable + "=" + *display +
                              " names does not answer (" + why_not + ")");
        }
    }
    // When at least one server answered, the reasons gathered for the other are dropped and
    // why_not stays empty.
    if (!found.named) {
        found.why_not = no_graphical_display;
    } else if (found.systems.empty()) {
        for (const std::string& reason : reasons) {
            found.why_not += (found.why_not.empty() ? "" : "; ") + reason;
        }
    }
    return found;
}

}  // namespace host
