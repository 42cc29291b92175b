"""An update on a counter PC whose disk is full: the station's folder is a small disk of
its own, filled up after the start. The renewal cannot write the new catalogue; the
operator answers the message, sells from the old catalogue, whole, and nothing the update
made is left on either disk."""

import os
import shutil
import sqlite3
import subprocess
import tempfile

import counter as c


def main(stations):
    station = c.march_update_station(stations)
    aside = tempfile.mkdtemp(prefix="velmora-program-")
    shutil.copytree(station.program, aside, dirs_exist_ok=True)
    size = sum(os.path.getsize(os.path.join(aside, f)) for f in os.listdir(aside))
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%d" % (size + 4 * 1024 * 1024),
                              "tmpfs", station.program], capture_output=True, text=True)
    if mounted.returncode != 0:
        c.skip("cannot mount a small disk here (root is needed): " + mounted.stderr)
    try:
        shutil.copytree(aside, station.program, dirs_exist_ok=True)
        station.start()
        barkod = station.first_listed()
        c.wait_for("the first item's barcode", lambda: station.screen_barcode(), 30, 0.3)
        before = open(os.path.join(station.program, "Stok.db"), "rb").read()
        filler = os.open(os.path.join(station.program, "doldur"), os.O_WRONLY | os.O_CREAT)
        try:
            while os.write(filler, b"\0" * 4096) > 0:
                pass
        except OSError:
            pass
        os.close(filler)

        station.touch(c.UPDATE_BUTTON)
        c.wait_for("the transfer log", station.log_shown, 10)
        station.answer_message(60)
        c.wait_for("the log to go", lambda: not station.log_shown(), 5)
        log = open(os.path.join(station.home, "station.log"), encoding="utf-8").read()
        # What the message said is logged beside the library's words.
        c.check("Stok.db güncellenemedi: disk dolu (yeni katalog dosyası için" in log,
                "the full disk was not told")

        station.sell_two(barkod)
        station.close_by_touch()

        os.remove(os.path.join(station.program, "doldur"))
        c.check(open(os.path.join(station.program, "Stok.db"), "rb").read() == before,
                "Stok.db changed")
        with sqlite3.connect(os.path.join(station.program, "Stok.db")) as db:
            c.check(db.execute("PRAGMA integrity_check").fetchone()[0] == "ok", "Stok.db damaged")
        left = [f for f in os.listdir(station.program) if "staging" in f]
        c.check(not left, "left beside the catalogue: %s" % left)
        work = os.path.join(station.home, ".local", "share", "Velmora Vovarid", "guncelleme")
        c.check(not os.path.isdir(work) or not os.listdir(work),
                "left in the work folder: %s" % os.listdir(work))
    finally:
        if station.process and station.process.poll() is None:
            station.process.kill()
            station.process.wait()
        subprocess.run(["umount", "-l", station.program], check=True)
        shutil.rmtree(aside, ignore_errors=True)


c.run(main)
