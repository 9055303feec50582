#!/usr/bin/env python3
"""Draws Mentorel's artwork into content/art/ as PNG files, with nothing but the Python standard library.

Every picture is built from shapes given as signed distance functions (negative inside), so the edges come
out smooth without supersampling. Sprites meant to be tinted by an image colour (plates, markers, milestone
icons) are drawn in white and greys; a sprite NAME+top.png is the layer the renderer draws over NAME.png
without the tint, for icons that keep their colours on any plate.

Usage: scripts/make_art.py [OUTPUT_DIR]   (default: content/art next to this script's folder)
       scripts/make_art.py --icons [OUTPUT_DIR]   the desktop icons (default: packaging/icons)
"""
import math
import os
import struct
import sys
import zlib


# ---------------------------------------------------------------------------------------------- the canvas

CELL = 8

class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]  # straight alpha, 0..1

    def _blend(self, i, r, g, b, a):
        p = self.px[i]
        da = p[3]
        oa = a + da * (1 - a)
        if oa <= 0:
            return
        keep = da * (1 - a)
        p[0] = (r * a + p[0] * keep) / oa
        p[1] = (g * a + p[1] * keep) / oa
        p[2] = (b * a + p[2] * keep) / oa
        p[3] = oa

    def fill(self, sdf, colour, bbox=None, alpha=1.0):
        """Paints where sdf(x, y) < 0. `colour` is (r, g, b[, a]) in 0..255 or a function of (x, y) giving one."""
        x0, y0, x1, y1 = bbox if bbox else (0, 0, self.w, self.h)
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.w, int(math.ceil(x1))), min(self.h, int(math.ceil(y1)))
        fixed = None if callable(colour) else colour
        # Cells of CELL pixels: a distance at the cell's centre tells whether the cell is clear of the shape,
        # wholly inside it, or crossed by its edge (distances grow at most one pixel a pixel).
        reach = CELL * 0.71 + 0.5
        for cy0 in range(y0, y1, CELL):
            for cx0 in range(x0, x1, CELL):
                cx1, cy1 = min(cx0 + CELL, x1), min(cy0 + CELL, y1)
                dc = sdf((cx0 + cx1) / 2, (cy0 + cy1) / 2)
                if dc >= reach:
                    continue
                whole = dc <= -reach
                for y in range(cy0, cy1):
                    fy = y + 0.5
                    row = y * self.w
                    for x in range(cx0, cx1):
                        fx = x + 0.5
                        if whole:
                            cov = 1.0
                        else:
                            d = sdf(fx, fy)
                            if d >= 0.5:
                                continue
                            cov = 1.0 if d <= -0.5 else 0.5 - d
                        c = fixed if fixed else colour(fx, fy)
                        a = (c[3] / 255.0 if len(c) > 3 else 1.0) * cov * alpha
                        if a > 0:
                            self._blend(row + x, c[0] / 255.0, c[1] / 255.0, c[2] / 255.0, a)

    def erase(self, sdf, bbox=None):
        """Makes the canvas transparent where sdf < 0 (a cut-out)."""
        x0, y0, x1, y1 = bbox if bbox else (0, 0, self.w, self.h)
        for y in range(max(0, int(y0)), min(self.h, int(math.ceil(y1)))):
            for x in range(max(0, int(x0)), min(self.w, int(math.ceil(x1)))):
                d = sdf(x + 0.5, y + 0.5)
                if d < 0.5:
                    cov = 1.0 if d <= -0.5 else 0.5 - d
                    self.px[y * self.w + x][3] *= (1 - cov)

    def png(self):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            for x in range(self.w):
                r, g, b, a = self.px[y * self.w + x]
                raw += bytes((to8(r), to8(g), to8(b), to8(a)))
        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
        header = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
                chunk(b"IEND", b""))


def to8(v):
    return max(0, min(255, int(round(v * 255))))


# ------------------------------------------------------------------------------------------------- shapes

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ellipse(cx, cy, rx, ry):
    k = min(rx, ry)
    return lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1) * k


def round_box(cx, cy, hw, hh, r):
    def f(x, y):
        qx = abs(x - cx) - hw + r
        qy = abs(y - cy) - hh + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return f


def segment(ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy or 1e-9
    def f(x, y):
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / ll))
        return math.hypot(x - ax - t * dx, y - ay - t * dy) - r
    return f


def polyline(points, r):
    parts = [segment(*points[i], *points[i + 1], r) for i in range(len(points) - 1)]
    return union(*parts)


def polygon(points):
    n = len(points)
    def f(x, y):
        best = float("inf")
        inside = False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            dx, dy = bx - ax, by - ay
            ll = dx * dx + dy * dy or 1e-9
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / ll))
            best = min(best, math.hypot(x - ax - t * dx, y - ay - t * dy))
            if (ay > y) != (by > y) and x < ax + (y - ay) * dx / (by - ay):
                inside = not inside
        return -best if inside else best
    return f


def star(cx, cy, outer, inner, points=5, turn=-math.pi / 2):
    pts = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = turn + i * math.pi / points
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(pts)


def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def cut(f, g):
    """f without g."""
    return lambda x, y: max(f(x, y), -g(x, y))


def grow(f, d):
    return lambda x, y: f(x, y) - d


def ring(f, thickness):
    return lambda x, y: abs(f(x, y)) - thickness / 2


def vgradient(top, bottom, y0, y1):
    def c(x, y):
        t = max(0.0, min(1.0, (y - y0) / ((y1 - y0) or 1)))
        return tuple(top[i] + (bottom[i] - top[i]) * t for i in range(len(top)))
    return c


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


OUTLINE = (30, 40, 60)


# --------------------------------------------------------------------------------------------- the pictures

def guide():
    """Nodi, the little robot who guides the learner: waving, with a screen face."""
    c = Canvas(380, 480)
    light, shade = (240, 246, 252), (196, 212, 228)
    body_grad = vgradient(light, shade, 250, 430)
    head_grad = vgradient(light, shade, 60, 240)
    accent = (110, 230, 255)
    c.fill(ellipse(190, 456, 125, 16), (0, 0, 0, 70), (60, 436, 320, 476))
    # antenna
    c.fill(segment(190, 72, 190, 30, 9), OUTLINE, (170, 10, 210, 90))
    c.fill(segment(190, 72, 190, 30, 4), (160, 176, 196), (170, 10, 210, 90))
    c.fill(circle(190, 26, 21), OUTLINE, (160, 0, 220, 60))
    c.fill(circle(190, 26, 16), (255, 204, 64), (160, 0, 220, 60))
    c.fill(circle(184, 20, 6), (255, 244, 200), (170, 5, 200, 40))
    # ears
    for ex in (56, 324):
        c.fill(round_box(ex, 152, 22, 34, 12), OUTLINE, (ex - 30, 110, ex + 30, 196))
        c.fill(round_box(ex, 152, 16, 28, 9), (110, 200, 232), (ex - 30, 110, ex + 30, 196))
    # head and face screen
    head = round_box(190, 152, 128, 86, 46)
    c.fill(grow(head, 6), OUTLINE, (50, 58, 330, 246))
    c.fill(head, head_grad, (50, 58, 330, 246))
    c.fill(round_box(190, 156, 100, 60, 32), (26, 38, 58), (86, 92, 294, 220))
    for ex in (148, 232):
        c.fill(ellipse(ex, 146, 19, 25), accent, (ex - 24, 116, ex + 24, 176))
        c.fill(circle(ex + 7, 135, 6), (255, 255, 255), (ex, 126, ex + 16, 144))
    smile = lambda x, y: max(abs(math.hypot(x - 190, y - 158) - 36) - 5, 170 - y)
    c.fill(smile, accent, (140, 160, 240, 205))
    for cx in (118, 262):
        c.fill(ellipse(cx, 190, 13, 7), (255, 140, 170, 170), (100, 180, 280, 200))
    # neck and body
    c.fill(round_box(190, 252, 34, 16, 8), OUTLINE, (150, 232, 230, 272))
    c.fill(round_box(190, 252, 28, 12, 6), (160, 176, 196), (150, 232, 230, 272))
    torso = round_box(190, 338, 104, 84, 40)
    # arms behind the body: one waving, one resting
    left_arm = polyline([(104, 306), (62, 262), (44, 214)], 15)
    right_arm = polyline([(276, 306), (318, 350), (330, 392)], 15)
    for arm, hand in ((left_arm, (40, 200)), (right_arm, (334, 404))):
        c.fill(grow(arm, 6), OUTLINE)
        c.fill(arm, (176, 194, 214))
        c.fill(circle(hand[0], hand[1], 27), OUTLINE)
        c.fill(circle(hand[0], hand[1], 21), light)
    c.fill(grow(torso, 6), OUTLINE, (80, 248, 300, 428))
    c.fill(torso, body_grad, (80, 248, 300, 428))
    # chest: a heart on a green panel, the colour of the forward button
    c.fill(round_box(190, 330, 62, 42, 18), (52, 150, 104), (124, 284, 256, 376))
    heart = union(circle(178, 322, 13), circle(202, 322, 13), polygon([(166, 328), (214, 328), (190, 354)]))
    c.fill(heart, (255, 112, 136), (160, 305, 220, 360))
    for i, col in enumerate(((255, 204, 64), (110, 230, 255), (255, 140, 170))):
        c.fill(circle(150 + i * 40, 396, 7), col, (130, 386, 250, 406))
    # wheels
    for wx in (140, 240):
        c.fill(round_box(wx, 440, 36, 20, 16), OUTLINE, (100, 416, 280, 464))
        c.fill(round_box(wx, 440, 30, 14, 12), (90, 108, 140), (100, 416, 280, 464))
    return c


def plate(w, h, radius):
    c = Canvas(w, h)
    box = round_box(w / 2, h / 2, w / 2 - 2, h / 2 - 2, radius)
    c.fill(box, (150, 150, 150))
    c.fill(round_box(w / 2, h / 2, w / 2 - 5, h / 2 - 5, radius - 3), vgradient((255, 255, 255), (212, 212, 212), 0, h))
    return c


def chevron(w, h, pointing):
    c = Canvas(w, h)
    s = h * 0.22
    cx, cy = w / 2, h / 2
    d = 1 if pointing == "right" else -1
    pts = [(cx - d * s * 0.6, cy - s), (cx + d * s * 0.5, cy), (cx - d * s * 0.6, cy + s)]
    shadow = polyline([(x + 2, y + 3) for x, y in pts], h * 0.065)
    c.fill(shadow, (0, 0, 0, 90))
    c.fill(polyline(pts, h * 0.065), (255, 255, 255))
    return c


def round_plate(size):
    c = Canvas(size, size)
    r = size / 2
    c.fill(circle(r, r, r - 2), (150, 150, 150))
    c.fill(circle(r, r, r - 5), vgradient((255, 255, 255), (212, 212, 212), 0, size))
    return c


def panel():
    c = Canvas(480, 480)
    c.fill(round_box(240, 240, 238, 238, 44), (150, 150, 150))
    c.fill(round_box(240, 240, 233, 233, 40), (255, 255, 255))
    return c


def topic_node():
    """An unlocked topic: an outlined card; the name label sits inside it."""
    c = Canvas(320, 110)
    box = round_box(160, 55, 156, 51, 26)
    c.fill(box, (255, 255, 255, 40))
    c.fill(ring(box, 6), (255, 255, 255))
    return c


def topic_marker():
    """A disc with a check mark cut out; the tree tints it green once the topic is learned."""
    c = Canvas(72, 72)
    c.fill(circle(36, 36, 33), (255, 255, 255))
    c.erase(polyline([(20, 37), (31, 48), (52, 25)], 5))
    return c


MASTERY_TIERS = [(196, 122, 64), (178, 192, 208), (246, 192, 44), (48, 194, 124), (156, 104, 244)]
POWER_TIERS = [(72, 132, 224), (40, 190, 212), (150, 92, 232), (242, 140, 40), (232, 62, 74)]


def shield_points(cx, top, w, h):
    pts = [(cx - w / 2, top), (cx + w / 2, top), (cx + w / 2, top + h * 0.45)]
    # the lower edge: a curve down to the point
    for i in range(1, 12):
        t = i / 12
        x = cx + w / 2 * (1 - t)
        y = top + h * 0.45 + (h * 0.55) * math.sin(t * math.pi / 2)
        pts.append((x, y))
    pts.append((cx, top + h))
    for i in range(11, 0, -1):
        t = i / 12
        x = cx - w / 2 * (1 - t)
        y = top + h * 0.45 + (h * 0.55) * math.sin(t * math.pi / 2)
        pts.append((x, y))
    pts.append((cx - w / 2, top + h * 0.45))
    return pts


def badge_mastery(k):
    """Rank k of 15: a shield in the tier's metal with one to three stars; higher tiers add laurels and a crown."""
    tier, step = divmod(k, 3)
    metal = MASTERY_TIERS[tier]
    c = Canvas(192, 192)
    cx = 96
    if tier >= 2:  # laurels round the shield
        leaf = (lambda t: mix((60, 150, 80), (150, 222, 120), t)) if tier < 4 else \
               (lambda t: mix((214, 160, 30), (255, 232, 130), t))
        for i, a in enumerate((112, 138, 164, 190, 216)):
            for side in (-1, 1):
                ang = math.radians(a if side < 0 else 180 - a)
                lx, ly = cx + 80 * math.cos(ang), 108 + 72 * math.sin(ang)
                c.fill(grow(ellipse(lx, ly, 9, 15), 2), OUTLINE)
                c.fill(ellipse(lx, ly, 9, 15), leaf(i / 4))
    shape = grow(polygon(shield_points(cx, 40, 118, 132)), 4)
    c.fill(grow(shape, 5), OUTLINE)
    c.fill(shape, vgradient(mix(metal, (255, 255, 255), 0.35), mix(metal, (0, 0, 0), 0.2), 36, 176))
    if tier >= 1:
        c.fill(ring(grow(polygon(shield_points(cx, 54, 92, 106)), 2), 4), mix(metal, (255, 255, 255), 0.6))
    stars = step + 1
    spots = {1: [(cx, 102)], 2: [(cx - 22, 102), (cx + 22, 102)], 3: [(cx - 26, 92), (cx + 26, 92), (cx, 128)]}[stars]
    size = 20 if stars < 3 else 17
    for sx, sy in spots:
        c.fill(grow(star(sx, sy, size, size * 0.45), 3), OUTLINE)
        c.fill(star(sx, sy, size, size * 0.45), (255, 250, 230))
    if tier >= 3:  # a ribbon under the shield
        c.fill(grow(round_box(cx, 172, 52, 10, 6), 3), OUTLINE)
        c.fill(round_box(cx, 172, 52, 10, 6), (220, 60, 80))
    if tier == 4:  # the crown of the top ranks
        crown = polygon([(62, 38), (70, 6), (83, 24), (96, 0), (109, 24), (122, 6), (130, 38)])
        c.fill(grow(crown, 4), OUTLINE)
        c.fill(crown, (255, 210, 60))
        c.fill(circle(96, 28, 5), (232, 62, 74))
    return c


def bolt(cx, cy, s):
    return polygon([(cx + 0.15 * s, cy - s), (cx - 0.45 * s, cy + 0.1 * s), (cx - 0.05 * s, cy + 0.1 * s),
                    (cx - 0.2 * s, cy + s), (cx + 0.45 * s, cy - 0.15 * s), (cx + 0.05 * s, cy - 0.15 * s)])


def badge_power(k):
    """Rank k of 15: a medallion with a lightning bolt; rays behind it multiply with the tier, pips count the step."""
    tier, step = divmod(k, 3)
    col = POWER_TIERS[tier]
    c = Canvas(192, 192)
    cx = cy = 96
    rays = 6 + tier * 3
    reach = 80 + step * 4
    ray_shapes = []
    for i in range(rays):
        a = i * 2 * math.pi / rays - math.pi / 2
        w = 0.16
        ray_shapes.append(polygon([(cx + 50 * math.cos(a - w), cy + 50 * math.sin(a - w)),
                                   (cx + reach * math.cos(a), cy + reach * math.sin(a)),
                                   (cx + 50 * math.cos(a + w), cy + 50 * math.sin(a + w))]))
    rayf = union(*ray_shapes)
    c.fill(grow(rayf, 3), OUTLINE)
    c.fill(rayf, mix(col, (255, 255, 255), 0.45))
    c.fill(circle(cx, cy, 60), OUTLINE)
    c.fill(circle(cx, cy, 55), vgradient(mix(col, (255, 255, 255), 0.3), mix(col, (0, 0, 0), 0.25), 40, 150))
    c.fill(ring(circle(cx, cy, 46), 3), mix(col, (255, 255, 255), 0.6))
    c.fill(grow(bolt(cx, cy - 6, 34), 4), OUTLINE)
    c.fill(bolt(cx, cy - 6, 34), (255, 236, 120))
    for i in range(step + 1):
        px = cx + (i - step / 2) * 16
        c.fill(circle(px, cy + 38, 6), OUTLINE)
        c.fill(circle(px, cy + 38, 4), (255, 255, 255))
    return c


GLYPH = (34, 40, 56)


def milestone(k):
    """Milestone k: a white disc (the board tints it) with a dark picture of what the milestone stands for."""
    c = Canvas(160, 160)
    c.fill(circle(80, 80, 76), (200, 200, 200))
    c.fill(circle(80, 80, 71), (255, 255, 255))
    g = GLYPH
    if k == 0:  # first steps
        c.fill(ellipse(62, 92, 14, 22), g)
        c.fill(ellipse(98, 62, 14, 22), g)
        for i in range(4):
            c.fill(circle(50 + i * 8, 62 - (i % 2) * 2, 4.5), g)
            c.fill(circle(86 + i * 8, 32 - (i % 2) * 2, 4.5), g)
    elif k == 1:  # timing: an hourglass
        c.fill(polygon([(52, 40), (108, 40), (84, 80), (108, 120), (52, 120), (76, 80)]), g)
        c.fill(polygon([(62, 48), (98, 48), (80, 72)]), (255, 255, 255))
        c.fill(segment(48, 38, 112, 38, 5), g)
        c.fill(segment(48, 122, 112, 122, 5), g)
    elif k == 2:  # scene objects: a cube
        c.fill(polygon([(80, 36), (120, 58), (80, 80), (40, 58)]), (90, 100, 120))
        c.fill(polygon([(40, 58), (80, 80), (80, 126), (40, 104)]), g)
        c.fill(polygon([(120, 58), (80, 80), (80, 126), (120, 104)]), (60, 68, 86))
    elif k == 3:  # interface: a window with a button
        c.fill(ring(round_box(80, 80, 44, 34, 8), 7), g)
        c.fill(segment(40, 60, 120, 60, 3.5), g)
        c.fill(round_box(80, 90, 22, 10, 5), g)
    elif k == 4:  # components: a gear
        teeth = union(*[round_box(80 + 40 * math.cos(i * math.pi / 4), 80 + 40 * math.sin(i * math.pi / 4), 9, 9, 3)
                        for i in range(8)])
        c.fill(cut(union(circle(80, 80, 36), teeth), circle(80, 80, 14)), g)
    elif k == 5:  # hooks of the life cycle: two arrows chasing round
        arc = lambda x, y: max(abs(math.hypot(x - 80, y - 80) - 36) - 6, -abs(y - 80) + 6)
        c.fill(arc, g)
        c.fill(polygon([(104, 74), (130, 74), (117, 92)]), g)
        c.fill(polygon([(30, 86), (56, 86), (43, 68)]), g)
    elif k == 6:  # the essential classes: a star
        c.fill(star(80, 84, 46, 20), g)
    else:  # movement: a flag at the finish
        c.fill(segment(54, 36, 54, 126, 5), g)
        c.fill(polygon([(58, 38), (116, 50), (58, 74)]), g)
    return c


# ------------------------------------------------------------------------------------- shell and menu parts

def plate_with_ring(w, h, radius, ring_alpha, ring_width=4):
    """A tinted plate (base) and an untinted light outline (top): a card that reads as outlined on any tint."""
    base = plate(w, h, radius)
    top = Canvas(w, h)
    top.fill(ring(round_box(w / 2, h / 2, w / 2 - 6, h / 2 - 6, radius - 4), ring_width), (255, 255, 255, ring_alpha))
    return base, top


def square_plate(size=120):
    return plate(size, size, size * 0.24)


def icon(draw, size=120):
    """The white picture of an icon button, with a soft shadow, drawn over its tinted plate."""
    c = Canvas(size, size)
    shapes = draw(size / 120.0)
    shape = union(*shapes)
    c.fill(lambda x, y: shape(x - 2, y - 3), (0, 0, 0, 80))
    c.fill(shape, (255, 255, 255))
    return c


def icon_menu(k):
    return [segment(34 * k, (38 + i * 22) * k, 86 * k, (38 + i * 22) * k, 6 * k) for i in range(3)]


def icon_close(k):
    return [segment(38 * k, 38 * k, 82 * k, 82 * k, 7 * k), segment(82 * k, 38 * k, 38 * k, 82 * k, 7 * k)]


def icon_back(k):
    return [segment(36 * k, 60 * k, 86 * k, 60 * k, 6 * k), polyline([(58 * k, 38 * k), (36 * k, 60 * k), (58 * k, 82 * k)], 6 * k)]


def icon_ad(k):
    screen = ring(round_box(60 * k, 60 * k, 32 * k, 24 * k, 8 * k), 6 * k)
    return [screen, polygon([(52 * k, 46 * k), (74 * k, 60 * k), (52 * k, 74 * k)])]


def icon_edit(k):
    body = polygon([(40 * k, 72 * k), (72 * k, 40 * k), (84 * k, 52 * k), (52 * k, 84 * k)])
    tip = polygon([(36 * k, 76 * k), (48 * k, 88 * k), (32 * k, 92 * k)])
    return [body, tip, segment(76 * k, 36 * k, 88 * k, 48 * k, 5 * k)]


def icon_mail(k):
    frame = ring(round_box(60 * k, 62 * k, 32 * k, 22 * k, 5 * k), 6 * k)
    return [frame, polyline([(31 * k, 44 * k), (60 * k, 66 * k), (89 * k, 44 * k)], 3.5 * k)]


def icon_group(k):
    return [circle(46 * k, 44 * k, 12 * k), circle(76 * k, 44 * k, 12 * k),
            lambda x, y: max(ellipse(46 * k, 84 * k, 20 * k, 22 * k)(x, y), y - 84 * k),
            lambda x, y: max(ellipse(76 * k, 84 * k, 20 * k, 22 * k)(x, y), y - 84 * k)]


def icon_speaker(k):
    body = polygon([(30 * k, 50 * k), (44 * k, 50 * k), (60 * k, 36 * k), (60 * k, 84 * k), (44 * k, 70 * k),
                    (30 * k, 70 * k)])
    waves = [(lambda x, y, r=r: max(ring(circle(62 * k, 60 * k, r * k), 5 * k)(x, y), 66 * k - x)) for r in (14, 26)]
    return [body] + waves


def icon_photo(k):
    body = ring(round_box(60 * k, 64 * k, 32 * k, 22 * k, 6 * k), 6 * k)
    return [body, ring(circle(60 * k, 64 * k, 11 * k), 5 * k), round_box(60 * k, 38 * k, 12 * k, 6 * k, 3 * k)]


def backdrop():
    """A full-screen backdrop, stretched from a small picture: a soft light from the top and faint rounds."""
    c = Canvas(480, 270)
    c.fill(lambda x, y: -1, vgradient((255, 255, 255), (200, 206, 214), 0, 270))
    for cx, cy, r, a in ((70, 60, 60, 18), (410, 40, 80, 14), (260, 230, 70, 12), (440, 220, 40, 16), (150, 180, 30, 14)):
        c.fill(circle(cx, cy, r), (255, 255, 255, a))
    return c


def flag_turkish(c, x, y, w, h):
    c.fill(round_box(x + w / 2, y + h / 2, w / 2, h / 2, 4), (227, 10, 23))
    crescent = cut(circle(x + w * 0.38, y + h / 2, h * 0.25), circle(x + w * 0.42, y + h / 2, h * 0.2))
    c.fill(crescent, (255, 255, 255))
    c.fill(star(x + w * 0.58, y + h / 2, h * 0.125, h * 0.05, turn=0), (255, 255, 255))


def flag_english(c, x, y, w, h):
    c.fill(round_box(x + w / 2, y + h / 2, w / 2, h / 2, 4), (1, 33, 105))
    box = round_box(x + w / 2, y + h / 2, w / 2, h / 2, 4)
    diag = union(segment(x, y, x + w, y + h, h * 0.12), segment(x + w, y, x, y + h, h * 0.12))
    c.fill(lambda px, py: max(diag(px, py), box(px, py)), (255, 255, 255))
    thin = union(segment(x, y, x + w, y + h, h * 0.04), segment(x + w, y, x, y + h, h * 0.04))
    c.fill(lambda px, py: max(thin(px, py), box(px, py)), (200, 16, 46))
    c.fill(union(round_box(x + w / 2, y + h / 2, w * 0.1, h / 2, 0), round_box(x + w / 2, y + h / 2, w / 2, h * 0.17, 0)),
           (255, 255, 255))
    c.fill(union(round_box(x + w / 2, y + h / 2, w * 0.06, h / 2, 0), round_box(x + w / 2, y + h / 2, w / 2, h * 0.1, 0)),
           (200, 16, 46))


def flag_button(draw_flag):
    """A language button: the plate, and the language's flag small at the top, above the language's name."""
    top = Canvas(400, 200)
    top.fill(round_box(200, 40, 40, 26, 6), (0, 0, 0, 90))
    draw_flag(top, 164, 16, 72, 48)
    return plate(400, 200, 36), top


def tree_learned():
    c = Canvas(56, 56)
    c.fill(circle(28, 28, 26), (255, 255, 255))
    c.erase(polyline([(15, 29), (24, 38), (41, 19)], 4.5))
    return c


# ------------------------------------------------------------------------------------------ demo pictures

def shaded_box(w, h, radius):
    c = Canvas(w, h)
    c.fill(round_box(w / 2, h / 2, w / 2 - 1, h / 2 - 1, radius), (120, 120, 120))
    c.fill(round_box(w / 2, h / 2, w / 2 - 5, h / 2 - 5, radius - 3), vgradient((255, 255, 255), (200, 200, 200), 0, h))
    c.fill(round_box(w / 2, h * 0.3, w / 2 - 12, h * 0.12, h * 0.1), (255, 255, 255, 120))
    return c


def crate():
    c = Canvas(140, 140)
    c.fill(round_box(70, 70, 69, 69, 8), (90, 90, 90))
    c.fill(round_box(70, 70, 60, 60, 4), (235, 235, 235))
    for y in (48, 92):
        c.fill(segment(12, y, 128, y, 2), (150, 150, 150))
    c.fill(segment(18, 122, 122, 18, 9), (110, 110, 110))
    c.fill(segment(18, 122, 122, 18, 6), (215, 215, 215))
    for x, y in ((18, 18), (122, 18), (18, 122), (122, 122)):
        c.fill(circle(x, y, 5), (80, 80, 80))
    return c


def cube():
    c = Canvas(200, 200)
    top = polygon([(100, 22), (172, 60), (100, 98), (28, 60)])
    left = polygon([(28, 60), (100, 98), (100, 180), (28, 142)])
    right = polygon([(172, 60), (100, 98), (100, 180), (172, 142)])
    c.fill(grow(union(top, left, right), 4), OUTLINE)
    c.fill(top, (255, 196, 84))
    c.fill(left, (232, 120, 60))
    c.fill(right, (190, 80, 56))
    return c


def drop_ball():
    c = Canvas(80, 80)
    c.fill(circle(40, 40, 39), (120, 120, 120))
    c.fill(circle(40, 40, 35), vgradient((255, 255, 255), (190, 190, 190), 5, 75))
    c.fill(ellipse(30, 26, 12, 8), (255, 255, 255, 200))
    return c


def drop_star():
    c = Canvas(80, 80)
    c.fill(grow(star(40, 43, 38, 16), 1), (120, 120, 120))
    c.fill(star(40, 43, 33, 14), vgradient((255, 255, 255), (205, 205, 205), 8, 75))
    return c


SKIN = (255, 214, 178)
SHIRT = (80, 170, 230)


def character():
    """The figure of the hair lesson: a child without hair; the four hair pieces sit over its head."""
    c = Canvas(240, 330)
    c.fill(ellipse(120, 318, 80, 10), (0, 0, 0, 70))
    for lx in (96, 144):
        c.fill(grow(segment(lx, 240, lx, 300, 14), 4), OUTLINE)
        c.fill(segment(lx, 240, lx, 300, 14), (60, 72, 110))
        c.fill(grow(ellipse(lx + 4, 308, 22, 11), 4), OUTLINE)
        c.fill(ellipse(lx + 4, 308, 22, 11), (240, 240, 250))
    torso = round_box(120, 216, 62, 58, 28)
    for ax, hx in ((62, 40), (178, 200)):
        arm = segment(ax, 180, hx, 246, 12)
        c.fill(grow(arm, 4), OUTLINE)
        c.fill(arm, SHIRT)
        c.fill(grow(circle(hx, 252, 14), 4), OUTLINE)
        c.fill(circle(hx, 252, 14), SKIN)
    c.fill(grow(torso, 4), OUTLINE)
    c.fill(torso, SHIRT)
    c.fill(star(120, 212, 18, 8), (255, 230, 100))
    c.fill(grow(circle(120, 96, 70), 4), OUTLINE)
    c.fill(circle(120, 96, 70), SKIN)
    for ex in (96, 144):
        c.fill(ellipse(ex, 104, 8, 11), OUTLINE)
        c.fill(circle(ex + 3, 100, 3), (255, 255, 255))
    c.fill(lambda x, y: max(abs(math.hypot(x - 120, y - 116) - 22) - 3.5, 124 - y), OUTLINE)
    for cx in (80, 160):
        c.fill(ellipse(cx, 128, 10, 6), (255, 140, 150, 150))
    return c


def hair(k):
    """Hair piece k over the character's head; in its own coordinates the head is a disc at (100, 112) of radius 70."""
    colours = [(110, 70, 40), (40, 36, 44), (236, 196, 90), (206, 84, 40)]
    col = colours[k]
    c = Canvas(200, 110)
    head = circle(100, 112, 70)
    if k == 0:  # short and spiky
        cap = lambda x, y: max(circle(100, 112, 76)(x, y), y - 70)
        spikes = union(*[polygon([(52 + i * 24, 50), (64 + i * 24, 10 + (i % 2) * 8), (76 + i * 24, 50)]) for i in range(4)])
        shape = union(cap, spikes)
    elif k == 1:  # a rounded bob with a fringe
        cap = lambda x, y: max(circle(100, 104, 82)(x, y), y - 108)
        face = lambda x, y: max(ellipse(100, 118, 56, 50)(x, y), 62 - y)
        shape = cut(cap, face)
    elif k == 2:  # curls
        shape = union(*[circle(100 + 74 * math.cos(a), 104 - 70 * abs(math.sin(a)), 20)
                        for a in [math.radians(d) for d in range(180, 361, 20)]], lambda x, y: max(head(x, y) - 6, y - 66))
    else:  # swept to one side
        cap = lambda x, y: max(circle(100, 112, 78)(x, y), y - 72)
        sweep = polygon([(30, 70), (60, 30), (140, 22), (176, 50), (120, 66), (60, 96)])
        shape = union(cap, sweep)
    c.fill(grow(shape, 4), OUTLINE)
    c.fill(shape, vgradient(mix(col, (255, 255, 255), 0.25), col, 0, 110))
    return c


PIP = (122, 206, 120)


def pip(c, cx, base, squash=1.0, lift=0.0, step=0):
    """The creature of the animation lesson: a round body on two feet. `step` swings the feet for walking."""
    body_h = 78 * squash  # half the body's height
    body_w = 84 / math.sqrt(squash)
    cy = base - 30 - lift - body_h  # the body's centre, just above the feet
    for i, side in enumerate((-1, 1)):
        swing = (step if i == 0 else -step) * 16
        fx = cx + side * 34 + swing
        fy = base - 18 - lift - (abs(swing) * 0.4 if lift == 0 else 0)
        c.fill(grow(ellipse(fx, fy, 26, 14), 4), OUTLINE)
        c.fill(ellipse(fx, fy, 26, 14), (236, 140, 70))
    body = ellipse(cx, cy, body_w, body_h)
    c.fill(grow(body, 5), OUTLINE)
    c.fill(body, vgradient(mix(PIP, (255, 255, 255), 0.3), mix(PIP, (0, 0, 0), 0.15), cy - body_h, cy + body_h))
    c.fill(ellipse(cx, cy + body_h * 0.35, body_w * 0.6, body_h * 0.45), (220, 244, 200))
    ey = cy - body_h * 0.3
    for ex in (cx - 28, cx + 28):
        c.fill(circle(ex, ey, 15), (255, 255, 255))
        c.fill(circle(ex + 4, ey + 2, 7), OUTLINE)
    c.fill(lambda x, y: max(abs(math.hypot(x - cx, y - ey - 10) - 14) - 3, ey + 14 - y), OUTLINE)


def pip_frame(kind, k):
    c = Canvas(260, 340)
    c.fill(ellipse(130, 326, 90 - (30 if kind == "jump" and k in (1, 2) else 0), 10), (0, 0, 0, 60))
    if kind == "still":
        pip(c, 130, 330)
        if k == 1:  # waving
            c.fill(grow(segment(196, 230, 232, 170, 10), 4), OUTLINE)
            c.fill(segment(196, 230, 232, 170, 10), PIP)
    elif kind == "walk":
        pip(c, 130, 330 - (6 if k % 2 else 0), step=(1, 0, -1, 0)[k])
    else:  # jump: crouch, rise, top, land
        squash, lift = ((0.8, 0), (1.15, 70), (1.0, 130), (0.9, 10))[k]
        pip(c, 130, 330, squash=squash, lift=lift)
    return c


# --------------------------------------------------------------------------------------------- the app icon

ICON_SIZES = (32, 48, 64, 128, 256, 512)


def app_icon(size):
    """The desktop icon: Nodi's head on a rounded tile, laid out on a 256 grid and scaled to `size`."""
    k = size / 256.0
    c = Canvas(size, size)

    def at(f):
        return lambda x, y: f(x / k, y / k) * k

    light, shade = (240, 246, 252), (196, 212, 228)
    c.fill(at(round_box(128, 128, 120, 120, 52)), vgradient((64, 150, 230), (36, 88, 176), 8 * k, 248 * k))
    c.fill(at(segment(128, 92, 128, 50, 9)), OUTLINE)
    c.fill(at(segment(128, 92, 128, 50, 4)), (160, 176, 196))
    c.fill(at(circle(128, 46, 18)), OUTLINE)
    c.fill(at(circle(128, 46, 13)), (255, 204, 64))
    for ex in (40, 216):
        c.fill(at(round_box(ex, 150, 18, 28, 10)), OUTLINE)
        c.fill(at(round_box(ex, 150, 12, 22, 7)), (110, 200, 232))
    head = round_box(128, 150, 92, 66, 36)
    c.fill(at(grow(head, 6)), OUTLINE)
    c.fill(at(head), vgradient(light, shade, 84 * k, 216 * k))
    c.fill(at(round_box(128, 153, 72, 46, 24)), (26, 38, 58))
    accent = (110, 230, 255)
    for ex in (100, 156):
        c.fill(at(ellipse(ex, 144, 14, 18)), accent)
    smile = lambda x, y: max(abs(math.hypot(x - 128, y - 154) - 26) - 4, 166 - y)
    c.fill(at(smile), accent)
    return c


def build_icons(out):
    """Writes mentorel-SIZE.png for every icon size into `out`."""
    os.makedirs(out, exist_ok=True)
    for size in ICON_SIZES:
        with open(os.path.join(out, "mentorel-%d.png" % size), "wb") as f:
            f.write(app_icon(size).png())
        print("wrote mentorel-%d.png" % size)


def build(out):
    os.makedirs(out, exist_ok=True)
    pictures = {
        "guide": guide,
        "button": lambda: plate(400, 120, 34),
        "button-back": lambda: plate(240, 104, 30),
        "button-back+top": lambda: chevron(240, 104, "left"),
        "button-forward": lambda: plate(240, 104, 30),
        "button-forward+top": lambda: chevron(240, 104, "right"),
        "button-round": lambda: round_plate(128),
        "panel": panel,
        "topic-node": topic_node,
        "topic-marker": topic_marker,
        "detail-card": lambda: plate(660, 460, 30),
        "input-field": lambda: plate(592, 96, 24),
        "editor-field": lambda: plate(1160, 596, 24),
        "slider-fill": lambda: plate(220, 32, 16),
        "tree-learned": tree_learned,
        "cube": cube,
        "crate": crate,
        "body-box": lambda: shaded_box(80, 80, 14),
        "drop-box": lambda: shaded_box(80, 80, 12),
        "drop-bar": lambda: shaded_box(160, 40, 14),
        "drop-ball": drop_ball,
        "drop-star": drop_star,
        "character": character,
    }
    pairs = {
        "tree-root": lambda: plate_with_ring(300, 96, 24, 200, 5),
        "tree-section": lambda: plate_with_ring(300, 96, 24, 170, 4),
        "tree-topic": lambda: plate_with_ring(300, 96, 24, 120, 3),
        "quest-line-notice": lambda: plate_with_ring(1088, 168, 36, 200, 5),
        "flag-english": lambda: flag_button(flag_english),
        "flag-turkish": lambda: flag_button(flag_turkish),
    }
    for name, (w, h) in {"button-lesson": (600, 104), "button-reset": (440, 104), "button-tree": (600, 120),
                         "button-milestones": (600, 120), "button-language": (600, 120), "button-store": (600, 120),
                         "button-close": (600, 120)}.items():
        pictures[name] = (lambda w=w, h=h: plate(w, h, 30))
    for name in ("language-backdrop", "tree-backdrop", "menu-backdrop", "milestones-backdrop"):
        pictures[name] = backdrop
    for name, draw in {"icon-menu": icon_menu, "icon-close": icon_close, "icon-back": icon_back, "icon-ad": icon_ad,
                       "icon-edit": icon_edit, "icon-mail": icon_mail, "icon-group": icon_group,
                       "icon-photo": icon_photo, "icon-speaker": icon_speaker}.items():
        pictures[name] = square_plate
        pictures[name + "+top"] = (lambda draw=draw: icon(draw))
    for k in range(15):
        pictures["badge-mastery-%d" % k] = (lambda k=k: badge_mastery(k))
        pictures["badge-power-%d" % k] = (lambda k=k: badge_power(k))
    for k in range(8):
        pictures["milestone-%d" % k] = (lambda k=k: milestone(k))
    for k in range(4):
        pictures["hair-%d" % k] = (lambda k=k: hair(k))
        pictures["walk-%d" % k] = (lambda k=k: pip_frame("walk", k))
        pictures["jump-%d" % k] = (lambda k=k: pip_frame("jump", k))
    for k in range(2):
        pictures["still-%d" % k] = (lambda k=k: pip_frame("still", k))
    only = set(sys.argv[2:])

    def write(name, canvas):
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(canvas.png())
        print("wrote", name + ".png")

    for name, draw in pictures.items():
        if not only or name in only:
            write(name, draw())
    for name, draw in pairs.items():
        if not only or name in only:
            base, top = draw()
            write(name, base)
            write(name + "+top", top)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    if len(sys.argv) > 1 and sys.argv[1] == "--icons":
        build_icons(sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "..", "packaging", "icons"))
        sys.exit(0)
    build(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "content", "art"))
