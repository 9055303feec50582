#!/usr/bin/env python3
"""Draws Mentorel's artwork into content/art/ as PNG files, with nothing but the Python standard library.

Every picture is built from shapes given as signed distance functions (negative inside), so the edges come
out smooth without supersampling. Sprites meant to be tinted by an image colour (plates, markers, milestone
icons) are drawn in white and greys; a sprite NAME+top.png is the layer the renderer draws over NAME.png
without the tint, for icons that keep their colours on any plate.

Usage: scripts/make_art.py [OUTPUT_DIR]   (default: content/art next to this script's folder)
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


def icon_layer(size, shape):
    c = Canvas(size, size)
    c.fill(lambda x, y: shape(x - 2, y - 3), (0, 0, 0, 80))
    c.fill(shape, (255, 255, 255))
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
        "button-menu": lambda: round_plate(128),
        "button-menu+top": lambda: icon_layer(128, union(*[segment(40, 44 + i * 20, 88, 44 + i * 20, 6) for i in range(3)])),
        "button-close": lambda: round_plate(128),
        "button-close+top": lambda: icon_layer(128, union(segment(44, 44, 84, 84, 7), segment(84, 44, 44, 84, 7))),
        "panel": panel,
        "topic-node": topic_node,
        "topic-marker": topic_marker,
    }
    for k in range(15):
        pictures["badge-mastery-%d" % k] = (lambda k=k: badge_mastery(k))
        pictures["badge-power-%d" % k] = (lambda k=k: badge_power(k))
    for k in range(8):
        pictures["milestone-%d" % k] = (lambda k=k: milestone(k))
    only = set(sys.argv[2:])
    for name, draw in pictures.items():
        if only and name not in only:
            continue
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(draw().png())
        print("wrote", name + ".png")


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    build(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "content", "art"))
