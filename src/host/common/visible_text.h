#pragma once

#include <string>
#include <string_view>

namespace host {

// What becomes of new lines and tabs: kept where the text is lines of its
// own (the program's output), shown as text in a message, where a name
// could otherwise start a line that looks like another message.
enum class Lines { kept, shown };

// `text` as it may be sent to a terminal when it comes from outside (a
// path, a file's name, a library's message): control characters, which a
// terminal would act on, shown as text instead. C0 controls and DEL in
// caret notation (ESC as ^[, LF as ^J, DEL as ^?), new lines and tabs as
// `lines` says; the C1 controls (U+0080 to U+009F) and bytes that are not
// UTF-8 as octal escapes (\233). Everything else, UTF-8 included, stays as
// it is.
std::string visible(std::string_view text, Lines lines = Lines::kept);

}  // namespace host
