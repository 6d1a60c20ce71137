#include "process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace testing_support {

namespace {

// posix_spawn's attributes and file actions, released however the start ends.
class SpawnSetup {
  public:
    SpawnSetup() {
        posix_spawnattr_init(&attributes);
        posix_spawn_file_actions_init(&actions);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
};

// This process's environment, without DISPLAY and WAYLAND_DISPLAY when
// `without_display`.
std::vector<char*> environment(bool without_display) {
    std::vector<char*> words;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view word(*entry);
        if (without_display &&
            (word.starts_with("DISPLAY=") || word.starts_with("WAYLAND_DISPLAY="))) {
            continue;
        }
        words.push_back(*entry);
    }
    words.push_back(nullptr);
    return words;
}

}  // namespace

pid_t spawn(const std::vector<std::string>& argv, const Launch& launch) {
    SpawnSetup setup;
    const int streams[] = {launch.in, launch.out, launch.err};
    for (int stream = 0; stream < 3; ++stream) {
        if (streams[stream] >= 0) {
            posix_spawn_file_actions_adddup2(&setup.actions, streams[stream], stream);
        }
    }
    if (!launch.directory.empty()) {
        posix_spawn_file_actions_addchdir_np(&setup.actions, launch.directory.c_str());
    }
    if (launch.own_group) {
        // A group of its own, so that whatever it starts can be ended with it.
        posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&setup.attributes, 0);
    }
    std::vector<char*> words;
    for (const std::string& word : argv) words.push_back(const_cast<char*>(word.c_str()));
    words.push_back(nullptr);
    std::vector<char*> env = environment(launch.without_display);
    pid_t pid = -1;
    const int error =
        posix_spawnp(&pid, words[0], &setup.actions, &setup.attributes, words.data(), env.data());
    if (error != 0) {
        throw std::runtime_error("cannot start " + argv.at(0) + ": " + std::strerror(error));
    }
    return pid;
}

int exit_status(int wait_status) {
    return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
}

int wait_for(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
    }
    return exit_status(status);
}

}  // namespace testing_support
