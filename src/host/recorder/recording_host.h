#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

#include "host/common/forwarding_host.h"
#include "host/common/unique_fd.h"
#include "host/render/console_font.h"

namespace host {

// Wraps another host and hands the screen to `record` each time the
// program starts to wait for a key with none buffered, and once more when
// it ends.
class RecordingHost final : public ForwardingHost {
  public:
    using Record = std::function<void(const pc::VideoAdapter&)>;

    RecordingHost(pc::Host& inner, Record record)
        : ForwardingHost(inner), record_(std::move(record)) {}

    void present(const pc::VideoAdapter& video) override;
    std::optional<int> pump(pc::Keyboard& keys, const pc::VideoAdapter& video, bool wait) override;
    void finished(const pc::VideoAdapter& video, int status) override;

  private:
    Record record_;
    // Set when the screen was shown, so that a wait whose first pump came
    // back without a key is not recorded twice.
    bool shown_ = false;
};

// Writes each screen it is given as DIR/NNNN.png and then DIR/NNNN.json,
// the JSON being the pair's commit: a PNG without its JSON is a screen not
// finished, which a reader skips. It holds the folder open and locked from
// start to end, and writes each file whole before it takes its name: as an
// unnamed file where the file system has them (so that nothing of a screen
// begun is left when the run is killed), else under a dot-name no one can
// guess. It follows no link, writes nowhere but in that folder, and never
// replaces a name it finds taken.
class DirectoryRecorder {
  public:
    // How each file is written before it takes its name.
    enum class Drafts {
        unnamed_where_possible,  // O_TMPFILE, else named
        named,                   // a dot-name no one can guess
    };

    // Creates `dir` when it does not exist, and draws text screens in
    // `font`, which outlives it. Throws RefusedOptions when `dir` is a link,
    // when another run records into it or when it already holds a recording
    // (whose files it never touches); HostFailure when it cannot make or
    // read the folder, or when there is no console font.
    DirectoryRecorder(std::string dir, render::ConsoleFont& font,
                      Drafts drafts = Drafts::unnamed_where_possible);

    // Throws HostFailure when a file cannot be written or its name is
    // found taken; what it had begun of that screen is removed again.
    void operator()(const pc::VideoAdapter& video);

  private:
    // Writes `bytes` as the new file `name`; returns its inode number.
    ino_t write_new(const std::string& name, const std::string& bytes);
    // The reason `name` cannot be written, as a HostFailure.
    [[noreturn]] void cannot_write(const std::string& name, int error) const;

    std::string dir_;
    UniqueFd folder_;
    const render::Font& font_;
    bool unnamed_;
    unsigned count_ = 0;
};

}  // namespace host
