#include "host/x11/x11_display.h"

#include <X11/XKBlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "host/common/exit_status.h"
#include "host/x11/x11_keys.h"

namespace host {

X11Display::X11Display(XConnection display, const DisplaySettings& settings,
                       const render::Font& font)
    : core_(settings, font),
      signalled_(make_pipe(O_CLOEXEC | O_NONBLOCK)),
      window_(std::move(display), settings.scale),
      loss_(window_.display()),
      drops_(window_.display(), window_.window()),
      protocols_(window_.atom("WM_PROTOCOLS")),
      delete_window_(window_.atom("WM_DELETE_WINDOW")),
      ping_(window_.atom("_NET_WM_PING")),
      relay_(signals_, [this](int signal) {
          if (const std::optional<int> status = ending_status(signal)) deadline_.start(*status);
          // The pipe holds far more than the signals that end a run.
          [[maybe_unused]] const ssize_t written =
              ::write(signalled_.write.get(), &signal, sizeof signal);
      }) {}

DisplayEvents X11Display::wait(Clock::time_point until, bool, KeyQueue& typed) {
    DisplayEvents events;
    const int milliseconds = milliseconds_until(until);
    bool any = take_events(typed, events);
    // The first frame is on the screen and the program waits: the time to
    // read the locale's compose sequences, before the first key is taken.
    if (!any && milliseconds != 0 && !window_.input_opened()) {
        window_.open_input();
        any = take_events(typed, events);
    }
    if (!any && milliseconds != 0) {
        pollfd fds[] = {{ConnectionNumber(window_.display()), POLLIN, 0},
                        {signalled_.read.get(), POLLIN, 0}};
        if (::poll(fds, 2, milliseconds) > 0) take_events(typed, events);
    }
    if (redraw_ && !events.end) {
        redraw_ = false;
        window_.redraw();
    }
    return events;
}

bool X11Display::take_events(KeyQueue& typed, DisplayEvents& events) {
    bool any = false;
    int signal = 0;
    while (::read(signalled_.read.get(), &signal, sizeof signal) == sizeof signal) {
        any = true;
        if (const std::optional<int> status = ending_status(signal)) {
            if (!events.end) events.end = status;
        }
    }
    while (XPending(window_.display()) > 0) {
        XEvent event;
        XNextEvent(window_.display(), &event);
        any = true;
        handle(event, typed, events);
    }
    return any;
}

void X11Display::handle(XEvent& event, KeyQueue& typed, DisplayEvents& events) {
    // The input method is there before the first key it is to see.
    if (event.type == KeyPress && !window_.input_opened()) window_.open_input();
    // A key the input method takes is part of a compose sequence; its end
    // comes as a key press of its own.
    if (XFilterEvent(&event, None)) return;
    if (std::optional<std::vector<std::string>> files = drops_.handle(event)) {
        core_.drop(*files, events);
        return;
    }
    switch (event.type) {
        case KeyPress:
            press(event.xkey, typed);
            break;
        case KeyRelease:
            held_.erase(event.xkey.keycode);
            break;
        case FocusIn:
            window_.focus(true);
            break;
        case FocusOut:
            window_.focus(false);
            held_.clear();
            break;
        case Expose:
            if (event.xexpose.count == 0) redraw_ = true;
            break;
        case ConfigureNotify:
            if (Size size{event.xconfigure.width, event.xconfigure.height};
                size != window_.size()) {
                window_.resized(size);
                redraw_ = true;
            }
            break;
        case ClientMessage:
            if (event.xclient.message_type != protocols_) break;
            if (static_cast<Atom>(event.xclient.data.l[0]) == delete_window_) {
                if (!events.end) events.end = exit_normal;
            } else if (static_cast<Atom>(event.xclient.data.l[0]) == ping_) {
                ::Display* d = window_.display();
                event.xclient.window = DefaultRootWindow(d);
                XSendEvent(d, DefaultRootWindow(d), False,
                           SubstructureNotifyMask | SubstructureRedirectMask, &event);
            }
            break;
        default:
            break;
    }
}

void X11Display::press(XKeyEvent& key, KeyQueue& typed) {
    // A composed character comes with no key of its own (key code 0).
    if (key.keycode != 0) {
        const bool repeat = !held_.insert(key.keycode).second;
        const KeySym marked =
            XkbKeycodeToKeysym(window_.display(), static_cast<KeyCode>(key.keycode), 0, 0);
        if (core_.press(x11_window_key(marked, key.state), repeat, typed)) {
            window_.toggle_full_screen();
        }
    }
    char text[64];
    KeySym symbol = NoSymbol;
    Status status = 0;
    const int length =
        window_.input() != nullptr
            ? Xutf8LookupString(window_.input(), &key, text, sizeof text - 1, &symbol, &status)
            : XLookupString(&key, text, sizeof text - 1, &symbol, nullptr);
    // What overflows the buffer is no key the PC has: at most one
    // character's text comes from one key.
    if (length <= 0 || status == XBufferOverflow) return;
    core_.type(std::string_view(text, static_cast<std::size_t>(length)), typed);
}

void X11Display::show(const pc::VideoAdapter& video, bool cursor_on, bool) {
    window_.title(core_.title());
    window_.show(core_.screen(video, cursor_on));
}

}  // namespace host
