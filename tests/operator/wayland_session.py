"""The station on a Wayland desktop (weston, headless): with XWayland it comes up on X,
where a window manager keeps its windows, wholly on the screen, and its keyboard and
keypad open where the station put them (seen on weston's own picture of its screen, as
weston's X window manager keeps no X places of its own); without any X server it says
so in Turkish and does not start."""

import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import counter as c
import finger


class Weston:
    def __init__(self, xwayland):
        self.runtime = tempfile.mkdtemp(prefix="velmora-wayland-")
        os.chmod(self.runtime, 0o700)
        self.socket = "velmora-%d" % os.getpid()
        self.log = os.path.join(self.runtime, "weston.log")
        # Drawn by pixman, with the screenshooter allowed: the test looks at the screen.
        args = ["weston", "--backend=headless-backend.so", "--socket=" + self.socket,
                "--width=1366", "--height=768", "--use-pixman", "--debug"] + \
            (["--xwayland"] if xwayland else [])
        self.process = subprocess.Popen(args, env=dict(os.environ, XDG_RUNTIME_DIR=self.runtime),
                                        stdout=open(self.log, "w"), stderr=subprocess.STDOUT)
        c.wait_for("weston's socket",
                   lambda: os.path.exists(os.path.join(self.runtime, self.socket)), 10)
        self.display = None
        if xwayland:
            found = c.wait_for("XWayland's display", lambda: re.search(
                r"xserver listening on display (:\d+)", open(self.log).read()), 10)
            self.display = found.group(1)

    def picture(self):
        """The screen as weston shows it."""
        folder = tempfile.mkdtemp(dir=self.runtime)
        subprocess.run(["weston-screenshooter"], cwd=folder, check=True, capture_output=True,
                       timeout=30, env=dict(os.environ, XDG_RUNTIME_DIR=self.runtime,
                                            WAYLAND_DISPLAY=self.socket))
        shot = glob.glob(os.path.join(folder, "*.png"))
        c.check(shot, "weston's screenshooter wrote no picture")
        return c.Picture(path=shot[0])

    def stop(self):
        self.process.terminate()
        self.process.wait(10)
        shutil.rmtree(self.runtime, ignore_errors=True)


def station_env(station, weston):
    env = {"PATH": "/usr/bin:/bin", "HOME": station.home, "XDG_RUNTIME_DIR": weston.runtime,
           "WAYLAND_DISPLAY": weston.socket, "LC_ALL": os.environ.get("LC_ALL") or "tr_TR.UTF-8"}
    if weston.display:
        env["DISPLAY"] = weston.display
    return env


def asked_place(window):
    """Where the station asked the window manager to put a window (its X hints)."""
    hints = c.sh("xprop", "-id", window, "WM_NORMAL_HINTS")
    found = re.search(r"(?:user|program) specified location: (-?\d+), (-?\d+)", hints)
    c.check(found, "no place asked for the window: %s" % hints)
    return int(found.group(1)), int(found.group(2))


def inside_offset(window):
    """The offset of a window's inside in the frame its window manager put around it."""
    values = dict(line.strip().partition(":")[::2] for line in
                  c.sh("xwininfo", "-id", window).splitlines() if ":" in line)
    return int(values["Relative upper-left X"]), int(values["Relative upper-left Y"])


def on_screen(screen, window, rows):
    """Where a window's inside shows on the screen: its own pixels found there."""
    own = c.Picture(window=window)
    found = screen.find(own, [int(own.height * r) for r in rows])
    c.check(found, "window %s is not to be seen on the screen" % window)
    return found + (own.width, own.height)


# What each pad serves: the search field for the keyboard, Miktar and Fiyat for the keypad.
PADS = ((c.KEYBOARD_TITLE, c.SEARCH_BOX), (c.KEYPAD_TITLE, c.FIELDS_BOX))


def check_pad_place(weston, station, pad, serves):
    """The pad's frame stands where the station put it, wholly on the screen and clear of
    what it serves; the main window wholly on the screen too."""
    screen = weston.picture()
    x, y, width, height = on_screen(screen, pad, (0.25, 0.5, 0.75))
    asked, offset = asked_place(pad), inside_offset(pad)
    c.check((x, y) == (asked[0] + offset[0], asked[1] + offset[1]),
            "the pad's inside shows at %s; the station put its frame at %s, the inside %s "
            "further" % ((x, y), asked, offset))
    c.check(x >= 0 and y >= 0 and x + width <= screen.width and y + height <= screen.height,
            "the pad %s runs off the screen" % ((x, y, width, height),))
    # Found by its rows through the salesperson's box, above where either pad opens.
    main = on_screen(screen, station.window, (0.05, 0.1))
    c.check(main[0] >= 0 and main[1] >= 0 and main[0] + main[2] <= screen.width and
            main[1] + main[3] <= screen.height,
            "the main window %s runs off the screen" % (main,))
    pixels = main[2] / (c.CLIENT_WIDTH / c.TWIPS_PER_PIXEL) / c.TWIPS_PER_PIXEL
    left, top = main[0] + serves[0] * pixels, main[1] + serves[1] * pixels
    right, bottom = left + serves[2] * pixels, top + serves[3] * pixels
    c.check(x >= right or x + width <= left or y >= bottom or y + height <= top,
            "the pad %s covers what it serves %s" % ((x, y, width, height),
                                                     (left, top, right, bottom)))


def comes_up_on_x(station, program, title, serves):
    """The station on XWayland; a touch on what a pad serves opens the pad."""
    weston = Weston(xwayland=True)
    try:
        env = station_env(station, weston)
        port = finger.free_udp_port()
        # The touch screen: Qt's touch input plugin. (It places touches by the window's
        # size before Qt's scale factor; weston's frame, shadow and all, leaves less room
        # than the design's size here, so the station draws at its own scale and sets none.)
        env["QT_QPA_GENERIC_PLUGINS"] = "tuiotouch:udp=%d" % port
        process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        os.environ["DISPLAY"] = weston.display
        try:
            station.window = c.wait_for("the main window on XWayland", lambda: (
                c.windows(c.MAIN_TITLE) or [None])[0], 60)
            wm_class = c.sh("xprop", "-id", station.window, "WM_CLASS")
            c.check('"Velmora Vovarid"' in wm_class, "WM_CLASS %s" % wm_class)
            touch = finger.Finger(port, station.window, pointer=False)
            time.sleep(2)  # the first activation's steps done
            touch.tap(station.at((serves[0] + serves[2] / 2, serves[1] + serves[3] / 4)))
            c.wait_for("the pad '%s'" % title.strip(), lambda: c.windows(title), 10)
            time.sleep(1)  # drawn and framed
            check_pad_place(weston, station, c.windows(title)[0], serves)
        finally:
            process.terminate()
            process.wait(10)
    finally:
        weston.stop()


def main():
    if not shutil.which("weston"):
        c.skip("no weston: scripts/install-deps installs it")
    station = c.Station(os.path.join(c.TEST_DATA, "small"))
    program = os.path.join(station.program, "Velmora Vovarid")
    try:
        for title, serves in PADS:
            comes_up_on_x(station, program, title, serves)

        weston = Weston(xwayland=False)
        try:
            ended = subprocess.run([program], env=station_env(station, weston),
                                   capture_output=True, text=True, timeout=30)
        finally:
            weston.stop()
        c.check(ended.returncode == 1, "without X the station ended with %s" % ended.returncode)
        c.check("X sunucusu (XWayland) olmadan çalışmaz" in ended.stderr,
                "without X it said: %s" % ended.stderr)
    finally:
        shutil.rmtree(station.home, ignore_errors=True)
    print("PASS")


if __name__ == "__main__":
    if not c.BUILD:
        c.skip("VELMORA_BUILD names no build with the station")
    try:
        main()
    except c.Failure as failure:
        print("FAIL: %s" % failure)
        sys.exit(1)
