/*
 * Receives files dragged from other programs onto the window, by the XDND protocol. The
 * constructor announces support on the window, and handle() is then given X events. An enter
 * message sets the source window, its version and whether it offers a URI list; position messages
 * are answered from that. A drop asks for the list through the selection, and the SelectionNotify
 * that follows brings the data, which files_of_uri_list() turns into local paths. source_ ties
 * these steps together and is cleared when the drag leaves or ends.
 */
#include "host/x11/xdnd.h"

#include <X11/Xatom.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>

namespace host {

namespace {

// Announced in XdndAware, and also the highest source version that is accepted.
constexpr int version = 5;

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Replaces each % and two hex digits by the byte they stand for: %41 gives 4 * 16 + 1 = 65, an A.
// A % without two hex digits after it is kept as it stands, so "50%" is unchanged.
std::string percent_decoded(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int high = text[i] == '%' && i + 2 < text.size() ? hex_digit(text[i + 1]) : -1;
        const int low = high >= 0 ? hex_digit(text[i + 2]) : -1;
        if (low >= 0) {
            decoded += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// The path a file: URI names on this machine, or nothing.
std::optional<std::string> local_path(std::string_view uri, std::string_view host) {
    constexpr std::string_view scheme = "file:";
    // Or-ing 0x20 makes capitals small, so "FILE:" matches too; the colon has that bit already and
    // stays the same.
    if (uri.size() < scheme.size() || !std::equal(scheme.begin(), scheme.end(), uri.begin(),
                                                  [](char a, char b) { return a == (b | 0x20); })) {
        return std::nullopt;
    }
    std::string_view rest = uri.substr(scheme.size());
    if (rest.starts_with("//")) {
        const std::size_t slash = rest.find('/', 2);
        if (slash == std::string_view::npos) return std::nullopt;
        const std::string_view authority = rest.substr(2, slash - 2);
        if (!authority.empty() && authority != "localhost" && authority != host) {
            return std::nullopt;
        }
        rest = rest.substr(slash);
    }
    if (!rest.starts_with('/')) return std::nullopt;
    return percent_decoded(rest);
}

}  // namespace

std::vector<std::string> files_of_uri_list(std::string_view list, std::string_view host) {
    std::vector<std::string> files;
    while (!list.empty()) {
        const std::size_t end = std::min(list.find_first_of("\r\n"), list.size());
        const std::string_view line = list.substr(0, end);
        // Skips a whole run of line ends, so CR LF counts as one break. Both searches are capped
        // at the list's size, which lets a last line without a line end through.
        list.remove_prefix(std::min(list.find_first_not_of("\r\n", end), list.size()));
        // Lines starting with # are comments in a URI list.
        if (line.empty() || line.front() == '#') continue;
        if (std::optional<std::string> path = local_path(line, host)) files.push_back(*path);
    }
    return files;
}

XdndTarget::XdndTarget(::Display* display, Window window) : display_(display), window_(window) {
    // In one request: each would be a round trip of its own.
    const char* names[] = {"XdndEnter",      "XdndPosition",  "XdndStatus",    "XdndLeave",
                           "XdndDrop",       "XdndFinished",  "XdndSelection", "XdndTypeList",
                           "XdndActionCopy", "text/uri-list", "VELMOQ_DROP",   "XdndAware"};
    Atom atoms[std::size(names)] = {};
    XInternAtoms(display, const_cast<char**>(names), static_cast<int>(std::size(names)), False,
                 atoms);
    // The indices follow the order of `names`; a name inserted there shifts those after it.
    enter_ = atoms[0];
    position_ = atoms[1];
    status_ = atoms[2];
    leave_ = atoms[3];
    drop_ = atoms[4];
    finished_ = atoms[5];
    selection_ = atoms[6];
    type_list_ = atoms[7];
    copy_ = atoms[8];
    uri_list_ = atoms[9];
    property_ = atoms[10];
    const long aware = version;
    XChangeProperty(display, window, atoms[11], XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&aware), 1);
}

// Looks for the URI list among the types offered. Bit 0 of l[1] clear means that they are in the
// message itself, in l[2] to l[4]. Otherwise they are read from the window source_, so that has to
// be set before this is called.
bool XdndTarget::offers_uri_list(const XClientMessageEvent& enter) {
    if ((enter.data.l[1] & 1) == 0) {
        return std::find(enter.data.l + 2, enter.data.l + 5, static_cast<long>(uri_list_)) !=
               enter.data.l + 5;
    }
    // More than three types: the source lists them all in a property.
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display_, source_, type_list_, 0, 1024, False, XA_ATOM, &type, &format,
                           &count, &left, &data) == Success &&
        format == 32) {
        const auto* atoms = reinterpret_cast<const unsigned long*>(data);
        found = std::find(atoms, atoms + count, uri_list_) != atoms + count;
    }
    if (data != nullptr) XFree(data);
    return found;
}

void XdndTarget::send(Window to, Atom type, long accepted, long action) {
    XEvent reply{};
    reply.xclient.type = ClientMessage;
    reply.xclient.display = display_;
    reply.xclient.window = to;
    reply.xclient.message_type = type;
    reply.xclient.format = 32;
    reply.xclient.data.l[0] = static_cast<long>(window_);
    reply.xclient.data.l[1] = accepted;
    // XdndStatus: no rectangle to stay quiet in; XdndFinished: the action.
    reply.xclient.data.l[type == status_ ? 4 : 2] = action;
    XSendEvent(display_, to, False, NoEventMask, &reply);
    XFlush(display_);
}

// Gives a list once a drop has ended, empty if it brought no usable file, and nothing for every
// other event.
std::optional<std::vector<std::string>> XdndTarget::handle(const XEvent& event) {
    if (event.type == SelectionNotify) {
        const XSelectionEvent& selection = event.xselection;
        if (selection.selection != selection_ || source_ == None) return std::nullopt;
        std::vector<std::string> files;
        // Where the source could not convert the data, the property is None; the list stays empty
        // and the source is still told below that the drop failed.
        if (selection.property == property_) {
            Atom type = None;
            int format = 0;
            unsigned long count = 0;
            unsigned long left = 0;
            unsigned char* data = nullptr;
            // The length counts units of four bytes, so up to 64 MiB is read. True deletes the
            // property once it has been read to its end.
            if (XGetWindowProperty(display_, window_, property_, 0, 1L << 24, True, AnyPropertyType,
                                   &type, &format, &count, &left, &data) == Success &&
                format == 8 && data != nullptr) {
                // One byte less is offered than the array holds, so the name ends in a zero even
                // if it is cut.
                char host[256] = {};
                gethostname(host, sizeof host - 1);
                files = files_of_uri_list(
                    std::string_view(reinterpret_cast<const char*>(data), count), host);
            }
            if (data != nullptr) XFree(data);
        }
        if (version_ >= 2)
            send(source_, finished_, files.empty() ? 0 : 1, files.empty() ? None : copy_);
        source_ = None;
        return files;
    }
    if (event.type != ClientMessage) return std::nullopt;
    const XClientMessageEvent& message = event.xclient;
    const auto from = static_cast<Window>(message.data.l[0]);
    if (message.message_type == enter_) {
        source_ = from;
        // The version is in the top byte: 0x05000001 gives 5, with bit 0 saying that the types are
        // in a property.
        version_ = static_cast<int>(static_cast<unsigned long>(message.data.l[1]) >> 24);
        acceptable_ = version_ <= version && offers_uri_list(message);
    } else if (message.message_type == position_ && from == source_) {
        send(source_, status_, acceptable_ ? 1 : 0, acceptable_ ? copy_ : None);
    } else if (message.message_type == leave_ && from == source_) {
        source_ = None;
    } else if (message.message_type == drop_ && from == source_) {
        // source_ is kept after the request, since the SelectionNotify is ignored without it and
        // its answer goes there. A refused drop ends at once.
        if (acceptable_) {
            const Time time = version_ >= 1 ? static_cast<Time>(message.data.l[2]) : CurrentTime;
            XConvertSelection(display_, selection_, uri_list_, property_, window_, time);
            XFlush(display_);
        } else {
            if (version_ >= 2) send(source_, finished_, 0, None);
            source_ = None;
        }
    }
    return std::nullopt;
}

}  // namespace host
