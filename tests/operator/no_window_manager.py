"""A counter whose X session has no window manager at all (a bare X server, as some kiosk
set-ups start one): the station is ready for a sale with the first item's barcode on the
screen, and a label keyed by touch comes out."""

import counter as c


def main(stations):
    if not c.label_printer_ready():
        c.skip("no VelmoraRaw queue: run scripts/services/cups start")
    station = c.small_station(stations)
    station.start()
    barkod = station.first_listed()
    shown = c.wait_for("the first item's barcode on the screen",
                       lambda: [d for d in station.screen_barcode() if d.startswith(barkod)],
                       30, 0.05)
    c.check(shown, "no barcode")
    station.sell_two(barkod)


c.run(main)
