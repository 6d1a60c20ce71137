/*
 * Decides whether a run needs the displays program and, if so, puts that program in this process's
 * place. Each possible path is tried in turn, and the reasons gathered on the way go into one
 * report when none can be run.
 */
#include "host/launch/hand_over.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "host/common/exit_status.h"
#include "host/common/report.h"
#include "host/launch/own_files.h"

namespace host {

bool shown_on_a_display(const ParsedOptions& parsed) {
    const Options& options = parsed.options;
    return parsed.why_not.empty() && !options.help && !options.version &&
           options.display.display != Display::headless;
}

int hand_over(char** argv) {
    const OwnFilePlaces places = own_file_places(displays_program);
    std::string why_not = places.why_not;
    for (const std::string& path : places.paths) {
        // On success execv does not return, so whatever follows is the failure path.
        execv(path.c_str(), argv);
        // Not there: the next place. There but not to be run: said as it is.
        const int error = errno;
        if (error != ENOENT && error != ENOTDIR) {
            why_not = path + ": " + std::strerror(error);
            break;
        }
        why_not += (why_not.empty() ? "" : "; ") + path + ": " + std::strerror(error);
    }
    report(std::string("cannot run ") + displays_program +
           ", which shows the window and the terminal: " + why_not +
           "; use --display=headless with a key script");
    return exit_bad_options;
}

}  // namespace host
