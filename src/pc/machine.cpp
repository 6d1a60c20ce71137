/*
 * Passes the program's interrupts, console text and line input to the BIOS and DOS routines, which
 * share one adapter and keyboard. A wait or pause shows the screen first; a status from the host
 * then ends the program through exit, which lands back in run.
 */
#include "pc/machine.h"

#include "pc/bios/video_bios.h"
#include "pc/dos/standard_io.h"

namespace pc {

Machine::Machine(Host& host, dos::FileLog* files) : host_(host), files_(files) {}

void Machine::end_if(std::optional<int> status) {
    if (status) exit(*status);
}

// A pump may return with neither key nor status, hence the loop.
void Machine::wait_for_key() {
    if (!keyboard_.empty()) return;
    host_.present(video_);
    while (keyboard_.empty()) end_if(host_.pump(keyboard_, video_, true));
}

void Machine::pause(unsigned seconds) {
    host_.present(video_);
    end_if(host_.pause(keyboard_, video_, seconds));
}

void Machine::interrupt(int number, const REGS& in, REGS& out) {
    // Logged before dispatch: a handler may write `out` over `in`, or end the run while waiting.
    if (interrupt_log_ != nullptr) interrupt_log_->push_back({number, in});
    switch (number) {
        case 0x10:
            bios::video_bios(video_, in, out);
            break;
        case 0x16:
            bios::keyboard_bios(keyboard_, *this, in, out);
            break;
        default:
            out = in;
            break;  // no handler installed: the registers come back as they went
    }
}

void Machine::write_standard_output(std::string_view text) {
    dos::write_console(video_, text);
    host_.standard_output(text);
}

void Machine::read_line(char* buffer, std::size_t size) {
    dos::read_console_line(keyboard_, *this, video_, buffer, size);
}

int Machine::run(void (*program)()) {
    // Unset however the program ends: by exit, or by a host's exception.
    struct Running {
        std::jmp_buf*& running;
        ~Running() { running = nullptr; }
    } unset{running_};
    std::jmp_buf start;
    running_ = &start;
    // After exit(3), setjmp returns 1, so the program is not started again and 3 is returned.
    if (setjmp(start) == 0) program();
    return status_;
}

void Machine::exit(int status) {
    host_.finished(video_, status);
    if (running_ == nullptr) throw ProgramExit{status};
    status_ = status;
    std::longjmp(*running_, 1);
}

}  // namespace pc
