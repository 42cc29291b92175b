"""The labels on record, at the counter: a sale printed, the label torn and printed again
from the Dosya menu (same code, the journal counting the copy), the day's page opened on
the screen, and at closing the day sent to the shop's FTP server, from which the owner's
report is made without a window."""

import os
import sqlite3
import subprocess
import tempfile
import time

import counter as c

JOURNAL_PORT = c.FTP_PORT + 30


def dosya_item(station, downs):
    """A right press on "Yazdır" (what a held finger makes), and the menu's item `downs`
    rows down."""
    x, y = station.at(c.PRINT_BUTTON)
    c.click(x, y, button=3)
    time.sleep(0.5)
    for _ in range(downs):
        c.sh("xdotool", "key", "Down")
        time.sleep(0.05)
    c.sh("xdotool", "key", "Return")


def journal(station, sql):
    with sqlite3.connect(os.path.join(station.program, "Etiketler.db")) as db:
        return db.execute(sql).fetchall()


def main(stations):
    root = tempfile.mkdtemp(prefix="velmora-server-")
    server = subprocess.Popen(["/usr/bin/python3", os.path.join(c.SOURCE, "tests", "scripts",
                                                                "test-ftp.py"),
                               str(JOURNAL_PORT), c.FTP_USER, c.FTP_PASSWORD, root, "--write"])
    try:
        if not c.label_printer_ready():
            c.skip("no VelmoraRaw queue: run scripts/services/cups start")
        station = c.Station(os.path.join(c.TEST_DATA, "small"),
                            {"Prnn0": "VelmoraRaw", "Istasyon": "Kasa 1"},
                            {"FtpHost": "127.0.0.1:%d" % JOURNAL_PORT, "FtpUser": c.FTP_USER,
                             "FtpPassword": c.FTP_PASSWORD})
        stations.append(station)
        station.start()
        barkod = station.first_listed()
        if os.environ.get("VELMORA_SCREEN", "").startswith("800x"):
            time.sleep(3)  # the screen's barcode is too fine to read there: the list's read
        else:
            c.wait_for("the first item's barcode", lambda: station.screen_barcode(), 30, 0.3)
        before = c.printed_jobs()
        station.key_quantity("3")
        station.touch(c.PRINT_BUTTON)
        first = c.new_labels(before)
        c.check(len(first) == 1 and first[0] and first[0][0].startswith(barkod + "000300"),
                "the sale's label: %s" % first)

        # Torn: "Son Etiketi Tekrar Bas".
        before = c.printed_jobs()
        dosya_item(station, 5)
        again = c.new_labels(before)
        c.check(again == first, "printed again %s, first %s" % (again, first))
        rows = c.wait_for("the copy's end on record", lambda: (lambda r: r if len(r) == 2 and
                          r[1][3] == "basildi" else None)(journal(
                              station, "SELECT id, copyOf, copies, outcome, code FROM Labels "
                              "ORDER BY id")), 10)
        c.check(rows[0][2] == 1 and rows[1][1] == rows[0][0] and rows[0][4] == rows[1][4],
                "the journal: %s" % rows)
        print("label printed again: %s, journal %s" % (again[0][0], rows))

        # The day's page, on the screen and wholly on it.
        dosya_item(station, 6)
        page = c.wait_for("Etiket Geçmişi", lambda: (c.windows("Etiket Geçmişi") or [None])[0], 10)
        time.sleep(0.5)
        x, y, w, h = c.geometry(page)
        root_info = c.sh("xwininfo", "-root")
        screen_w = int(root_info.split("Width:")[1].split()[0])
        screen_h = int(root_info.split("Height:")[1].split()[0])
        c.check(x >= 0 and y >= 0 and x + w <= screen_w and y + h <= screen_h,
                "the page is off the screen: %s on %dx%d" % ((x, y, w, h), screen_w, screen_h))
        out = os.environ.get("VELMORA_OPERATOR_OUT", tempfile.gettempdir())
        os.makedirs(out, exist_ok=True)
        c.screenshot(os.path.join(out, "label_journal-page.png"))
        c.sh("xdotool", "key", "Escape")
        c.wait_for("the page to close", lambda: not c.windows("Etiket Geçmişi"), 5)

        # Closing: the day to the shop's server.
        station.close_by_touch()
        today = time.strftime("%Y-%m-%d")
        folders = c.wait_for("the station's folder on the server", lambda: os.listdir(
            os.path.join(root, "Etiketler")) if os.path.isdir(os.path.join(root, "Etiketler"))
            else None, 10)
        c.check(len(folders) == 1 and folders[0].startswith("Kasa-1_"), "folders %s" % folders)
        day = os.path.join(root, "Etiketler", folders[0], today + ".csv")
        c.check(os.path.exists(day), "no %s on the server" % day)
        with open(day, encoding="utf-8-sig") as f:
            lines = f.read().splitlines()
        c.check(len(lines) == 3 and "Basıldı" in lines[1] and ";1;" in lines[1],
                "the day's file: %s" % lines)

        # The owner's report, without a window.
        report = os.path.join(out, "label_journal-report.html")
        said = c.sh(os.path.join(station.program, "Velmora Vovarid"), "--gun-sonu", root,
                    "--cikti", report)
        with open(report, encoding="utf-8") as f:
            html = f.read()
        c.check('<b id="etiket">1</b>' in html and "Kasa 1" in html and "1 tezgâh" in said,
                "the report: %s" % said)
        print("day report: %s" % said.strip())
    finally:
        server.kill()


c.run(main)
