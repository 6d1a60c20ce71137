#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// How a command is started: where its standard streams go (descriptors of
// this process; -1 leaves the stream this process's own), the folder it
// runs in (empty: this process's), whether it leads a process group of its
// own, and whether the graphical displays are left out of its environment.
struct Launch {
    int in = -1;
    int out = -1;
    int err = -1;
    std::filesystem::path directory{};
    bool own_group = false;
    bool without_display = false;
};

// Starts `argv`, its first word looked up in PATH, as `launch` says;
// throws std::runtime_error when it cannot be started.
pid_t spawn(const std::vector<std::string>& argv, const Launch& launch = {});

// The exit status of a wait status: its code, or 128+N after signal N.
int exit_status(int wait_status);

// Waits for `pid` to end and returns its exit status as exit_status() does.
int wait_for(pid_t pid);

}  // namespace testing_support
