"""The 200,000-item catalogue renewed from the FTP server while the operator goes on:
touches on the list and on the search field are answered while the new catalogue is
built, and once the station has moved to it a sale keyed by touch comes out of the label
printer with the touched item's barcode and price."""

import os
import shutil
import subprocess
import tempfile
import time

import counter as c

PORT = 2139


def main(stations):
    big = os.path.join(c.SHARED_FIXTURES, "big")
    if not os.path.isfile(os.path.join(big, "big.zip")):
        c.skip("../shared/fixtures/big is absent")
    if not c.label_printer_ready():
        c.skip("no VelmoraRaw queue: run scripts/services/cups start")
    root = tempfile.mkdtemp(prefix="velmora-operator-ftp-")
    os.makedirs(os.path.join(root, "VeriAlVer"))
    shutil.copy(os.path.join(big, "big.zip"), os.path.join(root, "VeriAlVer", "big.zip"))
    server = subprocess.Popen(["/usr/bin/python3", "-m", "pyftpdlib", "-i", "127.0.0.1", "-p", str(PORT),
                               "-u", c.FTP_USER, "-P", c.FTP_PASSWORD, "-d", root],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        station = c.Station(big, {"Prnn0": "VelmoraRaw", "DosyaAd": "big"},
                            {"FtpHost": "127.0.0.1:%d" % PORT, "FtpUser": c.FTP_USER,
                             "FtpPassword": c.FTP_PASSWORD})
        stations.append(station)
        station.start()
        c.wait_for("the first item's barcode", lambda: station.screen_barcode(), 60, 0.3)
        list_left, list_top = station.at((180 + 600, 2430))

        def writing():
            """The stock file being renewed: a file beside Stok.db (its new copy, or the
            journal of a copy written into it)."""
            return [f for f in os.listdir(station.program) if f.startswith("Stok.db") and f != "Stok.db"]

        started = time.monotonic()
        station.touch(c.UPDATE_BUTTON)
        c.wait_for("the transfer log", station.log_shown, 10, 0.05)
        # Rows touched while the package is read, then a row and the search field at the
        # moment the new stock catalogue is being written.
        for offset in (40, 120, 200):
            c.click(list_left, list_top + offset)
            time.sleep(0.1)
        c.wait_for("the stock catalogue being written", writing, 60, 0.01)
        copying = time.monotonic()
        c.click(list_left, list_top + 80)
        station.touch(c.SEARCH_FIELD)
        c.wait_for("the keyboard", lambda: c.windows(c.KEYBOARD_TITLE), 10, 0.02)
        shown = time.monotonic()
        print("copy began %.2f s after the touch on the update button; a row and the search "
              "field touched then: keyboard %.2f s later, the copy %s"
              % (copying - started, shown - copying, "still under way" if writing() else "over"))
        x, y, width, height = c.geometry(c.windows(c.KEYBOARD_TITLE)[0])
        c.click(x + width * 0.96, y + height * 0.75)  # its own close key
        c.wait_for("the keyboard to close", lambda: not c.windows(c.KEYBOARD_TITLE), 5)
        c.wait_for("the log to go", lambda: not station.log_shown(), 60, 0.2)
        c.check(not c.windows(c.MESSAGE_TITLE), "a message was shown during the update")

        # On the renewed catalogue: the first row touched, 2 of it at its own price.
        time.sleep(1)
        c.click(list_left, list_top + 120)
        time.sleep(0.3)
        c.click(list_left, list_top + 5)
        barkod, price = station.catalogue(
            "SELECT Barkod, Fiyat FROM StokKartlar WHERE NOT StokGizle "
            "ORDER BY StokAdiSira, StokAdi, rowid LIMIT 1")[0]
        shown = c.wait_for("the first item's barcode on the screen",
                           lambda: [d for d in station.screen_barcode() if d.startswith(barkod)], 10, 0.3)
        before = c.printed_jobs()
        station.key_quantity("2")
        station.touch(c.PRINT_BUTTON)
        labels = c.new_labels(before)
        six_price = "%06d" % round(float(price) * 100) if float(price) != int(float(price)) \
            else "%06d" % int(float(price))
        c.check(len(labels) == 1 and len(labels[0]) == 1 and labels[0][0].startswith(barkod + "000200"),
                "label %s, expected %s000200… (screen %s, price %s)" % (labels, barkod, shown, six_price))
        c.check(not c.windows(c.MESSAGE_TITLE), "a message after the sale")
    finally:
        server.terminate()
        server.wait(10)
        shutil.rmtree(root, ignore_errors=True)


c.run(main)
