#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <memory>
#include <string>
#include <vector>

#include "host/common/display_settings.h"
#include "host/render/image.h"
#include "host/windowing/layout.h"
#include "host/windowing/pixel_painter.h"

namespace host {

// A connection to the X server DISPLAY names, closed when it ends.
struct DisplayCloser {
    void operator()(::Display* display) const { XCloseDisplay(display); }
};
using XConnection = std::unique_ptr<::Display, DisplayCloser>;

// The window's pixels as an image in the client, in memory the server
// shares where it can (MIT-SHM, on this machine), else sent whole.
class WindowImage {
  public:
    WindowImage(::Display* display, Visual* visual, int depth, bool shared, Size size);
    ~WindowImage();
    WindowImage(const WindowImage&) = delete;
    WindowImage& operator=(const WindowImage&) = delete;

    Size size() const { return {image_->width, image_->height}; }
    PixelBuffer pixels() const;
    bool little_endian() const { return image_->byte_order == LSBFirst; }
    // Puts the image into `window`; the server has it when this returns.
    void put(Window window, GC gc);

  private:
    ::Display* display_;
    XImage* image_ = nullptr;
    XShmSegmentInfo segment_{};
    bool shared_ = false;
    std::vector<char> memory_;  // where not shared
};

// The PC's monitor as a plain X11 window with VELMOQ's icon, at first
// titled "VELMOQ", drawn by the CPU into an image the server shares: shows
// a screen image filling the 4:3 screen as `scale` says, black around it;
// opens large enough to show 800x600 pixel for pixel, where the display
// has room; resizable and able to fill the display. Keys come through the
// locale's input method (its compose sequences), opened once the first
// frame is on the screen.
class X11Window {
  public:
    // On the server `display`, whose default visual must be one the window
    // draws (draws_on); throws std::runtime_error where it is not.
    X11Window(XConnection display, Scale scale);
    ~X11Window();
    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;

    // Whether the default visual of `display` is one this window draws.
    static bool draws_on(::Display* display);

    ::Display* display() const { return display_.get(); }
    Window window() const { return window_; }

    // Shows `image`, keeping it for redraws.
    void show(render::RgbImage image);
    // Draws the shown image again, as after the window was uncovered, at
    // the window's size now.
    void redraw();
    // The window's size changed to `size`, as the server says.
    void resized(Size size) { size_ = size; }
    Size size() const { return size_; }
    void toggle_full_screen();
    void title(const std::string& text);

    // The input context for key presses once open_input has opened it, else
    // null.
    XIC input() const { return input_; }
    bool input_opened() const { return input_opened_; }
    // Opens the input method as SDL does: the locale's, its compose
    // sequences, or the server XMODIFIERS names.
    void open_input();
    // The window has the keyboard's focus, or not.
    void focus(bool in);

    Atom atom(const char* name) const { return XInternAtom(display_.get(), name, False); }

  private:
    XConnection display_;
    Scale scale_;
    Visual* visual_;
    int depth_;
    bool shared_;
    Window window_ = None;
    GC gc_ = nullptr;
    Size size_;
    std::unique_ptr<WindowImage> image_;
    std::unique_ptr<PixelPainter> painter_;
    render::RgbImage shown_;
    std::string title_ = "VELMOQ";
    bool full_screen_ = false;
    bool input_opened_ = false;
    XIM method_ = nullptr;
    XIC input_ = nullptr;
};

}  // namespace host
