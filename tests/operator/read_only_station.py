"""A station copied with its catalogue into a folder an administrator has locked: it sells
from the catalogue beside it, says on "Bilgileri Güncelle" that an update needs a writable
folder (fetching nothing), and a second start brings it forward rather than opening a
second window; its labels print, their record said once to be impossible there."""

import os
import subprocess

import counter as c


def mount(*args):
    return subprocess.run(["mount", *args], capture_output=True, text=True)


def main(stations):
    station = c.march_update_station(stations)
    # The copy as it came from a station that had run: its catalogue, no Jet files.
    station.start()
    c.wait_for("the first item's barcode", lambda: station.screen_barcode(), 30, 0.3)
    station.close_by_touch()
    for name in ("Stok.Mdb", "Cari.Mdb"):
        os.remove(os.path.join(station.program, name))
    catalogue = {name: open(os.path.join(station.program, name), "rb").read()
                 for name in ("Stok.db", "Cari.db")}

    bound = mount("--bind", station.program, station.program)
    if bound.returncode != 0:
        c.skip("cannot make the folder read-only here (root is needed): " + bound.stderr)
    try:
        locked = mount("-o", "remount,ro,bind", station.program)
        c.check(locked.returncode == 0, "remount read-only: " + locked.stderr)
        station.start()
        barkod = station.first_listed()
        c.wait_for("the first item's barcode", lambda: station.screen_barcode(), 30, 0.3)

        second = subprocess.run([os.path.join(station.program, "Velmora Vovarid")],
                                env=dict(station.process_env), capture_output=True, timeout=30)
        c.check(second.returncode == 0, "the second start ended with %s" % second.returncode)
        c.wait_for("one main window", lambda: len(c.windows(c.MAIN_TITLE)) == 1, 10)
        station.answer_message(10)  # "zaten açık"

        station.touch(c.UPDATE_BUTTON)
        station.answer_message(30)
        c.wait_for("the log to go", lambda: not station.log_shown(), 5)
        log = open(os.path.join(station.home, "station.log"), encoding="utf-8").read()
        c.check("Update not started: the catalogue folder" in log, "the update was tried")

        # The label's record cannot be written there: said on a note, the label printed,
        # nothing to answer.
        station.sell_two(barkod)
        log = open(os.path.join(station.home, "station.log"), encoding="utf-8").read()
        c.check("label journal" in log and "cannot be written" in log, "the journal was written")
        c.check(not c.windows(c.MESSAGE_TITLE), "a message waits for an answer")
        station.close_by_touch()
    finally:
        if station.process.poll() is None:  # the folder is let go of by no one else
            station.process.kill()
            station.process.wait()
        subprocess.run(["umount", "-l", station.program], check=True)
    for name, content in catalogue.items():
        c.check(open(os.path.join(station.program, name), "rb").read() == content,
                "%s changed" % name)


c.run(main)
