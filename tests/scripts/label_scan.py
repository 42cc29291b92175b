"""Printed labels read back, for the Python flows and the soak: a label page (PDF) at a
label printer's 203 dpi, or a picture, through zbarimg. The one read-back of the scripts;
the C++ tests have tests/support/print_check.h, the same tools."""

import os
import subprocess
import tempfile


def scan_png(path):
    """The barcodes zbarimg finds in a picture, as their data."""
    out = subprocess.run(["zbarimg", "--nodbus", "--raw", "-q", path], capture_output=True,
                         text=True).stdout
    return [line for line in out.splitlines() if line.strip()]


def scan_pdf(path, dpi=203):
    """The barcodes on a label page, rasterised as a label printer prints it."""
    with tempfile.TemporaryDirectory() as folder:
        base = os.path.join(folder, "label")
        subprocess.run(["pdftoppm", "-r", str(dpi), "-png", "-singlefile", path, base],
                       check=True)
        return scan_png(base + ".png")
