#pragma once

#include <string>

#include "pc/dos/file_log.h"

namespace host {

// The window's title for what the program shows, as its file log says:
// the name of the file it opened last (its header screen, its picture, or
// the message why not), the folder it searched last (its menu), and
// "VELMOQ" alone before either; "grad800.tga — VELMOQ".
std::string window_title(const pc::dos::FileLog& files);

}  // namespace host
