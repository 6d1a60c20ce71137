#pragma once

namespace host {

// The process's exit statuses. The program itself ends with 0 or 1; the
// others are the host's.
enum ExitStatus : int {
    exit_normal = 0,         // the program ended normally, or the window was closed
    exit_program_error = 1,  // the program's own failure (a mode refused, a file unopenable)
    exit_bad_options =
        2,  // bad host options, no display to show on, or --help or --version unwritten
    exit_keys_ran_out = 3,   // the key script ended while the program waited for a key
    exit_host_failure = 4,   // the host failed at run time (recorder, display)
    exit_signal_base = 128,  // + the number of the signal that ended the run
};

}  // namespace host
