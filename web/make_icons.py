#!/usr/bin/env python3
"""Draws the home-screen icons of the browser build (web/icons/) from the guide's picture, with nothing but
the Python standard library. Usage: web/make_icons.py

icon-N.png      the guide on a round-cornered blue plate, shown as it is
maskable-N.png  for launchers that cut icons to their own shape: the blue fills the whole square and the
                guide stays inside the safe zone, the middle circle of 80 % of the width, which every mask
                keeps"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "scripts"))
import make_art  # noqa: E402

BIG = 512
SAFE_RADIUS = 0.4 * BIG  # the safe zone of a maskable icon
BLUE = make_art.vgradient((58, 96, 168), (28, 46, 96), 0, BIG)


def scaled(picture, k):
    """The picture scaled by k (at most 1), each pixel the alpha-weighted mean of the pixels it covers."""
    w, h = max(1, round(picture.w * k)), max(1, round(picture.h * k))
    out = make_art.Canvas(w, h)
    for y in range(h):
        sy0, sy1 = int(y / k), min(picture.h, max(int(y / k) + 1, int((y + 1) / k)))
        for x in range(w):
            sx0, sx1 = int(x / k), min(picture.w, max(int(x / k) + 1, int((x + 1) / k)))
            acc = [0.0, 0.0, 0.0, 0.0]
            n = 0
            for sy in range(sy0, sy1):
                for sx in range(sx0, sx1):
                    r, g, b, a = picture.px[sy * picture.w + sx]
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
                    n += 1
            if acc[3] > 0:
                out.px[y * w + x] = [acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3], acc[3] / n]
    return out


def opaque_box(picture):
    """The box (x0, y0, x1, y1) around the picture's visible pixels."""
    xs = [i % picture.w for i, p in enumerate(picture.px) if p[3] > 0]
    ys = [i // picture.w for i, p in enumerate(picture.px) if p[3] > 0]
    return min(xs), min(ys), max(xs) + 1, max(ys) + 1


def place(canvas, picture, cx, cy):
    """Blends the picture's visible box centred on (cx, cy); returns the canvas pixels it covered."""
    x0, y0, x1, y1 = opaque_box(picture)
    ox, oy = round(cx - (x0 + x1) / 2), round(cy - (y0 + y1) / 2)
    covered = []
    for y in range(picture.h):
        for x in range(picture.w):
            r, g, b, a = picture.px[y * picture.w + x]
            if a > 0:
                covered.append((x + ox, y + oy))
                canvas._blend((y + oy) * canvas.w + x + ox, r, g, b, a)
    return covered


def plain_icon():
    c = make_art.Canvas(BIG, BIG)
    c.fill(make_art.round_box(BIG / 2, BIG / 2, BIG / 2, BIG / 2, 96), BLUE)
    place(c, make_art.guide(), BIG / 2, BIG / 2 + 8)
    return c


def maskable_icon():
    c = make_art.Canvas(BIG, BIG)
    c.fill(lambda x, y: -1.0, BLUE)
    guide = make_art.guide()
    x0, y0, x1, y1 = opaque_box(guide)
    # The guide's box, its corners included, inside the safe circle with a little room to spare.
    k = min(1.0, 0.95 * SAFE_RADIUS / math.hypot((x1 - x0) / 2, (y1 - y0) / 2))
    covered = place(c, scaled(guide, k), BIG / 2, BIG / 2)
    outside = [p for p in covered if math.hypot(p[0] + 0.5 - BIG / 2, p[1] + 0.5 - BIG / 2) > SAFE_RADIUS]
    assert not outside, f"{len(outside)} pixels of the guide lie outside the safe zone"
    return c


def shrunk(c, size):
    """The 512 px icon at `size`, by area sampling."""
    return c if size == BIG else scaled(c, size / BIG)


if __name__ == "__main__":
    for name, draw in (("icon", plain_icon), ("maskable", maskable_icon)):
        big = draw()
        for size in (192, 512):
            with open(os.path.join(HERE, "icons", f"{name}-{size}.png"), "wb") as f:
                f.write(shrunk(big, size).png())
