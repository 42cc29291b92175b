"""The station at the counter, driven as an operator drives it: the real binary on the X
server (with a window manager) that tests/scripts/with-window-manager gives, touched only
through X input (xdotool), judged only by what the operator or the shop sees: the screen,
the labels that reached the printer, the files.

Each test is a script that calls run(main); a failing test leaves a screenshot in
$VELMORA_OPERATOR_OUT (the build folder)."""

import os
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
import label_scan  # noqa: E402  the scripts' one read-back of printed labels

BUILD = os.environ.get("VELMORA_BUILD", "")
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TEST_DATA = os.path.join(SOURCE, "tests", "data")
SHARED_FIXTURES = os.path.join(SOURCE, "..", "shared", "fixtures")
RAW_DIR = os.environ.get("VELMORA_RAW_DIR", "/tmp/velmora-cups/raw")
CUPSD_PID = os.path.join(os.environ.get("VELMORA_CUPS_STATE", "/tmp/velmora-cups"), "cupsd.pid")

def _ftp_account():
    """The tests' one FTP account (tests/scripts/ftp-account); the environment's win."""
    with open(os.path.join(SOURCE, "tests", "scripts", "ftp-account"), encoding="utf-8") as f:
        values = dict(line.strip().split("=", 1) for line in f
                      if "=" in line and not line.startswith("#"))
    return {name: os.environ.get(name, value) for name, value in values.items()}


FTP_PORT = int(_ftp_account()["VELMORA_FTP_PORT"])
FTP_USER = _ftp_account()["VELMORA_FTP_USER"]
FTP_PASSWORD = _ftp_account()["VELMORA_FTP_PASSWORD"]

MAIN_TITLE = " Velmora Satış Takip"
KEYPAD_TITLE = " Miktar Girişi"
KEYBOARD_TITLE = " Velmora  Klavye"
MESSAGE_TITLE = "Velmora Vovarid"
TWIPS_PER_PIXEL = 15  # the design's 96 dots per inch, before the station fits it to the screen


def _main_window_layout():
    """The main window's design as the station has it (src/app/main_window_layout.h): each
    place's name to (left, top, width, height) in twips, arrays as lists of them."""
    with open(os.path.join(SOURCE, "src", "app", "main_window_layout.h"), encoding="utf-8") as f:
        text = f.read()
    number = r"[0-9.]+"
    box = r"\{\s*(%s),\s*(%s),\s*(%s),\s*(%s)\s*\}" % (number, number, number, number)
    places = {}
    for name, body in re.findall(r"inline const QRectF (k\w+)(?:\[[^\]]*\])?(?:\s*=)?\s*([^;]*);",
                                 text):
        boxes = [tuple(float(v) for v in b) for b in re.findall(box, body)]
        places[name] = boxes if len(boxes) > 1 else boxes[0]
    for name, value in re.findall(r"inline constexpr double (k\w+) = (%s);" % number, text):
        places[name] = float(value)
    return places


def middle(place):
    return (place[0] + place[2] / 2, place[1] + place[3] / 2)


LAYOUT = _main_window_layout()
CLIENT_WIDTH = LAYOUT["kClientWidth"]  # the main window's client area, in twips

# Places on the main window, in twips (the window's design).
SEARCH_BOX = LAYOUT["kSearchField"]  # left, top, width, height
FIELDS_BOX = (LAYOUT["kFields"][0][0], LAYOUT["kFields"][0][1], LAYOUT["kFields"][0][2],
              LAYOUT["kFields"][1][1] + LAYOUT["kFields"][1][3] - LAYOUT["kFields"][0][1])
SEARCH_FIELD = middle(SEARCH_BOX)
QUANTITY_FIELD = middle(LAYOUT["kFields"][0])
PRINT_BUTTON = middle(LAYOUT["kPrintButton"])
UPDATE_BUTTON = middle(LAYOUT["kUpdateButton"])
CLOSE_BUTTON = middle(LAYOUT["kCloseButton"])
BARCODE = LAYOUT["kBarcode"]
# A point of the blue background that the transfer log covers while it is shown.
UNDER_THE_LOG = (14580, 4000)
SILVER = (192, 192, 192)

# Keypad keys in twips of its design client area (3810 × 5670).
KEYPAD_SIZE = (3810, 5670)
KEYPAD_COLUMNS = (75, 1005, 1935, 2865)
KEYPAD_ROWS = (960, 1890, 2820, 3750, 4710)
KEYPAD_KEYS = {"0": (3, 0), ",": (2, 3), "C": (3, 3)}  # column, row; digits 1-9 in a grid
# The station's keyboard: its client width, its keys' columns and rows, and where letters are.
KEYBOARD_WIDTH = 18915
KEYBOARD_COLUMNS = (75, 1230, 2370, 3540, 4710, 5880, 7050, 8220, 9390, 10560, 11730, 12900,
                    14070, 15240, 16410, 17580)
KEYBOARD_ROWS = (150, 1380, 2640, 3900)
KEYBOARD_KEY_SIZE = (1110, 1155)
KEYBOARD_KEYS = {"C": (2, 2), "E": (0, 2), "K": (1, 7), "L": (1, 8), "V": (2, 3)}  # row, column


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


def skip(why):
    print("SKIP: " + why)
    sys.exit(77)


def sh(*args, timeout=60, ok=True):
    result = subprocess.run(args, capture_output=True, text=True, timeout=timeout)
    if ok and result.returncode != 0:
        raise Failure("%s: %s" % (" ".join(args), result.stderr.strip()))
    return result.stdout


def wait_for(what, condition, seconds=30, step=0.1):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(step)
    raise Failure("waited %d s for %s" % (seconds, what))


# --- the screen ---------------------------------------------------------------------

def windows(title):
    out = sh("xdotool", "search", "--onlyvisible", "--name", "^%s$" % title, ok=False)
    return [w for w in out.split()]


def stacking():
    """The managed windows from the bottom to the top, as the window manager stacks them."""
    out = sh("xprop", "-root", "_NET_CLIENT_LIST_STACKING", ok=False)
    return [int(w, 16) for w in out.split("#", 1)[-1].replace(",", " ").split()
            if w.startswith("0x")]


def geometry(window):
    """The window's client area on the screen: left, top, width, height."""
    values = {}
    for line in sh("xwininfo", "-id", window).splitlines():
        key, _, value = line.strip().partition(":")
        values[key] = value.strip()
    return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
            int(values["Width"]), int(values["Height"]))


def point_at(x, y):
    """The X pointer moved to (x, y), and there when this returns. xdotool's --sync waits
    for a motion event, which never comes when the pointer is there already (it gives up
    after 15 s)."""
    x, y = int(x), int(y)
    where = dict(line.split("=") for line in
                 sh("xdotool", "getmouselocation", "--shell").split())
    if (int(where["X"]), int(where["Y"])) != (x, y):
        sh("xdotool", "mousemove", "--sync", str(x), str(y))


def click(x, y, button=1):
    point_at(x, y)
    sh("xdotool", "click", str(button))


def screenshot(path):
    sh("import", "-window", "root", path)


class Picture:
    """The screen as the operator sees it, pixel by pixel; or one X window's own pixels
    (`window`), or a picture file (`path`)."""

    def __init__(self, window="root", path=None):
        command = (["convert", path] if path else ["import", "-window", str(window)])
        data = subprocess.run(command + ["-depth", "8", "ppm:-"], capture_output=True,
                              check=True).stdout
        parts = data.split(b"\n", 3)  # P6, size, max, pixels
        self.width, self.height = (int(v) for v in parts[1].split())
        self.pixels = parts[3]

    def at(self, x, y):
        i = (int(y) * self.width + int(x)) * 3
        return tuple(self.pixels[i:i + 3])

    def row(self, y):
        return self.pixels[y * self.width * 3:(y + 1) * self.width * 3]

    def find(self, other, rows):
        """Where `other` (a smaller picture) shows in this one, found by its given rows
        (whole rows, each matched pixel for pixel): its top left, or None."""
        first = other.row(rows[0])
        for y in range(rows[0], self.height - other.height + rows[0] + 1):
            start = self.row(y).find(first)
            while start >= 0:
                if start % 3 == 0:
                    x, top = start // 3, y - rows[0]
                    if all(self.row(top + r)[x * 3:(x + other.width) * 3] == other.row(r)
                           for r in rows[1:]):
                        return x, top
                start = self.row(y).find(first, start + 1)
        return None


def type_on_keyboard(keyboard, letters):
    """Touches on the station's keyboard window, one key per letter."""
    placed = geometry(keyboard)
    pixels = placed[2] / KEYBOARD_WIDTH
    for letter in letters:
        row, column = KEYBOARD_KEYS[letter]
        click(placed[0] + (KEYBOARD_COLUMNS[column] + KEYBOARD_KEY_SIZE[0] / 2) * pixels,
              placed[1] + (KEYBOARD_ROWS[row] + KEYBOARD_KEY_SIZE[1] / 2) * pixels)
        time.sleep(0.2)


def decode_screen(left, top, width, height):
    """The barcodes on a part of the screen, enlarged without smoothing (zbarimg wants
    more than one dot per bar)."""
    with tempfile.TemporaryDirectory() as folder:
        png = os.path.join(folder, "part.png")
        sh("import", "-window", "root", "-crop", "%dx%d+%d+%d" % (width, height, left, top),
           "+repage", "-filter", "point", "-resize", "400%", png)
        return label_scan.scan_png(png)


# --- the printer ----------------------------------------------------------------------

def printed_jobs():
    return set(f for f in os.listdir(RAW_DIR) if f.endswith(".bin")) if os.path.isdir(RAW_DIR) \
        else set()


def finished_file(path):
    size = os.path.getsize(path)
    time.sleep(0.3)
    return size > 0 and os.path.getsize(path) == size


def new_labels(before, seconds=20):
    """The labels that reached the label printer since `before`, decoded."""
    def arrived():
        fresh = sorted(printed_jobs() - before)
        return fresh if fresh and all(finished_file(os.path.join(RAW_DIR, f))
                                      for f in fresh) else None
    try:
        fresh = wait_for("a label at the printer", arrived, seconds)
    except Failure:
        return []
    return [label_scan.scan_pdf(os.path.join(RAW_DIR, name)) for name in fresh]


def cupsd_pid():
    try:
        with open(CUPSD_PID) as f:
            return int(f.read().strip())
    except (OSError, ValueError):
        return 0


def label_printer_ready():
    return "VelmoraRaw" in sh("lpstat", "-p", ok=False)


def stoppable_scheduler():
    """The pid of the label printer's scheduler, which this user may stop (SIGSTOP) and wake;
    the flow is skipped where there is none."""
    if not label_printer_ready():
        skip("no VelmoraRaw queue: run scripts/services/cups start")
    pid = cupsd_pid()
    try:
        os.kill(pid, 0)
    except (OSError, ValueError):
        skip("the scheduler of scripts/services/cups cannot be stopped by this user")
    return pid


# --- the station ----------------------------------------------------------------------

class Station:
    """The station copied into a folder of its own, with a home of its own."""

    def __init__(self, catalogue, settings=None, ftp=None):
        self.home = tempfile.mkdtemp(prefix="velmora-operator-")
        self.program = os.path.join(self.home, "program")
        os.makedirs(self.program)
        for name in ("Velmora Vovarid", "velmora-jet-reader"):
            shutil.copy2(os.path.join(BUILD, "src", name), self.program)
        for name in ("Stok.Mdb", "Cari.Mdb"):
            shutil.copy(os.path.join(catalogue, name), self.program)
        config = os.path.join(self.home, ".config")
        os.makedirs(os.path.join(config, "Velmora Vovarid"))
        settings = dict(settings or {})
        for slot in range(5):  # the test's raw queue keeps PDF pages for the tests to read
            if settings.get("Prnn%d" % slot) == "VelmoraRaw":
                settings.setdefault("Dil%d" % slot, "PDF")
        with open(os.path.join(config, "Velmora Vovarid.ini"), "w", encoding="utf-8") as f:
            f.write("[Vovarid]\n")
            for key, value in settings.items():
                f.write("%s=%s\n" % (key, value))
        if ftp is not None:
            path = os.path.join(config, "Velmora Vovarid", "ftp.ini")
            with open(path, "w", encoding="utf-8") as f:
                f.write("[Ftp]\n" + "".join("%s=%s\n" % kv for kv in ftp.items()))
            os.chmod(path, 0o600)
        self.process = None
        self.log = None
        self.environment = {}  # more of the desktop's environment, for a test's own needs

    def start(self):
        runtime = os.path.join(self.home, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        env = {
            "PATH": "/usr/bin:/bin",
            "HOME": self.home,
            "XDG_RUNTIME_DIR": runtime,
            "DISPLAY": os.environ["DISPLAY"],
            "QT_QPA_PLATFORM": "xcb",
            # The shop's desktop: Turkish unless the test runs under another locale.
            "LANG": os.environ.get("LC_ALL") or "tr_TR.UTF-8",
            "LC_ALL": os.environ.get("LC_ALL") or "tr_TR.UTF-8",
        }
        for name in ("XAUTHORITY", "CUPS_SERVER"):
            if name in os.environ:
                env[name] = os.environ[name]
        env.update(self.environment)
        self.process_env = env
        self.log = open(os.path.join(self.home, "station.log"), "w")
        self.process = subprocess.Popen([os.path.join(self.program, "Velmora Vovarid")],
                                        env=env, stdout=self.log, stderr=subprocess.STDOUT)
        self.window = wait_for("the main window", lambda: self.alive() and
                               (windows(MAIN_TITLE) or [None])[0], 120)
        return self

    def alive(self):
        if self.process.poll() is not None:
            raise Failure("the station ended (%s)" % self.process.returncode)
        return True

    def origin(self):
        x, y, _, _ = geometry(self.window)
        return x, y

    def scale(self):
        """The factor the station draws its design at on this screen."""
        return geometry(self.window)[2] / (CLIENT_WIDTH / TWIPS_PER_PIXEL)

    def at(self, twips):
        x, y = self.origin()
        pixels = self.scale() / TWIPS_PER_PIXEL
        return x + twips[0] * pixels, y + twips[1] * pixels

    def touch(self, twips):
        self.alive()
        click(*self.at(twips))

    def screen_barcode(self):
        x, y = self.at(BARCODE[:2])
        pixels = self.scale() / TWIPS_PER_PIXEL
        return decode_screen(x, y, BARCODE[2] * pixels, BARCODE[3] * pixels)

    def log_shown(self):
        return Picture().at(*self.at(UNDER_THE_LOG)) == SILVER

    def key_quantity(self, digits):
        """A touch on the quantity field, the digits on the keypad, "Tamam" for the
        quantity and "Tamam" again for the price as it stands."""
        self.touch(QUANTITY_FIELD)
        keypad = wait_for("the keypad", lambda: (windows(KEYPAD_TITLE) or [None])[0])
        time.sleep(0.5)  # its first activation shows "Tamam"
        for digit in digits:
            d = int(digit) - 1
            self.touch_keypad(keypad, KEYPAD_COLUMNS[d % 3] + 442, KEYPAD_ROWS[d // 3] + 442)
        self.touch_keypad(keypad, KEYPAD_COLUMNS[2] + 907, KEYPAD_ROWS[4] + 442)  # Tamam
        time.sleep(0.3)
        self.touch_keypad(keypad, KEYPAD_COLUMNS[2] + 907, KEYPAD_ROWS[4] + 442)
        wait_for("the keypad to close", lambda: not windows(KEYPAD_TITLE), 10)

    def key_line(self, quantity, price):
        """A touch on the quantity field, `quantity` on the keypad and "Tamam"; then "C",
        `price` and "Tamam": the keypad closes."""
        self.touch(QUANTITY_FIELD)
        keypad = wait_for("the keypad", lambda: (windows(KEYPAD_TITLE) or [None])[0])
        time.sleep(0.5)  # its first activation shows "Tamam"
        for keys in (quantity, "C" + price):
            for key in keys:
                column, row = KEYPAD_KEYS[key] if key in KEYPAD_KEYS else \
                    ((int(key) - 1) % 3, (int(key) - 1) // 3)
                self.touch_keypad(keypad, KEYPAD_COLUMNS[column] + 442, KEYPAD_ROWS[row] + 442)
            self.touch_keypad(keypad, KEYPAD_COLUMNS[2] + 907, KEYPAD_ROWS[4] + 442)  # Tamam
            time.sleep(0.3)
        wait_for("the keypad to close", lambda: not windows(KEYPAD_TITLE), 10)

    def find_by_keyboard(self, letters):
        """A touch on the search field, `letters` on the station's keyboard, and the touch
        that searches."""
        self.touch(SEARCH_FIELD)
        keyboard = wait_for("the keyboard", lambda: (windows(KEYBOARD_TITLE) or [None])[0])
        time.sleep(0.5)
        type_on_keyboard(keyboard, letters)
        self.touch(SEARCH_FIELD)
        wait_for("the keyboard to close", lambda: not windows(KEYBOARD_TITLE), 5)

    def sell_two(self, barkod):
        """2 of the current item keyed on the keypad and printed: the one label that reaches
        the printer carries `barkod` and the quantity."""
        before = printed_jobs()
        self.key_quantity("2")
        self.touch(PRINT_BUTTON)
        labels = new_labels(before)
        check(len(labels) == 1 and labels[0][0].startswith(barkod + "000200"),
              "label %s, not of %s" % (labels, barkod))

    def close_by_touch(self):
        """"Kapat", and the station ends."""
        self.touch(CLOSE_BUTTON)
        wait_for("the station to end", lambda: self.process.poll() is not None, 10)

    def touch_keypad(self, keypad, tx, ty):
        x, y, w, h = geometry(keypad)
        click(x + tx / KEYPAD_SIZE[0] * w, y + ty / KEYPAD_SIZE[1] * h)
        time.sleep(0.15)

    def answer_message(self, seconds=30):
        """A touch on the message's one button, at its bottom right as the station lays
        it out (finger-sized), as an operator without a keyboard answers it."""
        box = wait_for("a message to the operator",
                       lambda: (windows(MESSAGE_TITLE) or [None])[0], seconds)
        time.sleep(0.3)  # laid out and stacked
        # Above the keyboard and keypad, which float over every window.
        order = stacking()
        for title in (KEYBOARD_TITLE, KEYPAD_TITLE):
            for other in windows(title):
                check(int(box) in order and int(other) in order and
                      order.index(int(box)) > order.index(int(other)),
                      "the message opened under the window '%s'" % title.strip())
        x, y, width, height = geometry(box)
        click(x + width - 50, y + height - 30)
        wait_for("the message to close after a touch on its button",
                 lambda: box not in windows(MESSAGE_TITLE), 5)

    def close(self):
        if self.process and self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
        if self.log:
            self.log.close()

    def catalogue(self, sql):
        with sqlite3.connect(os.path.join(self.program, "Stok.db")) as db:
            return db.execute(sql).fetchall()

    def first_listed(self):
        """Barkod of the first item the list shows (Turkish order of the stored key)."""
        return self.catalogue("SELECT Barkod FROM StokKartlar WHERE NOT StokGizle "
                              "ORDER BY StokAdiSira, StokAdi, rowid LIMIT 1")[0][0]


def small_station(stations):
    """A station on the small catalogue with the label printer in its first slot, not yet
    started: what most flows start from."""
    if not label_printer_ready():
        skip("no VelmoraRaw queue: run scripts/services/cups start")
    station = Station(os.path.join(TEST_DATA, "small"), {"Prnn0": "VelmoraRaw"})
    stations.append(station)
    return station


def march_update_station(stations):
    """A station on the small catalogue, its label printer and the test FTP server's
    account set, "mart" as the package: what the update flows start from."""
    if not label_printer_ready():
        skip("no VelmoraRaw queue: run scripts/services/cups start")
    station = Station(os.path.join(TEST_DATA, "small"), {"Prnn0": "VelmoraRaw", "DosyaAd": "mart"},
                      {"FtpHost": "127.0.0.1:%d" % FTP_PORT, "FtpUser": FTP_USER,
                       "FtpPassword": FTP_PASSWORD})
    stations.append(station)
    return station


def run(main):
    if not BUILD or not os.path.exists(os.path.join(BUILD, "src", "Velmora Vovarid")):
        skip("VELMORA_BUILD names no build with the station")
    if not os.environ.get("DISPLAY"):
        skip("no X server: run under tests/scripts/with-window-manager")
    stations = []
    try:
        main(stations)
    except Exception:
        traceback.print_exc()
        out = os.environ.get("VELMORA_OPERATOR_OUT", tempfile.gettempdir())
        os.makedirs(out, exist_ok=True)
        shot = os.path.join(out, os.path.basename(sys.argv[0]).replace(".py", "-failed.png"))
        try:
            screenshot(shot)
            print("screen kept in " + shot)
        except Failure:
            pass
        for s in stations:
            if s.log:
                s.log.flush()
                print(open(os.path.join(s.home, "station.log")).read()[-3000:])
        sys.exit(1)
    finally:
        for s in stations:
            s.close()
            shutil.rmtree(s.home, ignore_errors=True)
    print("PASS")
