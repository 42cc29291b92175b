#!/usr/bin/python3
"""A port-9100 label printer stand-in: keeps the bytes of every job it receives.

    raw-printer.py PORT FOLDER [--read-after SECONDS] [--label-dots N]

Each connection that sends a job becomes FOLDER/job-<time>-<n>.bin, a name no earlier run
used (n counts the jobs of this run in the order they arrived). It answers a ZPL
printer's status queries as a ready printer does (~HQES: no errors, no warnings; ~HS:
paper in, not paused, the label it senses N dots long), so that a printer application
that asks before it prints gets its answer; a connection that only asked is no job.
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

QUERIES = {
    b"~HQES": STX + b"\r\n  PRINTER STATUS\r\n"
    + b"   ERRORS:         0 00000000 00000000\r\n"
    + b"   WARNINGS:       0 00000000 00000000\r\n" + ETX + b"\r\n",
    b"~HS": STX + b"030,0,0,%04d,000,0,0,0,000,0,0,0" % options.label_dots + ETX + b"\r\n"
    + STX + b"001,0,0,0,1,2,6,0,00000000,1,000" + ETX + b"\r\n"
    + STX + b"1234,0" + ETX + b"\r\n",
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
                    connection.sendall(answer)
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
