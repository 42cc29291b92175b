"""A sale on a desktop in the locale the test runs under (LC_ALL: Turkish, German, American
English, C): the first item ready with its price in the barcode on the screen, then
LEVI'S KOT PANTOLON found on the station's keyboard, 2 × 12,5 keyed on the keypad and
printed. The label carries the same digits under every locale."""

import os

import counter as c

LEVIS = "8690001000080"
# LEVI'S KOT PANTOLON, quantity 2, unit price 12,5, the first salesperson.
EXPECTED_LABEL = LEVIS + "000200" + "001250" + "00"


def six(value):
    return "%06d" % round(value * 100)


def main(stations):
    print("desktop locale: %s" % os.environ.get("LC_ALL"))
    station = c.small_station(stations)
    station.start()

    # The first item's price as the screen's barcode carries it (none was drawn at all
    # when the C library's decimal comma reached the digits).
    barkod, fiyat = station.catalogue(
        "SELECT Barkod, Fiyat FROM StokKartlar WHERE NOT StokGizle "
        "ORDER BY StokAdiSira, StokAdi, rowid LIMIT 1")[0]
    first = barkod + "000000" + six(fiyat)
    c.wait_for("the first item's barcode %s on the screen" % first,
               lambda: first in station.screen_barcode(), 30, 0.3)

    station.find_by_keyboard("LEV")
    c.wait_for("LEVI'S KOT PANTOLON's barcode",
               lambda: [d for d in station.screen_barcode() if d.startswith(LEVIS + "000000")],
               10, 0.3)
    station.key_line("2", "12,5")
    line = LEVIS + "000200" + "001250"
    c.wait_for("the line %s on the screen" % line, lambda: line in station.screen_barcode(), 10,
               0.3)
    before = c.printed_jobs()
    station.touch(c.PRINT_BUTTON)
    labels = c.new_labels(before)
    c.check(labels == [[EXPECTED_LABEL]], "label %s, expected %s" % (labels, EXPECTED_LABEL))


c.run(main)
