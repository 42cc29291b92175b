"""A second start on the same catalogue (a double tap on the launcher): the running
station comes forward and says it is already open; the second one ends and touches
nothing of the first, which goes on selling."""

import os
import subprocess

import counter as c


def main(stations):
    station = c.small_station(stations)
    station.start()
    barkod = station.first_listed()
    c.wait_for("the first item's barcode", lambda: station.screen_barcode(), 30, 0.3)
    catalogue = sorted(os.listdir(station.program))

    second = subprocess.run([os.path.join(station.program, "Velmora Vovarid")],
                            env=dict(station.process_env), capture_output=True, timeout=30)
    c.check(second.returncode == 0, "the second start ended with %s" % second.returncode)
    # One look can miss a window while the first station raises it (xdotool walks the
    # window tree as it changes); the second start has ended, so a second window of its
    # own cannot come later.
    c.wait_for("one main window", lambda: len(c.windows(c.MAIN_TITLE)) == 1, 10)
    box = c.wait_for("the running station's message", lambda: c.windows(c.MESSAGE_TITLE), 10)
    station.answer_message(10)
    c.check(sorted(os.listdir(station.program)) == catalogue, "the catalogue folder changed")

    before = c.printed_jobs()
    station.key_quantity("2")
    station.touch(c.PRINT_BUTTON)
    labels = c.new_labels(before)
    c.check(len(labels) == 1 and labels[0][0].startswith(barkod + "000200"), "label %s" % labels)


c.run(main)
