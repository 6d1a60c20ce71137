#include "host/terminal/terminal_answers.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <vector>

namespace host {

namespace {

constexpr char escape = '\x1b';
// ESC \ ends a string the terminal sends.
constexpr std::string_view string_end = "\x1b\\";
// The longest answer taken: the longest name a terminal gives is far shorter.
constexpr std::size_t longest_answer = 256;

// The numbers of a control sequence's parameters, "1;2;3".
std::vector<int> numbers(std::string_view parameters) {
    std::vector<int> found;
    for (;;) {
        const std::size_t end = parameters.find(';');
        const std::string_view one = parameters.substr(0, end);
        int value = 0;
        std::from_chars(one.data(), one.data() + one.size(), value);
        found.push_back(value);
        if (end == std::string_view::npos) return found;
        parameters.remove_prefix(end + 1);
    }
}

}  // namespace

std::string terminal_query(bool kitty) {
    // kitty's graphics protocol: a query (a=q) of a 1x1 image of 24 bits,
    // which a terminal that has the protocol answers and others ignore.
    const std::string kitty_query = kitty ? "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\" : "";
    return kitty_query +
           // XTVERSION: the terminal's name and version.
           "\x1b[>q"
           // XTSMGRAPHICS: the colour registers and the largest sixel picture.
           "\x1b[?1;1;0S"
           "\x1b[?2;1;0S"
           // The primary device attributes, answered last.
           "\x1b[c";
}

// The starts of the strings the terminal answers in: APC G ... ST (kitty's
// graphics) and DCS > | ... ST (the name).
constexpr std::string_view answer_strings[] = {"\x1b_G", "\x1bP>|"};

AnswerFilter::Held AnswerFilter::classify() const {
    const std::string_view held = held_;
    if (held.size() == 1) return Held::maybe;
    if (held.size() > longest_answer) return Held::keys;
    // A control sequence, a key's or an answer's, is held until its final
    // byte: a key split across reads goes on whole, as curses decodes it.
    // CSI ? numbers c (device attributes) or S (graphics attributes) are
    // answers.
    if (held[1] == '[') {
        const char last = held.back();
        if (held.size() == 2 || (last >= 0x20 && last <= 0x3F)) return Held::maybe;
        return held[2] == '?' && (last == 'c' || last == 'S') ? Held::answer : Held::keys;
    }
    if (held[1] == 'O') return held.size() == 2 ? Held::maybe : Held::keys;  // SS3 and a key
    for (const std::string_view start : answer_strings) {
        if (start.starts_with(held)) return Held::maybe;
        if (held.starts_with(start)) return held.ends_with(string_end) ? Held::answer : Held::maybe;
    }
    return Held::keys;
}

void AnswerFilter::take_answer() {
    std::string_view held = held_;
    if (held.starts_with("\x1b[?")) {
        const std::vector<int> values = numbers(held.substr(3, held.size() - 4));
        if (held.back() == 'c') {
            answers_.attributes = true;
            // The first is the terminal's class; 4 among the rest is sixels.
            for (std::size_t i = 1; i < values.size(); ++i) {
                if (values[i] == 4) answers_.sixels = true;
            }
        } else if (values.size() >= 3 && values[1] == 0) {  // item; 0 success; values
            if (values[0] == 1) answers_.colour_registers = values[2];
            if (values[0] == 2 && values.size() >= 4) {
                answers_.sixel_width = values[2];
                answers_.sixel_height = values[3];
            }
        }
    } else if (held.starts_with("\x1b_G")) {
        answers_.kitty = true;
    } else {
        held.remove_prefix(4);
        answers_.name = held.substr(0, held.size() - string_end.size());
    }
}

void AnswerFilter::feed(std::string_view bytes, std::string& keys) {
    for (const char byte : bytes) {
        if (held_.empty()) {
            if (byte == escape) {
                held_ = byte;
            } else {
                keys += byte;
            }
            continue;
        }
        held_ += byte;
        switch (classify()) {
            case Held::maybe:
                break;
            case Held::answer:
                take_answer();
                held_.clear();
                break;
            case Held::keys:
                // An ESC that ends what is no answer may start one.
                if (byte == escape) {
                    keys.append(held_, 0, held_.size() - 1);
                    held_ = byte;
                } else {
                    keys += held_;
                    held_.clear();
                }
                break;
        }
    }
}

void AnswerFilter::pause(std::string& keys) {
    const std::string_view held = held_;
    const bool answer =
        held.size() >= 3 &&
        (held.starts_with("\x1b[?") ||
         std::any_of(std::begin(answer_strings), std::end(answer_strings),
                     [&](std::string_view start) { return held.starts_with(start.substr(0, 3)); }));
    if (!answer) {
        keys += held_;
        held_.clear();
    }
}

}  // namespace host
