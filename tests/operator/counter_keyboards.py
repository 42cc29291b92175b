"""The counter's own hardware on a Turkish desktop: a USB keyboard on the Turkish Q layout
typing into the search field and the keypad, and a barcode scanner (a keyboard that types
a code a few milliseconds a key and ends with Enter) on the Turkish Q and F layouts: an
item's barcode selects it, a label's code brings its sale back and prints it again, a code
of neither is said on the screen and changes nothing."""

import time

import counter as c

COCUK_KAZAK = "8690001000035"  # at 189,5
LEVIS = "8690001000080"  # 1.499
SIFON_ESARP = "8690001000165"
LABEL = LEVIS + "000200" + "001250" + "00"  # 2 × 12,5 by the first salesperson
SCAN_NOTE = (c.LAYOUT["kScanNote"][0] + 300, c.LAYOUT["kScanNote"][1] + 300)  # inside the note
RED = (255, 0, 0)


def layout(*names):
    c.sh("setxkbmap", *names)
    time.sleep(0.5)  # the station takes the new keymap


def typed(text, delay_ms=120):
    c.sh("xdotool", "type", "--delay", str(delay_ms), text)


def scan(code):
    """A USB scanner: the code's keys 3 ms apart, then Enter, at a scanner's steady pace:
    the stand-in runs at real-time priority where it may, so that a machine busy with
    other tests does not stretch its pauses the way it never stretches a scanner's."""
    keys = ["xdotool", "type", "--delay", "3", code + "\r"]  # "\r" is the Return key
    try:
        c.sh("chrt", "-f", "50", *keys)
    except c.Failure:
        c.sh(*keys)


def shows_line(station, line, seconds=10):
    c.wait_for("%s in the screen's barcode" % line,
               lambda: [d for d in station.screen_barcode() if d.startswith(line)], seconds, 0.3)


def keypad_touch(station, column, row, width=442):
    keypad = c.wait_for("the keypad", lambda: (c.windows(c.KEYPAD_TITLE) or [None])[0])
    station.touch_keypad(keypad, c.KEYPAD_COLUMNS[column] + width, c.KEYPAD_ROWS[row] + 442)


def main(stations):
    station = c.small_station(stations)
    station.start()
    shows_line(station, "", 30)
    try:
        layout("tr")
        # The search field typed on the USB keyboard while the station's keyboard is open.
        station.touch(c.SEARCH_FIELD)
        c.wait_for("the keyboard", lambda: c.windows(c.KEYBOARD_TITLE))
        time.sleep(0.5)
        typed("ÇOC")
        station.touch(c.SEARCH_FIELD)
        shows_line(station, COCUK_KAZAK + "000000" + "018950")

        # Miktar and Fiyat typed into the keypad: digits, Backspace, the number pad's
        # decimal key; "Tamam" and "C" touched.
        station.touch(c.QUANTITY_FIELD)
        c.wait_for("the keypad", lambda: c.windows(c.KEYPAD_TITLE))
        time.sleep(0.5)
        typed("34")
        c.sh("xdotool", "key", "BackSpace")
        keypad_touch(station, 2, 4, 907)  # Tamam: 3 of it
        time.sleep(0.3)
        keypad_touch(station, 3, 3)  # C
        c.sh("xdotool", "key", "--delay", "120", "KP_7", "KP_Decimal", "KP_5")
        keypad_touch(station, 2, 4, 907)  # Tamam: at 7,5
        c.wait_for("the keypad to close", lambda: not c.windows(c.KEYPAD_TITLE), 10)
        shows_line(station, COCUK_KAZAK + "000300" + "000750")

        # The scanner, whatever holds the focus: an item's own barcode.
        scan(LEVIS)
        shows_line(station, LEVIS + "000000" + "149900")

        layout("tr", "f")
        # Typing on Turkish F: its letters sit on other keys.
        station.touch(c.SEARCH_FIELD)
        c.wait_for("the keyboard", lambda: c.windows(c.KEYBOARD_TITLE))
        time.sleep(0.5)
        typed("şif")  # small letters, found as the capitals the names are written in
        station.touch(c.SEARCH_FIELD)
        shows_line(station, SIFON_ESARP + "000000")
        scan(COCUK_KAZAK)
        shows_line(station, COCUK_KAZAK + "000000" + "018950")
        # A label's code: its sale back, printed again as it was.
        scan(LABEL)
        shows_line(station, LABEL[:-2])
        before = c.printed_jobs()
        station.touch(c.PRINT_BUTTON)
        labels = c.new_labels(before)
        c.check(labels == [[LABEL]], "label %s, expected %s" % (labels, LABEL))
        # A code of neither: said on the screen, the line as it was.
        scan("4000000000000")
        c.wait_for("the word about an unknown code",
                   lambda: c.Picture().at(*station.at(SCAN_NOTE)) == RED, 5, 0.2)
        shows_line(station, LABEL[:-2])
    finally:
        layout("us")


c.run(main)
