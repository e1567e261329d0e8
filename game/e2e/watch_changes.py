#!/usr/bin/python3
"""Prints, one a line, the seconds after start at which a screen area's pixels change.
Changes less than half a second after the last one printed count as the same change (a
window is mapped and painted in steps). The first line, "watching", says the area is
being watched.
   watch_changes.py X Y WIDTH HEIGHT SECONDS
Reads the X display named by $DISPLAY. Needs python3-pil."""
import sys
import time

from PIL import ImageGrab

x, y, width, height = (int(value) for value in sys.argv[1:5])
seconds = float(sys.argv[5])
box = (x, y, x + width, y + height)

last = None
previous = ImageGrab.grab(bbox=box, xdisplay="").tobytes()
start = time.monotonic()
print("watching", flush=True)
while (now := time.monotonic() - start) < seconds:
    current = ImageGrab.grab(bbox=box, xdisplay="").tobytes()
    if current != previous:
        if last is None or now - last > 0.5:
            print(f"{now:.2f}", flush=True)
            last = now
        previous = current
    time.sleep(0.02)
