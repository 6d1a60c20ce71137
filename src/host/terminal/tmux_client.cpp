/*
 * Asks tmux, by running its command line, about the client that shows our pane: the client's
 * terminal type, whether passthrough is on, and the name the terminal gave for itself. ask_tmux
 * builds the command, output_of runs it as a child process under a time limit, and
 * read_tmux_client splits the single line that comes back. Failures come out as an empty optional
 * rather than an exception from the parsing or a failed run, and the caller is blocked for about
 * tmux_bound at the longest while tmux is slow.
 */
#include "host/terminal/tmux_client.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <vector>

#include "host/common/unique_fd.h"

extern char** environ;

namespace host {

namespace {

// How long tmux may take to answer: it answers from memory at once.
constexpr std::chrono::milliseconds tmux_bound{500};
// How long to wait before asking again for a name not yet known.
constexpr std::chrono::milliseconds name_pause{100};

// posix_spawn's file actions, destroyed when done.
class FileActions {
  public:
    FileActions() { posix_spawn_file_actions_init(&actions_); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

  private:
    posix_spawn_file_actions_t actions_;
};

// posix_spawn's attributes: no signal blocked, each as by default.
class SpawnAttributes {
  public:
    SpawnAttributes() {
        posix_spawnattr_init(&attributes_);
        sigset_t none;
        sigemptyset(&none);
        sigset_t all;
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attributes_, &none);
        posix_spawnattr_setsigdefault(&attributes_, &all);
        // The mask and the default set take effect only with these flags; without them the child
        // would inherit the caller's blocked signals.
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    posix_spawnattr_t* get() { return &attributes_; }

  private:
    posix_spawnattr_t attributes_;
};

// What `argv` writes on standard output within `bound`, or nothing when it
// cannot be run, fails or takes longer (it is then killed).
std::optional<std::string> output_of(std::vector<std::string> argv,
                                     std::chrono::milliseconds bound) {
    // Close-on-exec keeps both pipe ends out of the child, while the copy that dup2 makes on its
    // standard output lacks the flag and so survives the exec.
    Pipe pipe = make_pipe(O_CLOEXEC);
    FileActions actions;
    posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(actions.get(), pipe.write.get(), STDOUT_FILENO);
    posix_spawn_file_actions_addopen(actions.get(), STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    // These pointers reach into the strings of `argv`, which must stay unchanged until the spawn.
    for (std::string& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    // Signals as a new process has them: the display blocks those it waits for.
    SpawnAttributes attributes;
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], actions.get(), attributes.get(), args.data(), environ) != 0) {
        return std::nullopt;
    }
    // The child must hold the only write end, or the read below would never see the end of the
    // output and every run would last until the deadline.
    pipe.write.reset();
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + bound;
    std::string said;
    bool ended = false;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd output{pipe.read.get(), POLLIN, 0};
        // Once no time is left poll is skipped, since a negative timeout would make it wait
        // without end.
        const int ready = left.count() > 0 ? poll(&output, 1, static_cast<int>(left.count())) : 0;
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buffer[512];
        const ssize_t got = read(pipe.read.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ended = true;
            break;
        }
        said.append(buffer, static_cast<std::size_t>(got));
    }
    // A child cut short is killed before the wait, which then reaps it, so that no zombie stays
    // behind.
    if (!ended) kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return said;
}

bool starts_with(const char* text, std::string_view start) {
    return text != nullptr && std::string_view(text).starts_with(start);
}

}  // namespace

bool kitty_type(std::string_view type) {
    return type == "xterm-kitty" || type == "xterm-ghostty";
}

bool inside_tmux() {
    const char* term = std::getenv("TERM");
    return std::getenv("TMUX") != nullptr || starts_with(term, "tmux") ||
           starts_with(term, "screen");
}

// For example, "xterm-kitty on kitty\n" gives the type "xterm-kitty", passthrough true and the
// name "kitty". The name is all that follows the second space, so it may hold spaces itself; with
// no second space it is empty.
std::optional<TmuxClient> read_tmux_client(std::string_view said) {
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r')) said.remove_suffix(1);
    const std::size_t space = said.find(' ');
    // Without a type before the first space there is no client to describe.
    if (space == std::string_view::npos || space == 0) return std::nullopt;
    const std::string_view type = said.substr(0, space);
    said.remove_prefix(space + 1);
    const std::size_t end = said.find(' ');
    const std::string_view passthrough = said.substr(0, end);
    const std::string_view name = end == std::string_view::npos ? "" : said.substr(end + 1);
    // A flag in tmux 3.3 (1 or 0), a choice later (on, all or off).
    return TmuxClient{std::string(type),
                      passthrough == "1" || passthrough == "on" || passthrough == "all",
                      std::string(name)};
}

std::optional<TmuxClient> ask_tmux() {
    if (std::getenv("TMUX") == nullptr) return std::nullopt;  // no tmux of ours to ask
    std::vector<std::string> argv = {"tmux", "display-message", "-p"};
    // Of this pane, not the one the client shows.
    if (const char* pane = std::getenv("TMUX_PANE")) {
        argv.insert(argv.end(), {"-t", pane});
    }
    argv.emplace_back("#{client_termname} #{allow-passthrough} #{client_termtype}");
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + tmux_bound;
    // Only an answer with a kitty type and an empty name is asked for again; a failure is returned
    // at once. With 500 ms in all and pauses of 100, an empty name at 30 ms leads to another try
    // at about 130, while one at 400 or later is returned as it is.
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // Each try gets only what remains of the one deadline, so that retries do not add up to a
        // longer wait.
        const std::optional<std::string> said = output_of(argv, left);
        std::optional<TmuxClient> client = said ? read_tmux_client(*said) : std::nullopt;
        if (!client || !client->name.empty() || !kitty_type(client->type) ||
            Clock::now() + name_pause >= deadline) {
            return client;
        }
        std::this_thread::sleep_for(name_pause);
    }
}

}  // namespace host
