/*
 * Gives a note only when the last thing logged is a search that read its folder and found nothing.
 */
#include "host/operand/empty_folder.h"

#include "program/velmoq.h"

namespace host {

std::optional<std::string> empty_folder_note(const pc::dos::FileLog& log) {
    if (log.last != pc::dos::FileLog::Last::searched || !log.read || log.found) return {};
    return log.path + ": the folder holds no " + TGA_FILES + " files";
}

}  // namespace host
