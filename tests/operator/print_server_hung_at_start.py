"""The print server has stopped answering before the station starts (cupsd stopped with
SIGSTOP: it takes connections and says nothing), as a shop's can after a night: the
first item's barcode is on the screen as soon as with a live server, a press says the
label was not printed, and once the server answers again the next label prints."""

import os
import signal
import time

import counter as c


def ready_seconds(station):
    started = time.monotonic()
    station.start()
    c.wait_for("the first item's barcode", lambda: station.screen_barcode(), 30, 0.05)
    return time.monotonic() - started


def main(stations):
    pid = c.stoppable_scheduler()
    settings = {"Prnn0": "VelmoraRaw", "Prnn": "VelmoraRaw"}
    live = c.Station(os.path.join(c.TEST_DATA, "small"), settings)
    stations.append(live)
    answering = ready_seconds(live)
    live.close()
    stations.remove(live)

    station = c.Station(os.path.join(c.TEST_DATA, "small"), settings)
    stations.append(station)
    before = c.printed_jobs()
    os.kill(pid, signal.SIGSTOP)
    try:
        hung = ready_seconds(station)
        print("ready in %.2f s with a live print server, %.2f s with a hung one"
              % (answering, hung))
        c.check(hung < answering + 1.5, "the start waited for the print server: %.2f s against "
                "%.2f s" % (hung, answering))
        barkod = station.first_listed()
        station.key_quantity("3")
        station.touch(c.PRINT_BUTTON)
        c.wait_for("a message to the operator", lambda: c.windows(c.MESSAGE_TITLE), 30, 0.05)
        station.answer_message(30)
    finally:
        os.kill(pid, signal.SIGCONT)
    c.check(c.new_labels(before, 5) == [], "a label came out after the operator was told")
    station.touch(c.PRINT_BUTTON)
    labels = c.new_labels(before)
    c.check(len(labels) == 1 and len(labels[0]) == 1 and
            labels[0][0].startswith(barkod + "000300"), "label %s" % labels)


c.run(main)
