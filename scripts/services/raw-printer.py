#!/usr/bin/python3
"""A port-9100 label printer stand-in: keeps the bytes of every job it receives.

    raw-printer.py PORT FOLDER [--read-after SECONDS] [--label-dots N]

Each connection that sends a job becomes FOLDER/job-<time>-<n>.bin, a name no earlier run
used (n counts the jobs of this run in the order they arrived). It answers a ZPL
printer's status queries as a ready printer does (~HQES: no errors, no warnings; ~HS:
paper in, not paused, the label it senses N dots long), so that a printer application
that asks before it prints gets its answer; a connection that only asked is no job.
It answers a TSPL printer's status query (<ESC>!?) and an ESC/POS printer's real-time
status (DLE EOT 2, DLE EOT 4) too. A file FOLDER/fault makes it a printer with a fault:
"paper" (out of paper), "head" (head or cover open), "paused", or "silent" (it answers
no status query at all); without the file it is ready.
--read-after makes it a printer busy with a long label: it takes the connection at once
and reads nothing for that many seconds.
Listens on 127.0.0.1 only.
"""
import argparse
import os
import socket
import threading
import time

STX, ETX = b"\x02", b"\x03"

parser = argparse.ArgumentParser()
parser.add_argument("port", type=int)
parser.add_argument("folder")
parser.add_argument("--read-after", type=float, default=0)
parser.add_argument("--label-dots", type=int, default=0)
options = parser.parse_args()
os.makedirs(options.folder, exist_ok=True)

def fault():
    try:
        with open(os.path.join(options.folder, "fault")) as f:
            return f.read().strip()
    except OSError:
        return ""


def zpl_status():
    paper, paused, head = (b"1" if fault() == name else b"0" for name in ("paper", "paused", "head"))
    return (STX + b"030,%s,%s,%04d,000,0,0,0,000,0,0,0" % (paper, paused, options.label_dots)
            + ETX + b"\r\n" + STX + b"001,0,%s,0,1,2,6,0,00000000,1,000" % head + ETX + b"\r\n"
            + STX + b"1234,0" + ETX + b"\r\n")


def tspl_status():
    return bytes([{"head": 0x01, "paper": 0x04, "paused": 0x10}.get(fault(), 0)])


def escpos_offline():
    return bytes([0x12 | {"head": 0x04, "paper": 0x20}.get(fault(), 0)])


def escpos_paper():
    return bytes([0x12 | (0x60 if fault() == "paper" else 0)])


QUERIES = {
    b"~HQES": lambda: STX + b"\r\n  PRINTER STATUS\r\n"
    + b"   ERRORS:         0 00000000 00000000\r\n"
    + b"   WARNINGS:       0 00000000 00000000\r\n" + ETX + b"\r\n",
    b"~HS": zpl_status,
    b"\x1b!?": tspl_status,
    b"\x10\x04\x02": escpos_offline,
    b"\x10\x04\x04": escpos_paper,
}

lock = threading.Lock()
count = 0


def only_queries(data):
    for query in QUERIES:
        data = data.replace(query, b"")
    return not data.strip()


def serve(connection):
    global count
    if options.read_after:
        time.sleep(options.read_after)
    data = b""
    answered = {query: 0 for query in QUERIES}  # where the next ask of each may start
    with connection:
        while True:
            try:
                chunk = connection.recv(65536)
            except OSError:
                break
            if not chunk:
                break
            data += chunk
            for query, answer in QUERIES.items():
                at = data.find(query, answered[query])
                while at >= 0:
                    if fault() != "silent":
                        connection.sendall(answer())
                    answered[query] = at + len(query)
                    at = data.find(query, answered[query])
    if not data or only_queries(data):
        return
    with lock:
        count += 1
        number = count
    partial = os.path.join(options.folder, f".job-{number}.part")
    with open(partial, "wb") as out:
        out.write(data)
    os.rename(partial, os.path.join(options.folder, f"job-{time.time_ns()}-{number}.bin"))


server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
server.bind(("127.0.0.1", options.port))
server.listen(8)
while True:
    client, _ = server.accept()
    threading.Thread(target=serve, args=(client,), daemon=True).start()
