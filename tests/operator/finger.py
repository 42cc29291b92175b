"""A real finger for the station binary: touches enter Qt through its own touch input
plugin (tuiotouch), as TUIO 1.1 cursor frames over UDP, with real timing, so that Qt makes
its touch and mouse events as it does for a touch screen. The plugin hands every frame to
Qt's focus window, x and y being 0..1 of that window's inside; the X pointer is moved to
the finger first, as an X11 touch screen moves it.

Also the screen's pixels read straight from the X server (XGetImage), fast enough to
follow a gliding list."""

import ctypes
import ctypes.util
import socket
import struct
import threading
import time

import counter as c


def free_udp_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def _osc_string(text):
    data = text.encode() + b"\0"
    return data + b"\0" * (-len(data) % 4)


def _osc_message(address, *args):
    tags = "," + "".join("s" if isinstance(a, str) else "f" if isinstance(a, float) else "i"
                         for a in args)
    body = b"".join(_osc_string(a) if isinstance(a, str) else
                    struct.pack(">f", a) if isinstance(a, float) else struct.pack(">i", a)
                    for a in args)
    return _osc_string(address) + _osc_string(tags) + body


def _osc_bundle(*messages):
    out = _osc_string("#bundle") + struct.pack(">Q", 1)  # 1: at once
    for m in messages:
        out += struct.pack(">i", len(m)) + m
    return out


class Finger:
    """One finger on the station's touch screen. Places are pixels on the X screen; the
    window the frames are meant for is given by its X id (Qt's focus window)."""

    def __init__(self, port, window, pointer=True):
        self.port = port
        self.window = window
        self.pointer = pointer  # XWayland takes no pointer moves from a test (XTEST)
        self.socket = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.frame = 0
        self.session = 100
        self._keeper = None
        self._stop_keeping = threading.Event()
        self._lock = threading.Lock()
        self._inside = None
        self.place = None

    def _send(self, alive, place=None):
        with self._lock:
            self.frame += 1
            messages = [_osc_message("/tuio/2Dcur", "alive", *alive)]
            if place is not None:
                x, y, w, h = self._inside
                messages.append(_osc_message("/tuio/2Dcur", "set", self.session,
                                             float((place[0] - x) / w), float((place[1] - y) / h),
                                             0.0, 0.0, 0.0))  # speed and acceleration
            messages.append(_osc_message("/tuio/2Dcur", "fseq", self.frame))
            self.socket.sendto(_osc_bundle(*messages), ("127.0.0.1", self.port))

    def down(self, place):
        """The finger put down at `place`; returns the time it touched (monotonic)."""
        self._inside = c.geometry(self.window)
        self.session += 1
        if self.pointer:
            c.point_at(*place)
        self.place = place
        self._send([self.session], place)
        landed = time.monotonic()
        # A tracker repeats the frame while the finger rests.
        self._stop_keeping.clear()
        self._keeper = threading.Thread(target=self._keep, daemon=True)
        self._keeper.start()
        return landed

    def _keep(self):
        while not self._stop_keeping.wait(0.05):
            self._send([self.session], self.place)

    def move(self, place):
        self.place = place
        self._send([self.session], place)

    def up(self):
        """The finger lifted; returns the time it left (monotonic)."""
        self._stop_keeping.set()
        if self._keeper:
            self._keeper.join()
        self._send([])
        return time.monotonic()

    def tap(self, place):
        self.down(place)
        time.sleep(0.08)
        self.up()
        time.sleep(0.15)

    def swipe(self, start, end, seconds=0.2, steps=10):
        self.down(start)
        for step in range(1, steps + 1):
            time.sleep(seconds / steps)
            self.move((start[0] + (end[0] - start[0]) * step / steps,
                       start[1] + (end[1] - start[1]) * step / steps))
        self.up()


class Screen:
    """The X server's pixels, one at a time."""

    class _Image(ctypes.Structure):
        _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int),
                    ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
                    ("data", ctypes.POINTER(ctypes.c_ubyte)), ("byte_order", ctypes.c_int),
                    ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                    ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                    ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]

    def __init__(self):
        self.x = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.POINTER(self._Image)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                     ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XFree.argtypes = [ctypes.c_void_p]
        self.display = self.x.XOpenDisplay(None)
        self.root = self.x.XDefaultRootWindow(self.display)

    def area(self, x, y, width, height):
        """The pixels of a part of the screen, as rows of (r, g, b) (a 24-bit screen)."""
        image = self.x.XGetImage(self.display, self.root, int(x), int(y), int(width),
                                 int(height), 0xFFFFFFFF, 2)  # AllPlanes, ZPixmap
        if not image:
            raise c.Failure("the X server gave no pixels of %s" % ((x, y, width, height),))
        i = image.contents
        data = ctypes.string_at(i.data, i.bytes_per_line * i.height)
        step = i.bits_per_pixel // 8
        rows = tuple(tuple((data[r * i.bytes_per_line + k * step + 2],
                            data[r * i.bytes_per_line + k * step + 1],
                            data[r * i.bytes_per_line + k * step]) for k in range(i.width))
                     for r in range(i.height))
        self.x.XFree(ctypes.cast(i.data, ctypes.c_void_p))
        self.x.XFree(ctypes.cast(image, ctypes.c_void_p))
        return rows

    def at(self, x, y):
        return self.area(x, y, 1, 1)[0][0]
