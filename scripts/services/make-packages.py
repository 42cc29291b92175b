#!/usr/bin/python3
"""Writes the update packages the tests download: the March package as delivered, and
damaged ones made from it.  make-packages.py <tests/data> <folder>"""
import os
import shutil
import sys

import packages

data, out = sys.argv[1], sys.argv[2]
stok, cari = packages.march(data)


def package(name, entries):
    with open(os.path.join(out, name), "wb") as f:
        f.write(packages.zip_bytes(entries))


shutil.copyfile(os.path.join(data, "paket-mart", "mart.zip"), os.path.join(out, "mart.zip"))
package("carisiz.zip", [("Stok.Mdb", stok)])
package("kacak.zip", [("../Stok.Mdb", stok), ("Cari.Mdb", cari)])
package("yarim.zip", [("Stok.Mdb", stok[: len(stok) // 2]), ("Cari.Mdb", cari)])
with open(os.path.join(out, "bozuk.zip"), "wb") as f:
    f.write(b"this is not a zip archive\n" * 40)
