"""The station on a Wayland desktop (weston, headless): with XWayland it comes up on X,
where a window manager keeps its windows; without any X server it says so in Turkish and
does not start."""

import os
import re
import shutil
import subprocess
import sys
import tempfile

import counter as c


class Weston:
    def __init__(self, xwayland):
        self.runtime = tempfile.mkdtemp(prefix="velmora-wayland-")
        os.chmod(self.runtime, 0o700)
        self.socket = "velmora-%d" % os.getpid()
        self.log = os.path.join(self.runtime, "weston.log")
        args = ["weston", "--backend=headless-backend.so", "--socket=" + self.socket,
                "--width=1366", "--height=768"] + (["--xwayland"] if xwayland else [])
        self.process = subprocess.Popen(args, env=dict(os.environ, XDG_RUNTIME_DIR=self.runtime),
                                        stdout=open(self.log, "w"), stderr=subprocess.STDOUT)
        c.wait_for("weston's socket",
                   lambda: os.path.exists(os.path.join(self.runtime, self.socket)), 10)
        self.display = None
        if xwayland:
            found = c.wait_for("XWayland's display", lambda: re.search(
                r"xserver listening on display (:\d+)", open(self.log).read()), 10)
            self.display = found.group(1)

    def stop(self):
        self.process.terminate()
        self.process.wait(10)
        shutil.rmtree(self.runtime, ignore_errors=True)


def station_env(station, weston):
    env = {"PATH": "/usr/bin:/bin", "HOME": station.home, "XDG_RUNTIME_DIR": weston.runtime,
           "WAYLAND_DISPLAY": weston.socket, "LC_ALL": "C.UTF-8"}
    if weston.display:
        env["DISPLAY"] = weston.display
    return env


def main():
    if not shutil.which("weston"):
        c.skip("no weston: scripts/install-deps installs it")
    station = c.Station(os.path.join(c.TEST_DATA, "small"))
    program = os.path.join(station.program, "Velmora Vovarid")
    try:
        weston = Weston(xwayland=True)
        try:
            env = station_env(station, weston)
            process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            x = dict(os.environ, DISPLAY=weston.display)
            windows = c.wait_for("the main window on XWayland", lambda: subprocess.run(
                ["xdotool", "search", "--name", "^%s$" % c.MAIN_TITLE], env=x,
                capture_output=True, text=True).stdout.split(), 60)
            wm_class = subprocess.run(["xprop", "-id", windows[0], "WM_CLASS"], env=x,
                                      capture_output=True, text=True).stdout
            c.check('"Velmora Vovarid"' in wm_class, "WM_CLASS %s" % wm_class)
            process.terminate()
            process.wait(10)
        finally:
            weston.stop()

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
