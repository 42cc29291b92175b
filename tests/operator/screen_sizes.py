"""The station on the screen it is given (VELMORA_SCREEN: "WxH" or "WxH@DPI"): the main
window wholly on it, the keyboard and the keypad wholly on it and clear of the fields
they serve, an item found by typing on the keyboard, the keyboard closed by its own key,
a quantity keyed on the keypad and the label printed; a dialog's text box and its keyboard
both wholly on the screen, apart."""

import time

import counter as c

BARCODE_MIDDLE = (c.BARCODE[0], c.BARCODE[1] + c.BARCODE[3] / 2, c.BARCODE[2])
FIRST_SLOT = c.middle(c.LAYOUT["kSlots"][0])


def screen_size():
    out = c.sh("xdpyinfo")
    line = next(l for l in out.splitlines() if "dimensions:" in l)
    width, height = line.split()[1].split("x")
    return int(width), int(height)


def inside(rect, screen):
    x, y, w, h = rect
    return x >= 0 and y >= 0 and x + w <= screen[0] and y + h <= screen[1]


def overlaps(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def bars_drawn(station):
    """Bars in the barcode's place (on a small screen too fine for a camera to read:
    the label carries the code)."""
    x, y = station.at(BARCODE_MIDDLE[:2])
    right, _ = station.at((BARCODE_MIDDLE[0] + BARCODE_MIDDLE[2], 0))
    picture = c.Picture()
    dark = [sum(picture.at(i, y)) < 300 for i in range(int(x), int(right))]
    return sum(1 for a, b in zip(dark, dark[1:]) if a != b) >= 20


def check_pad(window, name, screen, serves, what):
    """The pad `window` wholly on the screen and clear of the rectangle it serves."""
    placed = c.geometry(window)
    c.check(inside(placed, screen), "the %s %s is not wholly on the screen" % (name, placed))
    c.check(not overlaps(placed, serves), "the %s %s covers %s" % (name, placed, what))


def on_screen(station, twips):
    x, y = station.at(twips[:2])
    right, bottom = station.at((twips[0] + twips[2], twips[1] + twips[3]))
    return x, y, right - x, bottom - y


def box_keyboards(station, box):
    """The station's other windows shown beside the main window and the box."""
    out = c.sh("xdotool", "search", "--onlyvisible", "--class", "Velmora Vovarid", ok=False)
    return [w for w in out.split() if w not in (station.window, box)]


def check_input_box(station, screen):
    """Slot 1's "Yazıcı Adı" box and the keyboard that comes with it: both wholly on the
    screen, the keyboard clear of the box; "İptal" closes both. (The menu is opened with
    the right button: X gives this test no finger to hold.)"""
    x, y = station.at(FIRST_SLOT)
    before = set(box_keyboards(station, None))
    c.click(x, y, button=3)
    # The menu's one item, touched in its middle (the style's margins round it differ
    # between Qt releases and grow with the scale).
    menu = c.wait_for("the slot's menu",
                      lambda: (sorted(set(box_keyboards(station, None)) - before) or [None])[0], 5)
    time.sleep(0.5)
    left, top, width, height = c.geometry(menu)
    c.click(left + width // 2, top + height // 2)
    box = c.wait_for("the Yazıcı Adı box", lambda: (c.windows("Yazıcı Adı") or [None])[0])
    keyboard = c.wait_for("the box's keyboard", lambda: (box_keyboards(station, box) or [None])[0],
                          5)
    time.sleep(0.5)
    placed = c.geometry(box)
    c.check(inside(placed, screen), "the box %s is not wholly on the screen" % (placed,))
    check_pad(keyboard, "box's keyboard", screen, placed, "the box it types into")
    c.click(placed[0] + placed[2] * 0.77, placed[1] + placed[3] * 0.77)  # İptal
    c.wait_for("the box and its keyboard to close",
               lambda: not c.windows("Yazıcı Adı") and not box_keyboards(station, box), 5)


def main(stations):
    screen = screen_size()
    station = c.small_station(stations)
    station.start()
    c.wait_for("the first item's barcode", lambda: bars_drawn(station), 30, 0.3)
    main_window = c.geometry(station.window)
    c.check(inside(main_window, screen) and main_window[1] > 0,
            "the main window %s is not wholly on the %s screen" % (main_window, screen))
    print("screen %dx%d: main window %s, design x%.3f" % (screen + (main_window,) +
                                                         (station.scale(),)))

    search = c.SEARCH_FIELD
    station.touch(search)
    keyboard = c.wait_for("the keyboard", lambda: (c.windows(c.KEYBOARD_TITLE) or [None])[0])
    time.sleep(0.5)
    check_pad(keyboard, "keyboard", screen, on_screen(station, c.SEARCH_BOX), "the search field")
    placed = c.geometry(keyboard)
    c.click(placed[0] + placed[2] * 0.96, placed[1] + placed[3] * 0.75)  # its own close key
    c.wait_for("the keyboard to close", lambda: not c.windows(c.KEYBOARD_TITLE), 5)

    # The touch after a keyboard closed by its key searches (for nothing); the next opens it.
    station.touch(search)
    try:
        keyboard = c.wait_for("the keyboard", lambda: (c.windows(c.KEYBOARD_TITLE) or [None])[0], 1.5)
    except c.Failure:
        station.touch(search)
        keyboard = c.wait_for("the keyboard", lambda: (c.windows(c.KEYBOARD_TITLE) or [None])[0], 5)
    time.sleep(0.5)
    c.type_on_keyboard(keyboard, "CEK")
    station.touch(search)  # the second touch: the first name beginning with the text
    c.wait_for("the keyboard to close", lambda: not c.windows(c.KEYBOARD_TITLE), 5)

    barkod = station.catalogue("SELECT Barkod FROM StokKartlar WHERE StokAdi LIKE 'CEKET%'")[0][0]
    station.touch(c.QUANTITY_FIELD)
    keypad = c.wait_for("the keypad", lambda: (c.windows(c.KEYPAD_TITLE) or [None])[0])
    time.sleep(0.5)
    check_pad(keypad, "keypad", screen, on_screen(station, c.FIELDS_BOX), "the fields it fills")
    station.sell_two(barkod)
    check_input_box(station, screen)


c.run(main)
