#pragma once

#include <optional>
#include <string>

#include "pc/dos/file_log.h"

namespace host {

// What the host says after a run whose last search found no picture in a
// folder it could read, naming the folder; nothing after any other run.
std::optional<std::string> empty_folder_note(const pc::dos::FileLog& log);

}  // namespace host
