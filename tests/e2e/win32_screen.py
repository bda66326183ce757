#!/usr/bin/env python3
"""Reads what the end-to-end test needs from screenshots of the root window.

  win32_screen.py rows  SHOT X0 Y0           text bands of the results list, client y centres
  win32_screen.py menu  BEFORE AFTER PX PY   box of what appeared right of and below (PX, PY)
  win32_screen.py red   SHOT X0 Y0           box of the red label text, client coordinates
  win32_screen.py catalogue QUERY            ids and both redirect targets of QUERY's rows

X0, Y0: the screen position of the window's client area. Boxes print as
"x y w h"; bands as one centre per line, the list's header first.
"""
import os
import re
import subprocess
import sys

# The results list in client coordinates (left, top, right, bottom), inside its border.
LIST = (12, 106, 1036, 550)
DARK = 96


class Image:
    def __init__(self, path):
        ppm = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True,
                             capture_output=True, timeout=60).stdout
        fields, pos = [], 0
        while len(fields) < 4:  # P6, width, height, maxval; '#' comments skipped
            while ppm[pos:pos + 1].isspace():
                pos += 1
            if ppm[pos:pos + 1] == b"#":
                pos = ppm.index(b"\n", pos) + 1
                continue
            end = pos
            while not ppm[end:end + 1].isspace():
                end += 1
            fields.append(ppm[pos:end])
            pos = end
        if fields[0] != b"P6":
            sys.exit(f"{path}: not a binary PPM")
        self.w, self.h = int(fields[1]), int(fields[2])
        self.px = ppm[pos + 1:pos + 1 + 3 * self.w * self.h]

    def rgb(self, x, y):
        i = 3 * (y * self.w + x)
        return self.px[i], self.px[i + 1], self.px[i + 2]

    def gray(self, x, y):
        r, g, b = self.rgb(x, y)
        return (299 * r + 587 * g + 114 * b) // 1000


def rows(shot, x0, y0):
    img = Image(shot)
    left, top, right, bottom = LIST
    bands, start, last = [], None, None
    for y in range(top, bottom):
        dark = any(img.gray(x0 + x, y0 + y) < DARK for x in range(left, right, 2))
        if dark:
            if start is None or y - last > 3:  # a gap of a few pixels ends a band
                if start is not None:
                    bands.append((start, last))
                start = y
            last = y
    if start is not None:
        bands.append((start, last))
    for a, b in bands:
        print((a + b) // 2)


def menu(before, after, px, py):
    a, b = Image(before), Image(after)
    xs, ys = [], []
    for y in range(py + 1, min(py + 300, a.h)):
        for x in range(px + 1, min(px + 500, a.w)):
            if a.rgb(x, y) != b.rgb(x, y):
                xs.append(x)
                ys.append(y)
    if not xs:
        sys.exit("no menu appeared")
    print(min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)


def red(shot, x0, y0):
    img = Image(shot)
    xs, ys = [], []
    for y in range(y0, min(y0 + 160, img.h)):
        for x in range(x0, min(x0 + 600, img.w)):
            r, g, b = img.rgb(x, y)
            if r > 200 and g < 90 and b < 90:
                xs.append(x - x0)
                ys.append(y - y0)
    if not xs:
        sys.exit("no red text")
    print(min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)


def catalogue(query):
    here = os.path.dirname(os.path.abspath(__file__))
    sys.path.insert(0, os.path.join(here, "..", "catalogue"))
    sys.dont_write_bytecode = True  # leave the source tree as it was
    import sample_catalogue as c  # noqa: E402
    for m in re.finditer(r'/imv\.asp\?id=(\d+)"[^>]*><span>([^<]*)', c.search_page(query)):
        song = int(m.group(1))
        detail = c.DETAIL.format(id=song, title=m.group(2))
        https = re.search(r'window\.location\.href="(https:[^"]*)"', detail).group(1)
        http = re.search(r'window\.location\.href="(http:[^"]*)"', detail).group(1)
        print(song, https, http)


def main():
    cmd, args = sys.argv[1], sys.argv[2:]
    if cmd == "rows":
        rows(args[0], int(args[1]), int(args[2]))
    elif cmd == "menu":
        menu(args[0], args[1], int(args[2]), int(args[3]))
    elif cmd == "red":
        red(args[0], int(args[1]), int(args[2]))
    elif cmd == "catalogue":
        catalogue(args[0])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
