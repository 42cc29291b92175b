#!/usr/bin/python3
"""A label's record is on the disk before any byte of the label goes out: the station's
session (tests/soak/day_driver.cpp, the station's own start and press) sells two labels
on the raw queue under strace, and for each label the journal's write-ahead log is synced
(fsync or fdatasync of its file) after its last write and before the label's page goes to
the print scheduler.

    tests/journal/synced_before_sent.py DRIVER   (KEEP_TRACE=FILE keeps the trace)"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
QUEUE = "VelmoraRaw"


def main(driver):
    if not shutil.which("strace"):
        print("SKIP: no strace (scripts/install-deps installs it)")
        return 77
    if subprocess.run(["lpstat", "-p", QUEUE], capture_output=True).returncode != 0:
        sys.exit(f"no {QUEUE} queue: run scripts/services/cups start")
    with tempfile.TemporaryDirectory() as root:
        keep = os.environ.get("KEEP_TRACE")
        catalogue = os.path.join(root, "catalogue")
        os.makedirs(catalogue)
        for name in ("Stok.Mdb", "Cari.Mdb"):
            shutil.copyfile(os.path.join(ROOT, "tests", "data", "small", name),
                            os.path.join(catalogue, name))
        trace = os.path.join(root, "trace")
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", TMPDIR=root)
        done = subprocess.run(
            ["strace", "-f", "-qq", "-s", "16", "-o", trace,
             "-e", "trace=openat,close,write,pwrite64,writev,sendto,sendmsg,fsync,fdatasync",
             driver, catalogue, "2", "1", QUEUE, "1"],
            env=env, capture_output=True, text=True, timeout=300)
        if done.returncode != 0:
            sys.exit(f"the driver failed ({done.returncode}):\n{done.stderr[-3000:]}")
        if keep:
            shutil.copy(trace, keep)
        with open(trace, encoding="latin-1") as f:
            lines = f.read().splitlines()

    files = {}  # open file descriptors (a number may be a socket's once closed): path
    written = synced = False
    labels = 0
    opening = {}  # a thread's openat that strace split around another thread's call: path
    for line in lines:
        pid = line.split(" ", 1)[0]
        started = re.search(r'openat\([^"]*"([^"]*)".*<unfinished \.\.\.>$', line)
        if started:
            opening[pid] = started.group(1)
            continue
        resumed = re.search(r"<\.\.\. openat resumed>.*\) += (\d+)$", line)
        if resumed and pid in opening:
            files[resumed.group(1)] = opening.pop(pid)
            continue
        opened = re.search(r'openat\(.*"([^"]*)".*\) += (\d+)$', line)
        if opened:
            files[opened.group(2)] = opened.group(1)
            continue
        call = re.match(r"\d+ +(\w+)\((\d+)", line)
        if not call:
            continue
        name, fd = call.group(1), call.group(2)
        on_wal = files.get(fd, "").endswith("Etiketler.db-wal")
        if name == "close":
            files.pop(fd, None)
        elif name in ("write", "pwrite64", "writev") and on_wal:
            written, synced = True, False
        elif name in ("fsync", "fdatasync") and on_wal:
            synced = True
        elif "%PDF" in line and fd not in files:  # a label's page to the scheduler
            labels += 1
            if not (written and synced):
                sys.exit(f"label {labels} went out before its record was on the disk")
            written = synced = False
    if labels < 2:
        sys.exit(f"{labels} label pages seen going out, 2 sold")
    print(f"PASS: {labels} labels, each record synced before its page went out")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
