#include "pc/machine.h"

#include <algorithm>
#include <cerrno>

#include "pc/dos_files.h"
#include "pc/video_bios.h"

namespace pc {

namespace {

constexpr BYTE backspace = 8;
constexpr BYTE carriage_return = 13;

}  // namespace

Machine::Machine(Host& host) : host_(host) {}

void Machine::end_if(std::optional<int> status) {
    if (status) exit(*status);
}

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
    if (interrupt_log_ != nullptr) interrupt_log_->push_back({number, in});
    switch (number) {
        case 0x10:
            video_bios(video_, in, out);
            break;
        case 0x16:  // keyboard BIOS
            out = in;
            switch (in.h.ah) {
                case 0x00:  // read a key, waiting for one
                    wait_for_key();
                    out.x.ax = keyboard_.pop();
                    break;
                case 0x01:  // is a key waiting? ZF clear and the key in AX if so
                    // A program that polls with nothing typed is idle: let the
                    // host wait for the person instead of spinning.
                    wait_for_key();
                    out.x.ax = keyboard_.peek();
                    out.x.flags = in.x.flags & ~zero_flag;
                    break;
                default:
                    break;
            }
            break;
        default:  // no handler installed: the registers come back as they went
            out = in;
            break;
    }
}

void Machine::write_standard_output(std::string_view text) {
    for (char ch : text) {
        if (ch == '\n') teletype(video_, carriage_return);
        teletype(video_, static_cast<BYTE>(ch));
    }
    host_.standard_output(text);
}

void Machine::read_line(char* buffer, std::size_t size) {
    std::size_t length = 0;
    for (;;) {
        wait_for_key();
        const BYTE ch = static_cast<BYTE>(keyboard_.pop() & 0xFF);
        if (ch == carriage_return) break;
        if (ch == backspace) {
            if (length > 0) {
                --length;
                for (BYTE echo : {backspace, BYTE{' '}, backspace}) teletype(video_, echo);
            }
        } else if (ch != 0 && length + 1 < size) {
            buffer[length++] = static_cast<char>(ch);
            teletype(video_, ch);
        }
        // An extended key, or a character beyond the buffer, is refused.
    }
    buffer[length] = '\0';
    teletype(video_, carriage_return);
    teletype(video_, '\n');
}

bool Machine::find_first(std::string_view pattern) {
    found_ = find_files(pattern);
    next_found_ = 0;
    return !found_.empty();
}

const std::string* Machine::find_next() {
    if (next_found_ >= found_.size()) return nullptr;
    return &found_[next_found_++];
}

FileStream* Machine::open(std::string_view dos_path) {
    auto free_slot = std::find(streams_.begin(), streams_.end(), nullptr);
    if (free_slot == streams_.end()) {
        open_error_ = EMFILE;
        return nullptr;
    }
    OpenResult result = open_file(dos_path);
    open_error_ = result.error;
    *free_slot = std::move(result.stream);
    return free_slot->get();
}

void Machine::close(FileStream* stream) {
    for (auto& slot : streams_) {
        if (slot.get() == stream) slot.reset();
    }
}

void Machine::exit(int status) {
    for (auto& slot : streams_) slot.reset();
    host_.finished(video_, status);
    throw ProgramExit{status};
}

}  // namespace pc
