#!/usr/bin/env python3
"""Drops a file on an X window as a file manager does, through XDND, so that
a program under Wine gets it as Explorer would hand it over (WM_DROPFILES).

  xdnd_drop.py WINDOW X Y PATH [TYPE]

WINDOW: the target's X window id (as xdotool prints it); X, Y: the drop
point on the screen; PATH: the file, offered as a file:// URI in
text/uri-list, or as plain text with TYPE text/plain (a drop the target
should refuse). Exit status 0 when the target said it took the drop, 1 when
it refused it, 2 when it never answered. Talks to libX11 through ctypes.
"""
import ctypes
import ctypes.util
import os
import sys
import time
import urllib.parse

x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
Window = Atom = Time = ctypes.c_ulong


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", Window), ("message_type", Atom),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]


class SelectionRequest(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("owner", Window), ("requestor", Window),
                ("selection", Atom), ("target", Atom), ("property", Atom), ("time", Time)]


class SelectionNotify(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("requestor", Window), ("selection", Atom),
                ("target", Atom), ("property", Atom), ("time", Time)]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("client", ClientMessage), ("request", SelectionRequest),
                ("notify", SelectionNotify), ("pad", ctypes.c_long * 24)]


x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = Atom
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XDefaultRootWindow.restype = Window
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XCreateSimpleWindow.restype = Window
x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, Window] + [ctypes.c_int] * 4 + [
    ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
x11.XSetSelectionOwner.argtypes = [ctypes.c_void_p, Atom, Window, Time]
x11.XSendEvent.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_long,
                           ctypes.POINTER(Event)]
x11.XChangeProperty.argtypes = [ctypes.c_void_p, Window, Atom, Atom, ctypes.c_int, ctypes.c_int,
                                ctypes.c_char_p, ctypes.c_int]
x11.XPending.argtypes = [ctypes.c_void_p]
x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(Event)]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

CLIENT_MESSAGE, SELECTION_REQUEST, SELECTION_NOTIFY = 33, 30, 31
CURRENT_TIME = 0


def main():
    target, x, y, path = int(sys.argv[1], 0), int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    kind = sys.argv[5] if len(sys.argv) > 5 else "text/uri-list"
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("no X display")
    atom = lambda name: x11.XInternAtom(display, name.encode(), 0)  # noqa: E731
    offered = atom(kind)
    if kind == "text/uri-list":
        data = ("file://" + urllib.parse.quote(os.path.abspath(path)) + "\r\n").encode()
    else:
        data = path.encode()
    source = x11.XCreateSimpleWindow(display, x11.XDefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0)
    x11.XSetSelectionOwner(display, atom("XdndSelection"), source, CURRENT_TIME)

    def send(name, *values):
        event = Event()
        event.client.type = CLIENT_MESSAGE
        event.client.window = target
        event.client.message_type = atom(name)
        event.client.format = 32
        for i, v in enumerate(values):
            event.client.l[i] = v
        x11.XSendEvent(display, target, 0, 0, ctypes.byref(event))
        x11.XFlush(display)

    # until(NAME, SECONDS): serves the target's requests for the data until
    # a client message NAME comes; that message, or None on time-out.
    def until(name, seconds):
        wanted, end = atom(name), time.monotonic() + seconds
        while time.monotonic() < end:
            if not x11.XPending(display):
                time.sleep(0.02)
                continue
            event = Event()
            x11.XNextEvent(display, ctypes.byref(event))
            if event.type == SELECTION_REQUEST:
                req = event.request
                reply = Event()
                reply.notify.type = SELECTION_NOTIFY
                reply.notify.requestor, reply.notify.selection = req.requestor, req.selection
                reply.notify.target, reply.notify.time = req.target, req.time
                reply.notify.property = 0
                if req.target == offered:
                    x11.XChangeProperty(display, req.requestor, req.property, offered, 8, 0, data,
                                        len(data))
                    reply.notify.property = req.property
                x11.XSendEvent(display, req.requestor, 0, 0, ctypes.byref(reply))
                x11.XFlush(display)
            elif event.type == CLIENT_MESSAGE and event.client.message_type == wanted:
                return event.client
        return None

    send("XdndEnter", source, 5 << 24, offered, 0, 0)
    until("-", 1.0)  # the target asks for the data as the drag enters
    send("XdndPosition", source, 0, (x << 16) | y, CURRENT_TIME, atom("XdndActionCopy"))
    status = until("XdndStatus", 10)
    if status is None:
        sys.exit(2)
    if not status.l[1] & 1:
        send("XdndLeave", source, 0, 0, 0, 0)
        x11.XCloseDisplay(display)
        sys.exit(1)
    send("XdndDrop", source, 0, CURRENT_TIME, 0, 0)
    finished = until("XdndFinished", 10)
    x11.XCloseDisplay(display)
    sys.exit(0 if finished is not None else 2)


if __name__ == "__main__":
    main()
