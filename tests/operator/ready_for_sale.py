"""The 200,000-item catalogue: after the start the first item is selected with its
barcode drawn, and a sale keyed by touch comes out of the label printer. With a minimum
sale percentage the first item keeps its minimum price once the whole list is in: a
price under it keyed by touch is refused and the keypad stays open."""

import os
import time

import counter as c


def main(stations):
    big = os.path.join(c.SHARED_FIXTURES, "big")
    if not os.path.isfile(os.path.join(big, "Stok.Mdb")):
        c.skip("../shared/fixtures/big is absent")
    if not c.label_printer_ready():
        c.skip("no VelmoraRaw queue: run scripts/services/cups start")
    station = c.Station(big, {"Prnn0": "VelmoraRaw", "MinYüzde": "10"})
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

    # The whole list is in long since (it follows the first rows within a second or two):
    # the item chosen from the first rows still has its minimum, so 1 TL is refused.
    time.sleep(3)
    station.touch(c.QUANTITY_FIELD)
    keypad = c.wait_for("the keypad", lambda: (c.windows(c.KEYPAD_TITLE) or [None])[0])
    time.sleep(0.5)
    for keys in ("1", "C1"):
        for key in keys:
            column, row = c.KEYPAD_KEYS.get(key) or ((int(key) - 1) % 3, (int(key) - 1) // 3)
            station.touch_keypad(keypad, c.KEYPAD_COLUMNS[column] + 442, c.KEYPAD_ROWS[row] + 442)
        station.touch_keypad(keypad, c.KEYPAD_COLUMNS[2] + 907, c.KEYPAD_ROWS[4] + 442)  # Tamam
        time.sleep(0.3)
    time.sleep(1)
    c.check(c.windows(c.KEYPAD_TITLE), "a price of 1 under the item's minimum was taken")


c.run(main)
