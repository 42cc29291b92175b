"""A desktop in GNOME's dark style, which reaches Qt through its GTK platform theme: the
station keeps the design's colours — Miktar, Fiyat, Tutar, the search field and the
salesperson box black on white, the item list yellow, a message light with dark text —
read back from the screen."""

import os
import time

import counter as c

WHITE = (255, 255, 255)
YELLOW = (255, 255, 0)
# Boxes in twips (left, top, width, height): each is drawn on white with dark text.
WHITE_BOXES = {
    "Fiyat": c.LAYOUT["kFields"][1],
    "Tutar": c.LAYOUT["kAmount"],
    "the search field": c.SEARCH_BOX,
}


def box_colours(station, picture, box, pixels=None):
    """The box's ground (the colour of most of its pixels) and how many pixels are dark;
    the box in the design's twips, or on the screen (`pixels`: left, top, width, height)."""
    if pixels:
        left, top, right, bottom = pixels[0], pixels[1], pixels[0] + pixels[2], \
            pixels[1] + pixels[3]
    else:
        left, top = station.at(box[:2])
        right, bottom = station.at((box[0] + box[2], box[1] + box[3]))
    counts = {}
    dark = 0
    for y in range(int(top) + 4, int(bottom) - 4, 2):
        for x in range(int(left) + 4, int(right) - 4, 2):
            pixel = picture.at(x, y)
            counts[pixel] = counts.get(pixel, 0) + 1
            dark += sum(pixel) < 150
    return max(counts, key=counts.get), dark


def main(stations):
    if not os.path.exists("/usr/lib/x86_64-linux-gnu/qt6/plugins/platformthemes/libqgtk3.so"):
        c.skip("no GTK platform theme for Qt (qt6-gtk-platformtheme)")
    station = c.small_station(stations)
    station.environment = {"QT_QPA_PLATFORMTHEME": "gtk3", "GTK_THEME": "Adwaita:dark"}
    station.start()
    c.wait_for("the first item's barcode", lambda: station.screen_barcode(), 30, 0.3)
    picture = c.Picture()
    for name, box in WHITE_BOXES.items():
        ground, dark = box_colours(station, picture, box)
        c.check(ground == WHITE, "%s is drawn on %s, not white" % (name, ground))
        c.check(dark > 10, "%s shows no dark text on its white" % name)
    ground, _ = box_colours(station, picture, (180, 2430, 11295, 7710))
    c.check(ground == YELLOW, "the item list is drawn on %s, not yellow" % (ground,))
    ground, dark = box_colours(station, picture, (5010 + 300, 300, 4000, 500))
    c.check(sum(ground) > 600 and dark > 10,
            "the salesperson box is drawn on %s with %d dark pixels" % (ground, dark))

    # A message (an update without the FTP account file says so in a box of its own).
    station.touch(c.UPDATE_BUTTON)
    box = c.wait_for("a message", lambda: (c.windows(c.MESSAGE_TITLE) or [None])[0], 30)
    time.sleep(0.5)
    x, y, width, height = c.geometry(box)
    ground, dark = box_colours(station, c.Picture(), (0, 0, 0, 0), (x, y, width, height))
    c.check(sum(ground) > 600 and dark > 10,
            "the message is drawn on %s with %d dark pixels" % (ground, dark))
    station.answer_message()


c.run(main)
