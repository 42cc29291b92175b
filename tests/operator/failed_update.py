"""An update that fails (the wrong password; the server down): the operator answers the
message, the transfer log goes, a sale is printed and "Kapat" closes the station."""

import os

import counter as c


def main(stations):
    if not c.label_printer_ready():
        c.skip("no VelmoraRaw queue: run scripts/services/cups start")
    small = os.path.join(c.TEST_DATA, "small")
    for host, password in (("127.0.0.1:%d" % c.FTP_PORT, "yanlış"), ("127.0.0.1:1", "x")):
        station = c.Station(small, {"Prnn0": "VelmoraRaw", "DosyaAd": "mart"},
                            {"FtpHost": host, "FtpUser": c.FTP_USER, "FtpPassword": password})
        stations.append(station)
        station.start()
        barkod = station.first_listed()
        c.wait_for("the first item's barcode", lambda: station.screen_barcode(), 30, 0.3)

        station.touch(c.UPDATE_BUTTON)
        c.wait_for("the transfer log", station.log_shown, 10)
        station.answer_message(30)
        c.wait_for("the log to go", lambda: not station.log_shown(), 5)

        before = c.printed_jobs()
        station.key_quantity("2")
        station.touch(c.PRINT_BUTTON)
        labels = c.new_labels(before)
        c.check(len(labels) == 1 and len(labels[0]) == 1 and
                labels[0][0].startswith(barkod + "000200"),
                "%s: label %s" % (host, labels))

        station.touch(c.CLOSE_BUTTON)
        c.wait_for("the station to end", lambda: station.process.poll() is not None, 10)
        c.check(station.process.returncode == 0, "exit status %s" % station.process.returncode)


c.run(main)
