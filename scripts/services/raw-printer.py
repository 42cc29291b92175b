#!/usr/bin/python3
"""A port-9100 label printer stand-in: keeps the bytes of every job it receives.

    raw-printer.py PORT FOLDER

Each connection that sends bytes becomes FOLDER/job-<time>-<n>.bin, a name no earlier run
used (n counts the jobs of this run in the order they arrived).
Listens on 127.0.0.1 only.
"""
import os
import socket
import sys
import time

port, folder = int(sys.argv[1]), sys.argv[2]
os.makedirs(folder, exist_ok=True)
server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
server.bind(("127.0.0.1", port))
server.listen(4)
count = 0
while True:
    connection, _ = server.accept()
    count += 1
    partial = os.path.join(folder, f".job-{count}.part")
    with connection, open(partial, "wb") as out:
        while True:
            chunk = connection.recv(65536)
            if not chunk:
                break
            out.write(chunk)
    if os.path.getsize(partial) == 0:  # a connection that sent nothing is no job
        os.remove(partial)
        count -= 1
        continue
    os.rename(partial, os.path.join(folder, f"job-{time.time_ns()}-{count}.bin"))
