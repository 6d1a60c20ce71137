/*
 * Opens a window on an X server and paints screen images into it with the CPU. The constructor
 * checks the visual, picks the monitor and size, and sets the window's properties before mapping
 * it. After that, show() keeps an image and redraw() paints it into a WindowImage of the current
 * size, which then puts it into the window. The size comes from outside through resized(), and the
 * next redraw() replaces a WindowImage that no longer fits. Keyboard input methods are opened
 * separately by open_input(), and until then focus() does nothing.
 */
#include "host/x11/x11_window.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "host/windowing/x11_server.h"
#include "icon_rgba.h"

namespace host {

namespace {

// Set by the error handler while MIT-SHM's attach is tried.
bool attach_failed = false;

// Stands in for Xlib's default handler, which would end the program on a refused attach. Xlib
// ignores the returned value.
int note_attach_error(::Display*, XErrorEvent*) {
    attach_failed = true;
    return 0;
}

// Whether the server is on this machine, reached through a local socket,
// so that it can map memory shared with it.
bool local_server(::Display* display) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    // Both ends of a Unix socket have the same address family, so asking about the client's own
    // end is enough.
    return getsockname(ConnectionNumber(display), reinterpret_cast<sockaddr*>(&address), &length) ==
               0 &&
           address.ss_family == AF_UNIX;
}

// The channel layout of the default visual, or nothing unless it is TrueColor of depth 24 or 32
// with each pixel stored in 32 bits. Both draws_on() and the constructor decide by this, so they
// agree on what can be drawn.
std::optional<PixelLayout> visual_layout(::Display* display) {
    const Visual* visual = DefaultVisual(display, DefaultScreen(display));
    const int depth = DefaultDepth(display, DefaultScreen(display));
    if (visual->c_class != TrueColor || (depth != 24 && depth != 32)) return std::nullopt;
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    // The depth does not tell how pixels are stored: a server may pack depth 24 into three bytes.
    // The pixmap format listed for that depth has to show 32 bits per pixel.
    bool whole_words = false;
    for (int i = 0; i < count; ++i) {
        whole_words = whole_words || (formats[i].depth == depth && formats[i].bits_per_pixel == 32);
    }
    if (formats != nullptr) XFree(formats);
    if (!whole_words) return std::nullopt;
    return pixel_layout(static_cast<std::uint32_t>(visual->red_mask),
                        static_cast<std::uint32_t>(visual->green_mask),
                        static_cast<std::uint32_t>(visual->blue_mask), 0,
                        ImageByteOrder(display) == LSBFirst);
}

// The monitor a window opens on, as SDL's first display: the primary one
// where the server has RandR, else the whole screen.
Rect primary_monitor(::Display* display) {
    const int screen = DefaultScreen(display);
    Rect bounds{0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
    int event = 0;
    int error = 0;
    if (!XRRQueryExtension(display, &event, &error)) return bounds;
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display, RootWindow(display, screen), True, &count);
    // Going backwards makes the first monitor the fallback: the primary one ends the loop as soon
    // as it is met, and where none is primary, index 0 is taken last. With the primary at 1 of
    // three, 2 is passed over and 0 is never reached.
    for (int i = count - 1; i >= 0; --i) {
        if (i == 0 || monitors[i].primary) {
            bounds = {monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height};
            if (monitors[i].primary) break;
        }
    }
    if (monitors != nullptr) XRRFreeMonitors(monitors);
    return bounds;
}

// The numbers of a 32-bit property of the root window.
std::vector<long> root_numbers(::Display* display, const char* name) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    std::vector<long> numbers;
    if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, name, False),
                           0, 1024, False, XA_CARDINAL, &type, &format, &count, &left,
                           &data) == Success &&
        format == 32) {
        // Xlib hands out 32-bit properties as an array of long, even where a long has 64 bits, so
        // the data must not be read as 32-bit integers.
        const auto* values = reinterpret_cast<const long*>(data);
        numbers.assign(values, values + count);
    }
    if (data != nullptr) XFree(data);
    return numbers;
}

// Of `bounds`, what the desktop's panels leave to windows, as SDL finds it.
Size usable(::Display* display, const Rect& bounds) {
    const std::vector<long> desktop = root_numbers(display, "_NET_CURRENT_DESKTOP");
    const std::vector<long> areas = root_numbers(display, "_NET_WORKAREA");
    // The work areas are four numbers per desktop (x, y, width, height), so desktop 2 begins at
    // index 8 and needs at least 12 numbers. Without a current desktop the first area is used, and
    // with too few numbers the whole monitor.
    const std::size_t at = desktop.empty() ? 0 : static_cast<std::size_t>(desktop[0]) * 4;
    if (areas.size() < at + 4) return {bounds.width, bounds.height};
    // The work area may span several monitors, so it is cut to this one. A monitor of 1920x1080 at
    // 0,0 and an area of 1920x1053 at 0,27 give top 27 and bottom 1080, thus 1920x1053.
    const long left = std::max<long>(bounds.x, areas[at]);
    const long top = std::max<long>(bounds.y, areas[at + 1]);
    const long right = std::min<long>(bounds.x + bounds.width, areas[at] + areas[at + 2]);
    const long bottom = std::min<long>(bounds.y + bounds.height, areas[at + 1] + areas[at + 3]);
    // An area that does not meet this monitor would give a zero or negative size; the whole
    // monitor is used instead.
    if (right <= left || bottom <= top) return {bounds.width, bounds.height};
    return {static_cast<int>(right - left), static_cast<int>(bottom - top)};
}

// Format 32 makes Xlib read an array of longs, which Atom matches in size, so the vector's data
// can be passed as it is. The same holds for the longs of set_cardinals.
void set_atoms(::Display* display, Window window, const char* name, std::vector<Atom> atoms) {
    XChangeProperty(display, window, XInternAtom(display, name, False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(atoms.data()),
                    static_cast<int>(atoms.size()));
}

void set_cardinals(::Display* display, Window window, const char* name,
                   const std::vector<long>& values) {
    XChangeProperty(display, window, XInternAtom(display, name, False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(values.data()),
                    static_cast<int>(values.size()));
}

// The icon as _NET_WM_ICON holds it: its size, then its pixels as ARGB, a
// cardinal each.
std::vector<long> icon_cardinals() {
    std::vector<long> values{icon_width, icon_height};
    for (int i = 0; i < icon_width * icon_height; ++i) {
        const unsigned char* p = icon_rgba + i * 4;
        // Each byte is widened before its shift, as an alpha of 128 or more shifted by 24 would
        // not fit an int. The bytes 11 22 33 FF (R, G, B, A) become 0xFF112233.
        values.push_back(static_cast<long>(static_cast<unsigned long>(p[3]) << 24 |
                                           static_cast<unsigned long>(p[0]) << 16 |
                                           static_cast<unsigned long>(p[1]) << 8 | p[2]));
    }
    return values;
}

}  // namespace

// Tries shared memory first if `shared` is set, and falls back to ordinary memory whenever a step
// of that fails. Afterwards image_ is not null and has memory behind it, or the constructor has
// thrown.
WindowImage::WindowImage(::Display* display, Visual* visual, int depth, bool shared, Size size)
    : display_(display) {
    // A side of zero or less becomes 1, so that there is an image to create and paint.
    const auto width = static_cast<unsigned>(std::max(size.width, 1));
    const auto height = static_cast<unsigned>(std::max(size.height, 1));
    if (shared) {
        image_ = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr,
                                 &segment_, width, height);
    }
    if (image_ != nullptr) {
        // The size is taken from bytes_per_line, which Xlib has worked out with any padding, and
        // not from the width.
        segment_.shmid =
            shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) * image_->height,
                   IPC_CREAT | 0600);
        void* memory =
            segment_.shmid < 0 ? reinterpret_cast<void*>(-1) : shmat(segment_.shmid, nullptr, 0);
        if (memory != reinterpret_cast<void*>(-1)) {
            segment_.shmaddr = image_->data = static_cast<char*>(memory);
            segment_.readOnly = False;
            attach_failed = false;
            // A refused attach comes back later as an X error, not as XShmAttach's result. XSync
            // waits for it while this handler is installed; restoring the old handler any earlier
            // would let the error reach that one.
            XErrorHandler previous = XSetErrorHandler(note_attach_error);
            const bool attached = XShmAttach(display, &segment_) != 0;
            XSync(display, False);
            XSetErrorHandler(previous);
            shared_ = attached && !attach_failed;
            if (!shared_) shmdt(memory);
        }
        // Gone once both sides let go of it.
        if (segment_.shmid >= 0) shmctl(segment_.shmid, IPC_RMID, nullptr);
        // XDestroyImage also frees the image's data, which here came from shmat and not malloc, so
        // the pointer is cleared first. A null image_ then leads into the fallback below.
        if (!shared_) {
            image_->data = nullptr;
            XDestroyImage(image_);
            image_ = nullptr;
        }
    }
    if (image_ == nullptr) {
        // Created without data and with a row length of 0, so that Xlib computes bytes_per_line;
        // the memory is sized from that. At 32 bits per pixel, a width of 800 gives rows of 3200
        // bytes.
        image_ = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                              width, height, 32, 0);
        if (image_ == nullptr) throw std::runtime_error("XCreateImage failed");
        memory_.resize(static_cast<std::size_t>(image_->bytes_per_line) * image_->height);
        image_->data = memory_.data();
    }
}

WindowImage::~WindowImage() {
    if (shared_) {
        // The sync has the server deal with the detach before the memory is unmapped on this side.
        XShmDetach(display_, &segment_);
        XSync(display_, False);
        shmdt(segment_.shmaddr);
    }
    image_->data = nullptr;  // not Xlib's to free
    XDestroyImage(image_);
}

// A view into the image's own memory, valid no longer than this WindowImage.
PixelBuffer WindowImage::pixels() const {
    return {reinterpret_cast<std::uint8_t*>(image_->data), image_->width, image_->height,
            image_->bytes_per_line};
}

void WindowImage::put(Window window, GC gc) {
    const auto width = static_cast<unsigned>(image_->width);
    const auto height = static_cast<unsigned>(image_->height);
    // The final False asks for no completion event, as the XSync below does the waiting.
    if (shared_) {
        XShmPutImage(display_, window, gc, image_, 0, 0, 0, 0, width, height, False);
    } else {
        XPutImage(display_, window, gc, image_, 0, 0, 0, 0, width, height);
    }
    // The shared memory is written again only once the server has drawn it.
    XSync(display_, False);
}

bool X11Window::draws_on(::Display* display) {
    return visual_layout(display).has_value();
}

// display_ is declared before the members that query the server, so it is initialised first. They
// have to go through it, since the `display` parameter has been moved from by then.
X11Window::X11Window(XConnection display, Scale scale)
    : display_(std::move(display)),
      scale_(scale),
      visual_(DefaultVisual(display_.get(), DefaultScreen(display_.get()))),
      depth_(DefaultDepth(display_.get(), DefaultScreen(display_.get()))),
      shared_(local_server(display_.get()) && XShmQueryExtension(display_.get())) {
    ::Display* d = display_.get();
    // Asked for in one request, each kept by Xlib, which then answers
    // XInternAtom for them at once: one round trip, not one each.
    const char* names[] = {"WM_PROTOCOLS",
                           "WM_DELETE_WINDOW",
                           "_NET_WM_PING",
                           "_NET_WM_PID",
                           "_NET_WM_WINDOW_TYPE",
                           "_NET_WM_WINDOW_TYPE_NORMAL",
                           "_NET_WM_BYPASS_COMPOSITOR",
                           "_NET_WM_ICON",
                           "_NET_WM_NAME",
                           "UTF8_STRING",
                           "_NET_WM_STATE",
                           "_NET_WM_STATE_FULLSCREEN",
                           "_NET_WORKAREA",
                           "_NET_CURRENT_DESKTOP"};
    Atom atoms[std::size(names)] = {};
    XInternAtoms(d, const_cast<char**>(names), static_cast<int>(std::size(names)), False, atoms);
    const std::optional<PixelLayout> layout = visual_layout(d);
    // Thrown before any window or graphics context exists: the destructor does not run for a
    // constructor that throws, and the members clean up after themselves.
    if (!layout) throw std::runtime_error("the display's pixels are not of 8-bit channels");
    painter_ = std::make_unique<PixelPainter>(*layout, scale_);
    const Rect bounds = primary_monitor(d);
    size_ = initial_window(usable(d, bounds), x11_desktop_scale(d));
    // Centred on the chosen monitor, whose offset counts too: at x 1920 and 1920 wide, a window
    // 800 wide starts at 1920 + 560 = 2480.
    const int x = bounds.x + (bounds.width - size_.width) / 2;
    const int y = bounds.y + (bounds.height - size_.height) / 2;

    XSetWindowAttributes attributes{};
    attributes.background_pixmap = None;  // what is drawn stays until drawn over
    attributes.border_pixel = 0;
    attributes.colormap = DefaultColormap(d, DefaultScreen(d));
    // open_input() selects events anew, and XSelectInput replaces the whole mask, so an event
    // added here has to be added there as well.
    attributes.event_mask =
        ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask | FocusChangeMask;
    window_ = XCreateWindow(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(size_.width),
                            static_cast<unsigned>(size_.height), 0, depth_, InputOutput, visual_,
                            CWBackPixmap | CWBorderPixel | CWColormap | CWEventMask, &attributes);
    gc_ = XCreateGC(d, window_, 0, nullptr);

    XSizeHints size_hints{};
    size_hints.flags = USPosition | PPosition | PSize;
    size_hints.x = x;
    size_hints.y = y;
    size_hints.width = size_.width;
    size_hints.height = size_.height;
    XWMHints wm_hints{};
    wm_hints.flags = InputHint | StateHint;
    wm_hints.input = True;
    wm_hints.initial_state = NormalState;
    char name[] = "velmoq";
    XClassHint class_hint{name, name};
    XSetWMProperties(d, window_, nullptr, nullptr, nullptr, 0, &size_hints, &wm_hints, &class_hint);
    set_x11_title(d, window_, title_);
    // With WM_DELETE_WINDOW announced, closing the window arrives as a message, where a window
    // manager might otherwise cut the connection. Whoever reads the events has to act on it and
    // answer the pings.
    Atom protocols[] = {atom("WM_DELETE_WINDOW"), atom("_NET_WM_PING")};
    XSetWMProtocols(d, window_, protocols, 2);
    set_cardinals(d, window_, "_NET_WM_PID", {static_cast<long>(getpid())});
    set_atoms(d, window_, "_NET_WM_WINDOW_TYPE", {atom("_NET_WM_WINDOW_TYPE_NORMAL")});
    set_cardinals(d, window_, "_NET_WM_BYPASS_COMPOSITOR", {1});
    set_cardinals(d, window_, "_NET_WM_ICON", icon_cardinals());
    // Mapped last, since window managers read the properties when the window appears. The flush
    // sends it all now, without waiting for a later call that reads events.
    XMapWindow(d, window_);
    XFlush(d);
}

// Releases what needs the connection while it is still open; display_ closes it after this body,
// as a member. The input context goes before the method it belongs to.
X11Window::~X11Window() {
    ::Display* d = display_.get();
    if (input_ != nullptr) XDestroyIC(input_);
    if (method_ != nullptr) XCloseIM(method_);
    image_.reset();
    XFreeGC(d, gc_);
    XDestroyWindow(d, window_);
}

void X11Window::show(render::RgbImage image) {
    shown_ = std::move(image);
    redraw();
}

void X11Window::redraw() {
    // The old image is released before the new one is made, so that the two are not held at once.
    // This is where a size set by resized() takes effect.
    if (!image_ || image_->size() != size_) {
        image_.reset();
        image_ = std::make_unique<WindowImage>(display_.get(), visual_, depth_, shared_, size_);
    }
    painter_->paint(shown_, image_->pixels());
    image_->put(window_, gc_);
}

// Asks the window manager to add or remove the full-screen state; it is not done here.
// full_screen_ therefore holds what was last asked for, and the redraw still uses the old size
// until resized() reports another.
void X11Window::toggle_full_screen() {
    full_screen_ = !full_screen_;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = atom("_NET_WM_STATE");
    event.xclient.format = 32;
    event.xclient.data.l[0] = full_screen_ ? 1 : 0;  // _NET_WM_STATE_ADD, _REMOVE
    event.xclient.data.l[1] = static_cast<long>(atom("_NET_WM_STATE_FULLSCREEN"));
    event.xclient.data.l[3] = 1;  // from an application
    // The request goes to the root window with these masks because the window manager is the
    // client listening there.
    XSendEvent(display_.get(), DefaultRootWindow(display_.get()), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    redraw();
}

void X11Window::title(const std::string& text) {
    if (text == title_) return;
    title_ = text;
    set_x11_title(display_.get(), window_, title_);
}

void X11Window::open_input() {
    if (input_opened_) return;
    // Set before anything is tried, so a failure is not tried again. input_opened() can thus be
    // true while input() is null.
    input_opened_ = true;
    ::Display* d = display_.get();
    // In the person's locale, for its compose sequences, and only for this.
    const char* current = std::setlocale(LC_ALL, nullptr);
    // Copied, because the next setlocale call may overwrite the string that the pointer refers to.
    const std::string previous = current != nullptr ? current : "C";
    std::setlocale(LC_ALL, "");
    // As SDL's window: the input method server XMODIFIERS names, but for
    // IBus and Fcitx, which SDL speaks to over D-Bus and not through XIM;
    // for them, as where none is named, the locale's compose sequences.
    const char* named = std::getenv("XMODIFIERS");
    const bool over_dbus = named != nullptr && (std::strstr(named, "@im=ibus") != nullptr ||
                                                std::strstr(named, "@im=fcitx") != nullptr);
    XSetLocaleModifiers(over_dbus ? "@im=none" : "");
    char name[] = "velmoq";
    method_ = XOpenIM(d, nullptr, name, name);
    std::setlocale(LC_ALL, previous.c_str());
    // A key held down repeats as presses alone, each a repeat.
    XkbSetDetectableAutoRepeat(d, True, nullptr);
    if (method_ == nullptr) return;  // keys as they are marked, then
    input_ = XCreateIC(method_, XNClientWindow, window_, XNFocusWindow, window_, XNInputStyle,
                       XIMPreeditNothing | XIMStatusNothing, nullptr);
    if (input_ == nullptr) return;
    // The input method may need events beyond the window's own. They are added to the full list,
    // as leaving out any of the earlier ones would stop their delivery.
    long filtered = 0;
    XGetICValues(input_, XNFilterEvents, &filtered, nullptr);
    XSelectInput(d, window_,
                 ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask |
                     FocusChangeMask | filtered);
    // The window may have gained the focus before the context existed, when focus() had nothing to
    // tell, so the context is given it here.
    XSetICFocus(input_);
}

void X11Window::focus(bool in) {
    if (input_ == nullptr) return;
    if (in) {
        XSetICFocus(input_);
    } else {
        XUnsetICFocus(input_);
    }
}

}  // namespace host
