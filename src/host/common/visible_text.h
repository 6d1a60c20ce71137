#pragma once

#include <string>
#include <string_view>

namespace host {

// `text` as it may be sent to a terminal when it comes from outside (a
// path, a file's name, a library's message): control characters, which a
// terminal would act on, shown as text instead. C0 controls and DEL in
// caret notation (ESC as ^[, DEL as ^?), except new lines and tabs; the C1
// controls (U+0080 to U+009F) and bytes that are not UTF-8 as octal
// escapes (\233). Everything else, UTF-8 included, stays as it is.
std::string visible(std::string_view text);

}  // namespace host
