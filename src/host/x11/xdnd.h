#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// The local files a text/uri-list names, in its order: file: URIs of no
// host, "localhost" or `host` (this machine's name), percent-decoded; other
// URIs and comments are left out.
std::vector<std::string> files_of_uri_list(std::string_view list, std::string_view host);

// The receiving side of the XDND protocol (version 5) for `window`: says
// it takes drops, takes the files a drag offers as text/uri-list, and
// tells the source how the drop went.
class XdndTarget {
  public:
    XdndTarget(::Display* display, Window window);

    // Handles `event` when it is the protocol's (a client message or the
    // drop's selection); returns the files of a drop once it is complete.
    std::optional<std::vector<std::string>> handle(const XEvent& event);

  private:
    void send(Window to, Atom type, long accepted, long action);
    bool offers_uri_list(const XClientMessageEvent& enter);

    ::Display* display_;
    Window window_;
    Atom enter_ = None, position_ = None, status_ = None, leave_ = None, drop_ = None;
    Atom finished_ = None, selection_ = None, type_list_ = None, copy_ = None;
    Atom uri_list_ = None, property_ = None;
    Window source_ = None;
    int version_ = 0;
    bool acceptable_ = false;
};

}  // namespace host
