"""Labels on real label printers, printed as the operator prints them: a narrow DYMO
address label (the label turned a quarter to fit), a driverless queue in front of a
printer application, a ZPL printer busy for 14 s with the label before, whose label
comes out late with no word to the operator that it did not, and two printers Debian has
no driver for on raw queues, spoken to in their own language: a TSPL label printer (50 x
30 mm labels) and an ESC/POS receipt printer (80 mm, and 58 mm with a 13-digit item).
What reached each printer is decoded to its dots and scanned."""

import os
import tempfile
import time

import counter as c

LABELS = os.environ.get("VELMORA_LABELS_DIR", "/tmp/velmora-cups/labels")
DECODE = os.environ.get("VELMORA_LABEL_DECODE", "")


def jobs(queue):
    folder = os.path.join(LABELS, queue)
    return set(os.listdir(folder)) if os.path.isdir(folder) else set()


def label_at(queue, language, before, seconds):
    """The barcodes of the label that reached `queue`'s printer since `before`."""
    fresh = c.wait_for("a label at %s" % queue,
                       lambda: sorted(f for f in jobs(queue) - before if f.endswith(".bin")),
                       seconds, 0.02)
    with tempfile.TemporaryDirectory() as folder:
        png = os.path.join(folder, "label.png")
        c.sh(DECODE, language, os.path.join(LABELS, queue, fresh[0]), png)
        return len(fresh), c.label_scan.scan_png(png)


def scan(code):
    """A USB scanner at the counter: the code's keys 3 ms apart, then Enter."""
    c.sh("xdotool", "type", "--delay", "3", code + "\r")


def sell_one(queue, language, seconds, stations, slot_language=None, paper=None, item=None):
    settings = {"Prnn0": queue}
    if slot_language:
        settings["Dil0"] = slot_language
    station = c.Station(os.path.join(c.TEST_DATA, "small"), settings)
    stations.append(station)
    if paper:  # the user's default paper, as "Kağıt Ölçüsü" or lpoptions makes it
        os.makedirs(os.path.join(station.home, ".cups"), exist_ok=True)
        with open(os.path.join(station.home, ".cups", "lpoptions"), "w") as f:
            f.write("Dest %s media=%s\n" % (queue, paper))
    station.start()
    barkod = station.first_listed()
    c.wait_for("the first item's barcode", lambda: station.screen_barcode(), 30, 0.3)
    if item:  # another item, scanned at the counter
        barkod = item
        scan(item)
        c.wait_for("the scanned item on the screen",
                   lambda: any(code.startswith(item) for code in station.screen_barcode()), 10,
                   0.3)
    station.key_quantity("4")
    before = jobs(queue)
    touched = time.monotonic()
    station.touch(c.PRINT_BUTTON)
    count, codes = label_at(queue, language, before, seconds)
    took = time.monotonic() - touched
    time.sleep(1)  # a word to the operator would come with the job's end
    c.check(not c.windows(c.MESSAGE_TITLE), "the operator was told something on %s" % queue)
    c.check(count == 1 and len(codes) == 1 and codes[0].startswith(barkod + "000400"),
            "%s: %d labels, barcodes %s" % (queue, count, codes))
    print("%s: label at the printer %.2f s after the touch" % (queue, took))
    station.close()
    stations.remove(station)


def main(stations):
    if not DECODE or not os.path.exists(DECODE):
        c.skip("VELMORA_LABEL_DECODE names no decoder")
    if "VelmoraDriverless" not in c.sh("lpstat", "-p", ok=False):
        c.skip("no label queues: run scripts/services/cups start")
    sell_one("VelmoraDymoDar", "dymo", 30, stations)
    sell_one("VelmoraDriverless", "zpl", 30, stations)
    sell_one("VelmoraYavas", "zpl", 40, stations)
    sell_one("VelmoraTspl", "tspl", 30, stations, "TSPL", "Custom.50x30mm")
    sell_one("VelmoraFis", "escpos", 30, stations, "ESC/POS")
    # A 58 mm receipt roll and an item of 13 digits: the label turned along the roll.
    sell_one("VelmoraFis", "escpos", 30, stations, "ESC/POS", "Custom.58x40mm", "8690001000035")


c.run(main)
