"""The source side of an XDND drop (version 5), as a file manager drags
files onto a window: Enter offering text/uri-list, Position, Drop, the
selection's uri-list given when asked, and the target's Status and
Finished checked. Xlib through ctypes.

usage: xdnd_source.py DISPLAY WINDOW PATH...   (exit status 0 when the
target took the drop, else 1 with why on standard error)
"""

import ctypes
import ctypes.util
import sys
import time
from urllib.parse import quote

CLIENT_MESSAGE, SELECTION_REQUEST, SELECTION_NOTIFY = 33, 30, 31
WAIT_SECONDS = 10


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class SelectionRequest(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("owner", ctypes.c_ulong), ("requestor", ctypes.c_ulong),
                ("selection", ctypes.c_ulong), ("target", ctypes.c_ulong), ("property", ctypes.c_ulong),
                ("time", ctypes.c_ulong)]


class Selection(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("requestor", ctypes.c_ulong), ("selection", ctypes.c_ulong),
                ("target", ctypes.c_ulong), ("property", ctypes.c_ulong), ("time", ctypes.c_ulong)]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", ClientMessage), ("xselectionrequest", SelectionRequest),
                ("xselection", Selection), ("pad", ctypes.c_long * 24)]


def uri(path):
    """A file URI with every byte but letters, digits and slashes escaped,
    so that the target must decode them."""
    return "file://" + quote(path, safe="/").replace("-", "%2D").replace(".", "%2E")


def drop(display_name, target, paths):
    x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XCreateSimpleWindow.restype = ctypes.c_ulong
    x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + \
        [ctypes.c_uint] * 3 + [ctypes.c_ulong] * 2
    x11.XSetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
    x11.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                    ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
    x11.XPending.argtypes = [ctypes.c_void_p]
    x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(Event)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    display = x11.XOpenDisplay(display_name.encode())
    if not display:
        return f"cannot open X display {display_name}"

    def atom(name):
        return x11.XInternAtom(display, name.encode(), 0)

    source = x11.XCreateSimpleWindow(display, x11.XDefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0)
    selection, uri_list, copy = atom("XdndSelection"), atom("text/uri-list"), atom("XdndActionCopy")
    x11.XSetSelectionOwner(display, selection, source, 0)
    listed = "".join(uri(p) + "\r\n" for p in paths).encode()

    def send(kind, *data):
        event = Event()
        event.xclient.type = CLIENT_MESSAGE
        event.xclient.window = target
        event.xclient.message_type = atom(kind)
        event.xclient.format = 32
        for i, value in enumerate((source, *data)):
            event.xclient.data[i] = value
        x11.XSendEvent(display, target, 0, 0, ctypes.byref(event))
        x11.XFlush(display)

    def answer(kind):
        """The target's message `kind`, serving the selection meanwhile."""
        deadline = time.monotonic() + WAIT_SECONDS
        event = Event()
        while time.monotonic() < deadline:
            if not x11.XPending(display):
                time.sleep(0.01)
                continue
            x11.XNextEvent(display, ctypes.byref(event))
            if event.type == SELECTION_REQUEST:
                request = event.xselectionrequest
                reply = Event()
                reply.xselection.type = SELECTION_NOTIFY
                reply.xselection.requestor = request.requestor
                reply.xselection.selection = request.selection
                reply.xselection.target = request.target
                reply.xselection.time = request.time
                reply.xselection.property = 0
                if request.target == uri_list:
                    x11.XChangeProperty(display, request.requestor, request.property, uri_list, 8, 0, listed,
                                        len(listed))
                    reply.xselection.property = request.property
                x11.XSendEvent(display, request.requestor, 0, 0, ctypes.byref(reply))
                x11.XFlush(display)
            elif event.type == CLIENT_MESSAGE and event.xclient.message_type == atom(kind):
                return list(event.xclient.data)
        return None

    try:
        send("XdndEnter", 5 << 24, uri_list, atom("text/plain"), 0)
        send("XdndPosition", 0, (20 << 16) | 20, 0, copy)
        status = answer("XdndStatus")
        if status is None or status[0] != target or not status[1] & 1 or status[4] != copy:
            return f"XdndStatus {status}: not the target taking a copy"
        send("XdndDrop", 0, 0)
        finished = answer("XdndFinished")
        if finished is None or finished[0] != target or not finished[1] & 1 or finished[2] != copy:
            return f"XdndFinished {finished}: not the target taking a copy"
        return None
    finally:
        x11.XCloseDisplay(display)


if __name__ == "__main__":
    why_not = drop(sys.argv[1], int(sys.argv[2]), sys.argv[3:])
    if why_not:
        print(f"xdnd_source: {why_not}", file=sys.stderr)
    sys.exit(1 if why_not else 0)
