"""The 200,000-item catalogue: after the start the first item is selected with its
barcode drawn, and a sale keyed by touch comes out of the label printer."""

import os

import counter as c


def main(stations):
    big = os.path.join(c.SHARED_FIXTURES, "big")
    if not os.path.isfile(os.path.join(big, "Stok.Mdb")):
        c.skip("../shared/fixtures/big is absent")
    if not c.label_printer_ready():
        c.skip("no VelmoraRaw queue: run scripts/services/cups start")
    station = c.Station(big, {"Prnn0": "VelmoraRaw"})
    stations.append(station)
    station.start()

    # Ready for a sale: the first listed item current, its barcode on the screen.
    barkod = station.first_listed()
    shown = c.wait_for("the first item's barcode on the screen",
                       lambda: [d for d in station.screen_barcode() if d.startswith(barkod)],
                       60, 0.5)
    c.check(shown[0] == barkod + "000000" + shown[0][len(barkod) + 6:],
            "the barcode holds quantity 0: %s" % shown[0])

    # 3 of it at its own price, by the first salesperson.
    before = c.printed_jobs()
    station.key_quantity("3")
    station.touch(c.PRINT_BUTTON)
    labels = c.new_labels(before)
    expected = barkod + "000300" + shown[0][len(barkod) + 6:] + "00"
    c.check(labels == [[expected]], "label %s, expected %s" % (labels, expected))


c.run(main)
