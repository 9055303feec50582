#!/usr/bin/env python3
"""Draws the home-screen icons of the browser build (web/icons/) from the guide's picture, with nothing but
the Python standard library. Usage: web/make_icons.py"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "scripts"))
import make_art  # noqa: E402


def icon(size):
    """The guide on a round-cornered blue plate; a maskable icon keeps it inside the middle 80 %."""
    guide = make_art.guide()
    big = 512
    c = make_art.Canvas(big, big)
    c.fill(make_art.round_box(big / 2, big / 2, big / 2, big / 2, 96),
           make_art.vgradient((58, 96, 168), (28, 46, 96), 0, big))
    ox, oy = (big - guide.w) // 2, (big - guide.h) // 2 + 8
    for y in range(guide.h):
        for x in range(guide.w):
            r, g, b, a = guide.px[y * guide.w + x]
            if a > 0:
                c._blend((y + oy) * big + x + ox, r, g, b, a)
    if size == big:
        return c
    out = make_art.Canvas(size, size)
    k = big / size
    for y in range(size):
        for x in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            n = 0
            for sy in range(int(y * k), int((y + 1) * k)):
                for sx in range(int(x * k), int((x + 1) * k)):
                    r, g, b, a = c.px[sy * big + sx]
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
                    n += 1
            if acc[3] > 0:
                out.px[y * size + x] = [acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3], acc[3] / n]
    return out


if __name__ == "__main__":
    for size in (192, 512):
        with open(os.path.join(HERE, "icons", f"icon-{size}.png"), "wb") as f:
            f.write(icon(size).png())
