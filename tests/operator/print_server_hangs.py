"""The print server stops answering (cupsd stopped with SIGSTOP) as "Yazdır" is touched:
the window still answers at once, the operator is told the label was not printed, nothing
comes out when the server wakes up, and the next label prints."""

import os
import signal
import time

import counter as c


def main(stations):
    pid = c.stoppable_scheduler()
    station = c.Station(os.path.join(c.TEST_DATA, "small"), {"Prnn0": "VelmoraRaw"})
    stations.append(station)
    station.start()
    barkod = station.first_listed()
    c.wait_for("the first item's barcode", lambda: station.screen_barcode(), 30, 0.3)
    station.key_quantity("4")

    before = c.printed_jobs()
    os.kill(pid, signal.SIGSTOP)
    try:
        touched = time.monotonic()
        station.touch(c.PRINT_BUTTON)
        station.touch(c.SEARCH_FIELD)
        c.wait_for("the keyboard after a touch on the search field",
                   lambda: c.windows(c.KEYBOARD_TITLE), 1, 0.05)
        c.wait_for("a message to the operator", lambda: c.windows(c.MESSAGE_TITLE), 30, 0.05)
        print("told %.1f s after the touch" % (time.monotonic() - touched))
        station.answer_message(30)
    finally:
        os.kill(pid, signal.SIGCONT)
    c.check(c.new_labels(before, 5) == [], "a label came out after the operator was told")

    # A name typed and the keyboard closed by its own close key (bottom right): no search,
    # and the same line prints once more under its own item's name, never the typed one.
    keyboard = c.windows(c.KEYBOARD_TITLE)[0]
    c.type_on_keyboard(keyboard, "KEL")
    x, y, width, height = c.geometry(keyboard)
    c.click(x + width * 0.96, y + height * 0.75)
    c.wait_for("the keyboard to close", lambda: not c.windows(c.KEYBOARD_TITLE), 5)
    station.touch(c.PRINT_BUTTON)
    labels = c.new_labels(before)
    c.check(len(labels) == 1 and len(labels[0]) == 1 and
            labels[0][0].startswith(barkod + "000400"), "label %s" % labels)
    name = station.catalogue("SELECT StokAdi FROM StokKartlar WHERE Barkod = '%s'" % barkod)[0][0]
    newest = max((os.path.join(c.RAW_DIR, f) for f in c.printed_jobs() - before),
                 key=os.path.getmtime)
    text = c.sh("pdftotext", "-layout", newest, "-")
    lines = [line.strip() for line in text.splitlines()]
    c.check(name in text and "KEL" not in lines, "the label's text: %s (its item %s)" % (text, name))


c.run(main)
