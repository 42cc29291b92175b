"""A real finger on the station binary on a 1024 × 768 counter panel: touches through Qt's
touch input plugin with real timing (finger.py), judged by the screen, the label and the
settings file.

- A finger put on the item list while it still glides after a swipe stops it and chooses
  nothing: the label printed next carries the item chosen before; a tap on the list at
  rest chooses the row under the finger.
- The background held 3.9 s opens its menu at the lift and leaves the layout lock alone;
  held 4.1 s, the lock turns over and no menu opens at the lift (the station completed
  the hold while the finger was down: a lift it took first would have opened the menu
  and left the lock), and the first such hold turns the background red before the lift;
  at several phases of the second. When the station stored the lock is taken from the
  settings file's time of writing (printed, not judged).

The plugin places touches by the window's size before Qt's own scale factor, so this runs
where the station draws its design below its size (1024 × 768), with no factor set."""

import os
import re
import time

import counter as c
import finger as f

BACKGROUND = (11737, 5000)  # between the item list and the slots: no control
BESIDE = (BACKGROUND[0], 9500)  # the background below it, clear of the menu
LIST = (180, 2430, 11295, 7710)


def chosen_row(pixel):
    """The list's highlight of the chosen row (Qt's blue), not the window's own blue."""
    r, g, b = pixel
    return b > 150 and r < 100 and 100 < g < 180


def settings_path(station):
    return os.path.join(station.home, ".config", "Velmora Vovarid.ini")


def layout_lock(station):
    """The layout lock as the station last stored it ("True"/"False"; None: never)."""
    with open(settings_path(station), encoding="utf-8") as ini:
        found = re.search(r"^Sabit=(\S+)", ini.read(), re.M)
    return found.group(1) if found else None


def settings_written(station):
    """When the station last wrote its settings file, on the monotonic clock."""
    written = os.stat(settings_path(station)).st_mtime_ns / 1e9
    return written - (time.time() - time.monotonic())


def menu_at(screen, place):
    """The background's menu, which opens with its corner at the finger: light, where the
    window is blue or red."""
    return all(sum(p) > 600 for p in screen.area(place[0] + 4, place[1] + 4, 6, 1)[0])


def list_column(screen, station):
    """A column of the list's pixels, through the rows' text: it changes while the list
    moves."""
    x, top = station.at((LIST[0] + 600, LIST[1]))
    _, bottom = station.at((0, LIST[1] + LIST[3]))
    return screen.area(x, top, 1, bottom - top)


def touch_on_gliding_list(station, screen, touch):
    first = station.first_listed()
    x, top = station.at((LIST[0] + LIST[2] / 2, LIST[1]))
    _, bottom = station.at((0, LIST[1] + LIST[3]))
    touch.swipe((x, bottom - 30), (x, bottom - 330), seconds=0.15)
    time.sleep(0.1)
    gliding = list_column(screen, station)
    time.sleep(0.04)
    c.check(list_column(screen, station) != gliding, "the list does not glide after the swipe")
    middle = (station.at((LIST[0] + LIST[2] - 700, 0))[0], (top + bottom) / 2)
    touch.tap(middle)
    stopped = list_column(screen, station)
    time.sleep(0.4)
    c.check(list_column(screen, station) == stopped, "the list glides on after the finger")
    c.check(not chosen_row(screen.at(*middle)), "the touch that stopped the list chose a row")
    station.sell_two(first)  # the item chosen before the swipe

    touch.tap(middle)
    c.wait_for("the row under the finger to be chosen",
               lambda: chosen_row(screen.at(*middle)), 3)


def held(station, screen, touch, seconds, started, phase):
    """The background held `seconds`, the finger landing `phase` seconds into a second
    since the station started. Returns when the station stored the turned-over lock,
    after the landing (None: it did not turn it over), whether the background beside the
    finger was red as the finger lifted, whether the menu opened at the lift, and when the
    lift was sent."""
    place = station.at(BACKGROUND)
    time.sleep((started - time.monotonic()) % 1.0 + phase)
    before = layout_lock(station)
    landed = touch.down(place)
    time.sleep(seconds)
    red = screen.at(*station.at(BESIDE)) == (255, 0, 0)
    lifted = touch.up() - landed
    time.sleep(0.6)
    turned = settings_written(station) - landed if layout_lock(station) != before else None
    menu = menu_at(screen, place)
    if menu:  # closed by a touch beside it
        c.click(*station.at(BESIDE))
        c.wait_for("the menu to close", lambda: not menu_at(screen, place), 3)
    return turned, red, menu, lifted


def held_briefly(station, screen, touch, started, phase):
    """A 3.9 s hold, held again (twice at most) when this script's lift went out late
    enough under the machine's load for the station to have turned the lock over rightly."""
    for _ in range(3):
        turned, _, menu, lifted = held(station, screen, touch, 3.9, started, phase)
        if lifted < 3.95:
            break
        print("the 3.9 s hold was lifted at %.3f s: held again" % lifted)
    return turned, menu


def main(stations):
    port = f.free_udp_port()
    station = c.small_station(stations)
    station.environment["QT_QPA_GENERIC_PLUGINS"] = "tuiotouch:udp=%d" % port
    station.start()
    started = time.monotonic()
    screen = f.Screen()
    c.wait_for("the first item's row", lambda: chosen_row(screen.at(
        *station.at((LIST[0] + LIST[2] - 700, LIST[1] + 200)))), 30, 0.2)
    touch = f.Finger(port, station.window)

    touch_on_gliding_list(station, screen, touch)

    for phase in (0.0, 0.37, 0.74):
        turned, menu = held_briefly(station, screen, touch, started, phase)
        c.check(turned is None, "a 3.9 s hold turned the layout lock over (stored at %.3f s)" %
                (turned or 0))
        c.check(menu, "a 3.9 s hold opened no menu at the lift")
        # The lock turned over and no menu: the station completed the hold before the lift.
        turned, red, menu, _ = held(station, screen, touch, 4.1, started, (phase + 0.5) % 1.0)
        c.check(turned is not None, "a 4.1 s hold did not turn the layout lock over")
        c.check(not menu, "a hold past four seconds opened the menu at the lift")
        # Red from the first completed hold on: only the first shows when it came.
        c.check(red or phase > 0, "the background was not red before the finger lifted")
        print("held 4.1 s: the lock turned over and was stored at %.3f s" % turned)

c.run(main)
