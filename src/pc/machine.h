#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pc/file_stream.h"
#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/regs.h"
#include "pc/video_adapter.h"

namespace pc {

// Thrown to end the program: unwinds from wherever the program called exit
// (or the host ended the run) back to the code that started it.
struct ProgramExit {
    int status;
};

// One software interrupt the program made, for tests that check which BIOS
// calls a routine makes.
struct InterruptCall {
    int number;
    REGS in;
};

// The emulated PC: adapter, keyboard and DOS, shown through a host.
// A plain object: every test builds a fresh one.
class Machine {
public:
    static constexpr std::size_t max_streams = 20;  // DOS's FILES=20

    explicit Machine(Host& host);

    VideoAdapter& video() { return video_; }
    const VideoAdapter& video() const { return video_; }
    Keyboard& keyboard() { return keyboard_; }
    Host& host() { return host_; }

    // A software interrupt: 10h video BIOS, 16h keyboard BIOS.
    void interrupt(int number, const REGS& in, REGS& out);
    // Appends every interrupt from now on to `log` (null: no more).
    void log_interrupts(std::vector<InterruptCall>* log) { interrupt_log_ = log; }

    // Blocks until a key is buffered, showing the screen meanwhile.
    void wait_for_key();
    void pause(unsigned seconds);

    // Standard output: the teletype at the cursor, and the process's own.
    void write_standard_output(std::string_view text);
    // A line from standard input (the keyboard), echoed; at most size - 1
    // characters are taken, further ones are refused.
    void read_line(char* buffer, std::size_t size);

    // Directory search: the search record holds the position.
    bool find_first(std::string_view pattern);
    const std::string* find_next();

    FileStream* open(std::string_view dos_path);
    int last_open_error() const { return open_error_; }
    void close(FileStream* stream);

    // Flushes output, closes every stream, tells the host, and unwinds.
    [[noreturn]] void exit(int status);

private:
    void end_if(std::optional<int> status);

    Host& host_;
    VideoAdapter video_;
    Keyboard keyboard_;
    std::array<std::unique_ptr<FileStream>, max_streams> streams_;
    std::vector<std::string> found_;
    std::size_t next_found_ = 0;
    int open_error_ = 0;
    std::vector<InterruptCall>* interrupt_log_ = nullptr;
};

}  // namespace pc
