"""The update packages of the tests: the March catalogue's files and zip archives made
from them (the FTP service's packages and the damaged-input campaign's)."""
import io
import os
import zipfile


def march(data):
    """Stok.Mdb and Cari.Mdb of the March package, as bytes."""
    def read(name):
        with open(os.path.join(data, "paket-mart", name), "rb") as f:
            return f.read()
    return read("Stok.Mdb"), read("Cari.Mdb")


def zip_bytes(entries, method=zipfile.ZIP_DEFLATED):
    """A zip archive of (name, content) entries, as bytes."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", method) as z:
        for name, content in entries:
            z.writestr(name, content)
    return buffer.getvalue()
