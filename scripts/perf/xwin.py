#!/usr/bin/env python3
"""Looks at and drives an X display through Xlib and XTest (ctypes, no other
package): what the measuring scripts need to see and play the game under Xvfb.

    xwin.py shot OUT.png            the whole screen as a PNG
    xwin.py pixel X Y               "R G B" of a pixel of the screen
    xwin.py window NAME             "X Y W H" of the top-level window titled NAME
                                    (where it is on the screen); exit 1 when none
    xwin.py screen                  "W H" of the screen
    xwin.py wm                      exit 0 when a window manager runs, else 1
    xwin.py click X Y               a left click at X, Y of the screen
    xwin.py move X Y                the pointer to X, Y of the screen
    xwin.py key NAME[+NAME...]      a key (X keysym names: Escape, space, F11,
                                    Alt_L+Return) pressed and released

The display is $DISPLAY.
"""
import ctypes
import ctypes.util
import struct
import sys
import time
import zlib

xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")

Window = ctypes.c_ulong
Atom = ctypes.c_ulong
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XDefaultRootWindow.restype = Window
xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
xlib.XDefaultScreen.argtypes = [ctypes.c_void_p]
xlib.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
xlib.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
xlib.XGetImage.restype = ctypes.c_void_p
xlib.XGetImage.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                           ctypes.c_ulong, ctypes.c_int]
xlib.XQueryTree.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(Window), ctypes.POINTER(Window),
                            ctypes.POINTER(ctypes.POINTER(Window)), ctypes.POINTER(ctypes.c_uint)]
xlib.XFetchName.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(ctypes.c_char_p)]
xlib.XFree.argtypes = [ctypes.c_void_p]
xlib.XDestroyImage.argtypes = [ctypes.c_void_p]
xlib.XTranslateCoordinates.argtypes = [ctypes.c_void_p, Window, Window, ctypes.c_int, ctypes.c_int,
                                       ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                       ctypes.POINTER(Window)]
xlib.XGetGeometry.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(Window), ctypes.POINTER(ctypes.c_int),
                              ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_uint),
                              ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_uint),
                              ctypes.POINTER(ctypes.c_uint)]
xlib.XInternAtom.restype = Atom
xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
xlib.XGetWindowProperty.argtypes = [ctypes.c_void_p, Window, Atom, ctypes.c_long, ctypes.c_long, ctypes.c_int,
                                    Atom, ctypes.POINTER(Atom), ctypes.POINTER(ctypes.c_int),
                                    ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                    ctypes.POINTER(ctypes.c_void_p)]
xlib.XStringToKeysym.restype = ctypes.c_ulong
xlib.XStringToKeysym.argtypes = [ctypes.c_char_p]
xlib.XKeysymToKeycode.restype = ctypes.c_ubyte
xlib.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
xlib.XFlush.argtypes = [ctypes.c_void_p]
xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]


class XImage(ctypes.Structure):
    # The start of Xlib's XImage, up to the fields read here.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


ZPixmap = 2
AllPlanes = ctypes.c_ulong(-1).value

# A window may go away between being listed and being asked about (a game
# starting or ending): such errors are ignored instead of ending the script.
XErrorHandler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
_ignore_errors = XErrorHandler(lambda dpy, event: 0)
xlib.XSetErrorHandler.argtypes = [XErrorHandler]
xlib.XSetErrorHandler.restype = ctypes.c_void_p
xlib.XSetErrorHandler(_ignore_errors)


def open_display():
    dpy = xlib.XOpenDisplay(None)
    if not dpy:
        sys.exit("xwin: cannot open the display")
    return dpy


def screen_size(dpy):
    s = xlib.XDefaultScreen(dpy)
    return xlib.XDisplayWidth(dpy, s), xlib.XDisplayHeight(dpy, s)


def get_image(dpy, x, y, w, h):
    """A copy of the bytes of a rectangle of the root window, its bytes a row
    and its colour masks; the image Xlib made for it (its pixels with it) is
    freed."""
    ptr = xlib.XGetImage(dpy, xlib.XDefaultRootWindow(dpy), x, y, w, h, AllPlanes, ZPixmap)
    if not ptr:
        sys.exit("xwin: XGetImage failed")
    img = ctypes.cast(ptr, ctypes.POINTER(XImage)).contents
    bits, stride = img.bits_per_pixel, img.bytes_per_line
    masks = (img.red_mask, img.green_mask, img.blue_mask)
    raw = ctypes.string_at(img.data, stride * h) if bits == 32 else b""
    # XFree would free the structure alone, leaving its pixels behind.
    xlib.XDestroyImage(ctypes.c_void_p(ptr))
    if bits != 32:
        sys.exit(f"xwin: {bits} bits a pixel: only 32 are read")
    return raw, stride, masks


def grab_raw(dpy, x, y, w, h):
    """The server's own bytes of a rectangle of the root window (4 a pixel)."""
    return get_image(dpy, x, y, w, h)[0]


def grab(dpy, x, y, w, h):
    """Rows of (r, g, b) bytes of a rectangle of the root window."""
    raw, stride, masks = get_image(dpy, x, y, w, h)
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    rows = []
    for row in range(h):
        line = bytearray(3 * w)
        words = struct.unpack_from(f"<{w}I", raw, row * stride)
        for i, v in enumerate(words):
            line[3 * i] = (v >> shifts[0]) & 255
            line[3 * i + 1] = (v >> shifts[1]) & 255
            line[3 * i + 2] = (v >> shifts[2]) & 255
        rows.append(bytes(line))
    return rows


def write_png(path, w, h, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    data = b"".join(b"\0" + r for r in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(data, 6)) + chunk(b"IEND", b""))


def name_of(dpy, w):
    name = ctypes.c_char_p()
    if xlib.XFetchName(dpy, w, ctypes.byref(name)) and name.value is not None:
        value = name.value.decode(errors="replace")
        xlib.XFree(ctypes.cast(name, ctypes.c_void_p))
        return value
    return None


def children(dpy, w):
    root, parent = Window(), Window()
    kids = ctypes.POINTER(Window)()
    n = ctypes.c_uint()
    if not xlib.XQueryTree(dpy, w, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(kids), ctypes.byref(n)):
        return []
    out = [kids[i] for i in range(n.value)]
    if kids:
        xlib.XFree(ctypes.cast(kids, ctypes.c_void_p))
    return out


def find_window(dpy, title):
    """The window titled `title` among the root's children and theirs (a
    window manager puts each window into a frame of its own)."""
    root = xlib.XDefaultRootWindow(dpy)
    for top in children(dpy, root):
        for w in [top] + children(dpy, top):
            if name_of(dpy, w) == title:
                return w
    return None


def geometry(dpy, w):
    root = Window()
    x, y = ctypes.c_int(), ctypes.c_int()
    width, height, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
    xlib.XGetGeometry(dpy, w, ctypes.byref(root), ctypes.byref(x), ctypes.byref(y), ctypes.byref(width),
                      ctypes.byref(height), ctypes.byref(border), ctypes.byref(depth))
    rx, ry, child = ctypes.c_int(), ctypes.c_int(), Window()
    xlib.XTranslateCoordinates(dpy, w, xlib.XDefaultRootWindow(dpy), 0, 0, ctypes.byref(rx), ctypes.byref(ry),
                               ctypes.byref(child))
    return rx.value, ry.value, width.value, height.value


def window_manager_runs(dpy):
    """A window manager that follows the desktop conventions names its own
    check window on the root window."""
    atom = xlib.XInternAtom(dpy, b"_NET_SUPPORTING_WM_CHECK", 1)
    if not atom:
        return False
    kind, fmt = Atom(), ctypes.c_int()
    n, after = ctypes.c_ulong(), ctypes.c_ulong()
    data = ctypes.c_void_p()
    ok = xlib.XGetWindowProperty(dpy, xlib.XDefaultRootWindow(dpy), atom, 0, 1, 0, 0, ctypes.byref(kind),
                                 ctypes.byref(fmt), ctypes.byref(n), ctypes.byref(after), ctypes.byref(data))
    found = ok == 0 and n.value == 1
    if data:
        xlib.XFree(data)
    return found


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    cmd, args = sys.argv[1], sys.argv[2:]
    dpy = open_display()
    if cmd == "shot":
        w, h = screen_size(dpy)
        write_png(args[0], w, h, grab(dpy, 0, 0, w, h))
    elif cmd == "pixel":
        row = grab(dpy, int(args[0]), int(args[1]), 1, 1)[0]
        print(row[0], row[1], row[2])
    elif cmd == "window":
        w = find_window(dpy, args[0])
        if w is None:
            sys.exit(1)
        print(*geometry(dpy, w))
    elif cmd == "screen":
        print(*screen_size(dpy))
    elif cmd == "wm":
        sys.exit(0 if window_manager_runs(dpy) else 1)
    elif cmd in ("click", "move"):
        xtst.XTestFakeMotionEvent(dpy, -1, int(args[0]), int(args[1]), 0)
        if cmd == "click":
            xtst.XTestFakeButtonEvent(dpy, 1, 1, 0)
            xlib.XSync(dpy, 0)
            time.sleep(0.08)
            xtst.XTestFakeButtonEvent(dpy, 1, 0, 0)
    elif cmd == "key":
        codes = []
        for name in args[0].split("+"):
            sym = xlib.XStringToKeysym(name.encode())
            code = xlib.XKeysymToKeycode(dpy, sym) if sym else 0
            if not code:
                sys.exit(f"xwin: no key {name}")
            codes.append(code)
        for c in codes:
            xtst.XTestFakeKeyEvent(dpy, c, 1, 0)
        # Held as a hand holds a key: the game looks at its keys between frames.
        xlib.XSync(dpy, 0)
        time.sleep(0.08)
        for c in reversed(codes):
            xtst.XTestFakeKeyEvent(dpy, c, 0, 0)
    else:
        sys.exit(__doc__)
    xlib.XSync(dpy, 0)
    xlib.XCloseDisplay(dpy)


if __name__ == "__main__":
    main()
