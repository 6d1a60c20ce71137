#pragma once

#include <csetjmp>
#include <optional>
#include <string_view>
#include <vector>

#include "pc/bios/keyboard_bios.h"
#include "pc/dos/drives.h"
#include "pc/dos/search.h"
#include "pc/hardware/keyboard.h"
#include "pc/hardware/regs.h"
#include "pc/hardware/video_adapter.h"
#include "pc/host.h"

namespace pc {

// Thrown to end a program that the Machine did not start (a test calling
// one of its routines): unwinds from wherever it called exit, or the host
// ended the run, back to the caller.
struct ProgramExit {
    int status;
};

// One software interrupt the program made, for tests that check which BIOS
// calls a routine makes.
struct InterruptCall {
    int number;
    REGS in;
};

// The emulated PC: adapter, keyboard, BIOS and DOS, shown through a host.
// A plain object: every test builds a fresh one.
class Machine : private bios::KeyWait {
  public:
    // Notes in `files`, when given, what the program does with the host's
    // files, for the host to read.
    explicit Machine(Host& host, dos::FileLog* files = nullptr);

    VideoAdapter& video() { return video_; }
    const VideoAdapter& video() const { return video_; }
    Keyboard& keyboard() { return keyboard_; }
    dos::Drives& drives() { return drives_; }
    const dos::Drives& drives() const { return drives_; }
    dos::Listings& listings() { return listings_; }
    dos::DirectorySearch& search() { return search_; }
    dos::FileLog* file_log() { return files_; }
    Host& host() { return host_; }

    // A software interrupt: 10h video BIOS, 16h keyboard BIOS.
    void interrupt(int number, const REGS& in, REGS& out);
    // Appends every interrupt from now on to `log` (null: no more).
    void log_interrupts(std::vector<InterruptCall>* log) { interrupt_log_ = log; }

    // Blocks until a key is buffered, showing the screen meanwhile.
    void wait_for_key() override;
    void pause(unsigned seconds);

    // Standard output: the teletype at the cursor, and the process's own.
    void write_standard_output(std::string_view text);
    // A line from standard input (the keyboard), echoed; at most size - 1
    // characters are taken, further ones are refused.
    void read_line(char* buffer, std::size_t size);

    // Runs `program` to its end: the exit status.
    int run(void (*program)());
    // Tells the host the program has ended, and goes back to run(), or,
    // outside one, throws ProgramExit. run() is resumed with longjmp, as
    // DOS ends a program by dropping its stack: nothing is unwound. The
    // frames it drops, the program's, the C library's, the BIOS's, DOS's
    // and this class's own, hold nothing with a destructor; what they
    // keep lives in the Machine. An unwinding would cost the run its
    // exception tables and unwinder, paged in for this one use.
    [[noreturn]] void exit(int status);

  private:
    void end_if(std::optional<int> status);

    Host& host_;
    VideoAdapter video_;
    Keyboard keyboard_;
    dos::Drives drives_;
    dos::Listings listings_;
    dos::FileLog* files_;
    dos::DirectorySearch search_{drives_, listings_, files_};
    std::vector<InterruptCall>* interrupt_log_ = nullptr;
    std::jmp_buf* running_ = nullptr;  // run()'s, while it runs a program
    int status_ = 0;                   // exit's; a main() that returns ends with 0, as under DOS
};

}  // namespace pc
