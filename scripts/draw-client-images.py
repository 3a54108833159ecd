#!/usr/bin/env python3
"""Draws the desktop client's images and writes them as image objects of its
dictionary (projects/MVProd/Dico/IMG/<identifier>.hv), updating the system
index. Each picture is a 32-bit BMP file, compressed with zlib and written
as upper-case hexadecimal text, 40 bytes a line, as TextToImg reads it.

The artwork is drawn here from simple shapes; run the script again after
changing a drawing, then regenerate the client's units.
Usage: scripts/draw-client-images.py [project folder]
"""
import math
import os
import struct
import sys
import zlib

from dicofiles import index_entry, object_text, update_index

# Colours (red, green, blue).
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
GREY = (128, 128, 128)
SILVER = (192, 192, 192)
DARK = (64, 64, 64)
RED = (220, 30, 30)
DARKRED = (140, 0, 0)
GREEN = (30, 170, 50)
DARKGREEN = (0, 100, 20)
BLUE = (30, 70, 200)
NAVY = (0, 0, 128)
ORANGE = (255, 128, 0)
MAGENTA = (255, 0, 255)
TEAL = (0, 128, 128)  # the ground of a transparent picture that names none
OLIVE = (128, 128, 0)
YELLOW = (250, 210, 30)
BROWN = (150, 90, 40)
LIGHTBROWN = (205, 150, 90)
SKIN = (240, 190, 150)


class Picture:
    def __init__(self, w, h, ground):
        self.w, self.h = w, h
        self.px = [[ground] * w for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def get(self, x, y):
        return self.px[y][x]

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.put(x, y0, c)
            self.put(x, y1, c)
        for y in range(y0, y1 + 1):
            self.put(x0, y, c)
            self.put(x1, y, c)

    def shape(self, inside, c, box=None):
        x0, y0, x1, y1 = box or (0, 0, self.w - 1, self.h - 1)
        for y in range(max(0, y0), min(self.h - 1, y1) + 1):
            for x in range(max(0, x0), min(self.w - 1, x1) + 1):
                if inside(x + 0.5, y + 0.5):
                    self.px[y][x] = c

    def disc(self, cx, cy, r, c):
        self.shape(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, c)

    def ring(self, cx, cy, r, t, c, part=lambda x, y: True):
        self.shape(lambda x, y: (r - t) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r and part(x, y), c)

    def line(self, x0, y0, x1, y1, c, width=1.0):
        dx, dy = x1 - x0, y1 - y0
        n = dx * dx + dy * dy or 1

        def near(x, y):
            t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / n))
            return (x - x0 - t * dx) ** 2 + (y - y0 - t * dy) ** 2 <= (width / 2.0) ** 2

        self.shape(near, c)

    def poly(self, pts, c):
        def inside(x, y):
            hit = False
            j = len(pts) - 1
            for i in range(len(pts)):
                (xi, yi), (xj, yj) = pts[i], pts[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    hit = not hit
                j = i
            return hit

        self.shape(inside, c)

    def paste(self, other, ox, oy, skip=None):
        for y in range(other.h):
            for x in range(other.w):
                c = other.px[y][x]
                if c != skip:
                    self.put(ox + x, oy + y, c)

    def bmp(self):
        rows = b"".join(
            bytes(v for (r, g, b) in self.px[y] for v in (b, g, r, 0)) for y in range(self.h - 1, -1, -1))
        info = struct.pack("<IiiHHIIiiII", 40, self.w, self.h, 1, 32, 0, len(rows), 0, 0, 0, 0)
        return b"BM" + struct.pack("<IHHI", 54 + len(rows), 0, 0, 54) + info + rows


def picture_text(data):
    z = zlib.compress(data)
    out = []
    for i in range(0, len(z), 40):
        out.append(z[i:i + 40].hex().upper())
    text = "\r\n".join(out)
    return text + "\r\n" if len(z) % 40 == 0 else text


def grey_copy(p, ground):
    g = Picture(p.w, p.h, ground)
    for y in range(p.h):
        for x in range(p.w):
            c = p.px[y][x]
            if c != ground:
                v = (c[0] * 77 + c[1] * 150 + c[2] * 29) >> 8
                v = 96 + v // 2
                g.px[y][x] = (v, v, v)
    return g


# ---- pieces ---------------------------------------------------------------


def check_mark(p, ox, oy, c):
    p.line(ox + 2, oy + 8, ox + 6, oy + 12, c, 2.5)
    p.line(ox + 6, oy + 12, ox + 13, oy + 3, c, 2.5)


def no_entry(p, cx, cy, r):
    p.disc(cx, cy, r, RED)
    p.ring(cx, cy, r, 1, DARKRED)
    p.rect(int(cx - r * 0.6), int(cy) - 1, int(cx + r * 0.6) - 1, int(cy), WHITE)


def plus(p, cx, cy, half, t, c):
    p.rect(cx - half, cy - t, cx + half - 1, cy + t - 1, c)
    p.rect(cx - t, cy - half, cx + t - 1, cy + half - 1, c)


def gear(p, cx, cy, r, c, hole=None):
    for k in range(8):
        a = k * math.pi / 4
        p.line(cx, cy, cx + math.cos(a) * (r + 1.5), cy + math.sin(a) * (r + 1.5), c, 2.2)
    p.disc(cx, cy, r, c)
    if hole:
        p.disc(cx, cy, r * 0.4, hole)


def window(p, x0, y0, x1, y1, title, body=WHITE):
    p.rect(x0, y0, x1, y1, body)
    p.frame(x0, y0, x1, y1, DARK)
    p.rect(x0 + 1, y0 + 1, x1 - 1, y0 + 3, title)


def flag(p, c):
    p.rect(6, 3, 7, 30, BROWN)
    p.poly([(8, 4), (28, 7), (22, 12), (28, 18), (8, 18)], c)
    p.line(8, 18, 28, 18, tuple(v // 2 for v in c), 1)


def worker(p, ox, oy, shirt):
    p.disc(ox + 4, oy + 3.5, 2.5, SKIN)
    p.rect(ox + 1, oy + 1, ox + 7, oy + 1, YELLOW)  # helmet brim
    p.poly([(ox, oy + 14), (ox + 1, oy + 7), (ox + 7, oy + 7), (ox + 8, oy + 14)], shirt)


def document(p, x0, y0, x1, y1):
    p.rect(x0, y0, x1, y1, WHITE)
    p.frame(x0, y0, x1, y1, DARK)
    for y in range(y0 + 2, y1 - 1, 2):
        p.rect(x0 + 2, y, x1 - 2, y, GREY)


def bars(p, x, y, green, red):
    p.rect(x, y, x + green, y + 1, GREEN)
    p.rect(x, y + 3, x + red, y + 4, RED)


def linked_squares(p):
    for (x, y) in ((2, 2), (10, 2), (6, 10)):
        p.rect(x, y, x + 4, y + 4, WHITE)
        p.frame(x, y, x + 4, y + 4, NAVY)
    p.line(7, 4.5, 10, 4.5, NAVY, 1)
    p.line(4.5, 7, 7.5, 10, NAVY, 1)
    p.line(12.5, 7, 9.5, 10, NAVY, 1)


def framed(w, h):
    p = Picture(w, h, SILVER)
    p.frame(0, 0, w - 1, h - 1, GREY)
    p.frame(1, 1, w - 2, h - 2, WHITE)
    return p


def logo(size, c, light):
    p = Picture(size, size, WHITE)
    m = size / 2.0
    p.disc(m, m, m - 3, c)
    p.ring(m, m, m - 3, 3, light)
    # two crossing waves and a bar
    for k in range(3):
        y = m - size * 0.18 + k * size * 0.18
        pts = [(size * 0.2 + i, y + math.sin(i / (size * 0.08)) * size * 0.05) for i in range(int(size * 0.6))]
        for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
            p.line(x0, y0, x1, y1, WHITE, size * 0.05)
    return p


# ---- the pictures ---------------------------------------------------------


def img_restric(ground, dot):
    def draw():
        p = Picture(16, 16, ground)
        p.disc(8, 8, 5, dot)
        p.ring(8, 8, 5, 1, BLACK)
        p.disc(6.5, 6.5, 1.5, WHITE)
        return p
    return draw


def img_article():
    p = Picture(16, 16, TEAL)
    for (x0, y0, x1, y1) in ((1, 9, 7, 14), (8, 9, 14, 14), (4, 3, 11, 8)):
        p.rect(x0, y0, x1, y1, LIGHTBROWN)
        p.frame(x0, y0, x1, y1, BROWN)
        p.rect((x0 + x1) // 2, y0, (x0 + x1) // 2, y1, BROWN)
    return p


def img_run():
    p = Picture(16, 16, BLACK)
    p.ring(8, 8, 7, 2.5, ORANGE, lambda x, y: y < 8)
    p.ring(8, 8, 7, 2.5, GREEN, lambda x, y: y >= 8)
    p.ring(8, 8, 3.5, 2, GREEN, lambda x, y: y < 8)
    p.ring(8, 8, 3.5, 2, ORANGE, lambda x, y: y >= 8)
    return p


def img_ctrrel1():
    p = Picture(16, 16, TEAL)
    for i, c in enumerate((RED, ORANGE, GREEN)):
        p.rect(1 + i * 4, 12 - i * 4, 3 + i * 4, 14, c)
    p.line(9, 13, 14, 2, BLUE, 2)
    p.line(8.5, 14.5, 9.5, 12.5, BLACK, 1.2)
    return p


def img_double(draw_one):
    def draw():
        one = draw_one()
        p = Picture(32, 16, one.get(0, 15))
        p.paste(one, 0, 0)
        p.paste(grey_copy(one, one.get(0, 15)), 16, 0)
        return p
    return draw


def one_check(ground):
    def draw():
        p = Picture(16, 16, ground)
        check_mark(p, 0, 0, GREEN)
        return p
    return draw


def one_no_entry(ground):
    def draw():
        p = Picture(16, 16, ground)
        no_entry(p, 8, 8, 7)
        return p
    return draw


def img_interdit1():
    p = framed(23, 23)
    no_entry(p, 11.5, 11.5, 8)
    return p


def img_sign(kind, c):
    def draw():
        p = Picture(16, 16, TEAL)
        if kind == "+":
            plus(p, 8, 8, 7, 2, c)
        else:
            p.rect(1, 6, 14, 9, c)
        return p
    return draw


def img_flag(c, size=32):
    def draw():
        p = Picture(size, size, TEAL)
        flag(p, c)
        return p
    return draw


def img_ctrgam1():
    p = Picture(16, 16, TEAL)
    gear(p, 6, 6, 3.5, GREY, TEAL)
    bars(p, 4, 11, 10, 7)
    return p


def img_tst():
    p = Picture(24, 24, TEAL)
    p.disc(12, 12, 10, SILVER)
    p.ring(12, 12, 10, 1, GREY)
    p.rect(6, 10, 13, 13, GREEN)
    p.poly([(13, 6), (19, 11.5), (13, 17)], GREEN)
    return p


def img_dupliq():
    p = Picture(16, 16, TEAL)
    window(p, 1, 1, 10, 10, BLUE)
    window(p, 5, 5, 14, 14, NAVY)
    return p


def img_intervenan():
    p = Picture(16, 16, MAGENTA)
    for (x, c) in ((1, BLUE), (9, GREEN), (5, RED)):
        y = 2 if x == 5 else 4
        p.disc(x + 3, y + 2.5, 2.5, SKIN)
        p.poly([(x, y + 11), (x + 0.5, y + 6), (x + 5.5, y + 6), (x + 6, y + 11)], c)
    return p


def img_green_disc(inner):
    def draw():
        p = Picture(16, 16, TEAL)
        p.disc(8, 8, 7.5, GREEN)
        p.ring(8, 8, 7.5, 1, DARKGREEN)
        if inner == "+":
            plus(p, 8, 8, 5, 1, WHITE)
        else:
            p.line(4, 12, 11, 5, YELLOW, 2.5)
            p.line(3.5, 12.5, 5, 11, BLACK, 1.5)
        return p
    return draw


def img_exclamation():
    p = Picture(16, 16, MAGENTA)
    p.rect(6, 1, 9, 10, RED)
    p.rect(6, 12, 9, 14, RED)
    return p


def img_outils():
    p = Picture(22, 22, TEAL)
    p.line(4, 18, 15, 7, GREY, 3)
    p.ring(16.5, 5.5, 4, 2, GREY, lambda x, y: not (x > 16 and y < 5.5))
    p.line(4, 4, 12, 12, SILVER, 1.5)
    p.line(12, 12, 18, 18, RED, 3.5)
    return p


def img_gamdecg():
    p = Picture(16, 16, TEAL)
    worker(p, 0, 1, BLUE)
    document(p, 8, 1, 14, 9)
    gear(p, 11, 12, 2.5, BLUE, TEAL)
    return p


def img_validcbn():
    p = Picture(16, 16, TEAL)
    window(p, 0, 1, 13, 13, BLUE)
    check_mark(p, 4, 3, GREEN)
    return p


def img_nomenc():
    p = Picture(16, 16, TEAL)
    window(p, 0, 0, 8, 7, RED)
    window(p, 6, 8, 15, 15, BLUE)
    p.line(4, 7, 4, 11, BLACK, 1)
    p.line(4, 11, 6, 11, BLACK, 1)
    return p


def img_btndown():
    p = Picture(16, 16, TEAL)
    p.rect(1, 1, 14, 14, GREEN)
    p.frame(1, 1, 14, 14, DARKGREEN)
    p.rect(7, 3, 8, 8, WHITE)
    p.poly([(3.5, 8), (12.5, 8), (8, 13)], WHITE)
    return p


def img_grey_window(inner):
    def draw():
        p = Picture(16, 16, TEAL)
        window(p, 0, 0, 15, 15, GREY, SILVER)
        if inner == "disk":
            p.rect(4, 5, 12, 13, NAVY)
            p.rect(6, 5, 10, 8, WHITE)
            p.rect(6, 11, 10, 13, SILVER)
        else:
            plus(p, 8, 9, 5, 1, GREEN)
        return p
    return draw


def img_chiffrage():
    p = Picture(16, 16, TEAL)
    p.poly([(1, 9), (15, 1), (15, 9)], GREY)
    bars(p, 2, 11, 12, 8)
    return p


def img_cadclose():
    p = Picture(16, 16, TEAL)
    p.ring(8, 7, 5, 2, GREY, lambda x, y: y < 7)
    p.rect(3, 7, 11, 7, GREY)
    p.rect(2, 7, 13, 15, YELLOW)
    p.frame(2, 7, 13, 15, BROWN)
    p.disc(8, 11, 1.5, BLACK)
    return p


def img_loupe():
    p = Picture(16, 16, TEAL)
    p.disc(6, 6, 4.5, (200, 230, 255))
    p.ring(6, 6, 5.5, 1.5, DARK)
    p.line(10, 10, 14.5, 14.5, BROWN, 2.5)
    return p


def img_cbn():
    p = Picture(16, 16, TEAL)
    p.rect(1, 13, 11, 14, BLACK)
    p.rect(3, 5, 9, 13, BLACK)
    p.rect(3, 11, 9, 11, RED)
    p.line(9, 7, 14, 2, BROWN, 1.2)
    p.put(14, 1, WHITE)
    p.put(15, 2, WHITE)
    p.put(13, 1, YELLOW)
    return p


def img_linked():
    p = Picture(16, 16, ORANGE)
    linked_squares(p)
    return p


def img_rech_srv():
    p = framed(24, 24)
    p.rect(4, 6, 13, 18, (90, 130, 210))
    for y in (5, 10, 15, 19):
        p.rect(5, y, 12, y, NAVY)
    document(p, 12, 8, 19, 19)
    return p


def img_chbas():
    p = framed(23, 23)
    document(p, 5, 3, 17, 19)
    p.poly([(12, 4), (8, 12), (11, 12), (9, 19), (15, 9), (12, 9), (14, 4)], YELLOW)
    return p


def img_contacts():
    p = framed(19, 18)
    p.rect(3, 4, 15, 13, WHITE)
    p.frame(3, 4, 15, 13, DARK)
    p.disc(6.5, 7.5, 1.8, SKIN)
    p.rect(5, 10, 8, 11, BLUE)
    p.rect(10, 7, 13, 7, GREY)
    p.rect(10, 10, 13, 10, GREY)
    return p


def img_gamme():
    p = Picture(16, 16, TEAL)
    worker(p, 0, 1, GREEN)
    document(p, 8, 3, 15, 14)
    return p


def img_pen():
    p = Picture(32, 32, WHITE)
    p.line(8, 24, 24, 8, DARK, 7)
    p.line(10, 22, 22, 10, YELLOW, 4)
    p.line(22.5, 9.5, 27, 5, BLACK, 6)
    p.poly([(3, 29), (5, 22), (10, 27)], BLUE)
    return p


def img_jpg():
    p = Picture(32, 32, TEAL)
    for (x, y) in ((1, 3), (15, 13)):
        p.rect(x, y, x + 14, y + 10, SILVER)
        p.frame(x, y, x + 14, y + 10, DARK)
        p.rect(x + 2, y + 2, x + 12, y + 8, BLUE)
        p.rect(x + 5, y + 11, x + 9, y + 12, GREY)
        p.rect(x + 3, y + 13, x + 11, y + 13, DARK)
    return p


def img_warning():
    p = Picture(20, 20, TEAL)
    p.poly([(10, 1), (19, 18), (1, 18)], BLACK)
    p.poly([(10, 3.5), (17, 17), (3, 17)], YELLOW)
    p.rect(9, 7, 10, 12, BLACK)
    p.rect(9, 14, 10, 15, BLACK)
    return p


def img_flagrouge():
    p = Picture(17, 18, TEAL)
    p.line(8.5, 9, 8.5, 17, DARK, 1.2)
    p.disc(8.5, 5.5, 5, RED)
    p.disc(7, 4, 1.5, WHITE)
    return p


def img_saisieof():
    p = Picture(16, 16, TEAL)
    p.rect(3, 7, 12, 15, GREY)
    p.frame(3, 7, 12, 15, DARK)
    p.rect(2, 6, 13, 6, DARK)
    p.line(5, 1, 5, 5, GREEN, 2)
    p.poly([(2.5, 3), (7.5, 3), (5, 0)], GREEN)
    p.line(10, 0, 10, 4, GREEN, 2)
    p.poly([(7.5, 3), (12.5, 3), (10, 6)], GREEN)
    return p


def img_of():
    p = Picture(16, 16, TEAL)
    p.rect(0, 3, 6, 4, YELLOW)
    p.rect(0, 5, 15, 14, YELLOW)
    p.frame(0, 5, 15, 14, BROWN)
    gear(p, 8, 10, 2.5, GREY, YELLOW)
    return p


def img_launcher():
    p = Picture(117, 165, WHITE)
    p.disc(58, 60, 45, (40, 110, 200))
    for (cx, cy, rx, ry) in ((40, 45, 16, 11), (72, 72, 18, 14), (55, 30, 8, 5)):
        p.shape(lambda x, y, cx=cx, cy=cy, rx=rx, ry=ry: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1, GREEN)
    p.ring(58, 60, 45, 2, NAVY)
    p.rect(28, 110, 88, 145, DARK)
    p.rect(31, 113, 85, 142, (120, 180, 240))
    p.poly([(20, 147), (96, 147), (104, 158), (12, 158)], SILVER)
    p.frame(12, 147, 104, 158, DARK)
    return p


def img_bullets(filled):
    def draw():
        p = Picture(16, 16, WHITE)
        for y in (3, 8, 13):
            if filled:
                p.disc(3, y, 2, BLUE)
            else:
                p.ring(3, y, 2, 1, BLUE)
            p.rect(7, y - 1, 14, y, DARK)
        return p
    return draw


# The icons of the grid's cells: the small pictures above, on white.
CELL_ICONS = [
    img_article, img_ctrrel1, one_check(TEAL), one_no_entry(TEAL), img_sign("+", GREEN), img_sign("-", RED),
    img_ctrgam1, img_dupliq, img_green_disc("pen"), img_green_disc("+"), img_gamdecg, img_validcbn,
    img_nomenc, img_btndown, img_grey_window("disk"), img_grey_window("+"), img_chiffrage, img_cadclose,
    img_loupe, img_cbn, img_gamme, img_saisieof, img_of, img_bullets(True), img_bullets(False),
]


def cell_icon(k):
    icon = CELL_ICONS[k % len(CELL_ICONS)]()
    ground = icon.get(0, 15)
    out = Picture(16, 16, WHITE)
    for y in range(16):
        for x in range(16):
            c = icon.px[y][x]
            if c != ground:
                # the second round shows its colours turned
                out.px[y][x] = c if k < len(CELL_ICONS) else (c[2], c[0], c[1])
    return out


def img_grid():
    p = Picture(231, 231, WHITE)
    for i in range(11):
        p.rect(i * 23, 0, i * 23, 230, OLIVE)
        p.rect(0, i * 23, 230, i * 23, OLIVE)
    filled = [(c, r) for r in range(5) for c in range(10) if r < 3 or (r == 3 and c < 9) or (r == 4 and c < 8)]
    for k, (c, r) in enumerate(filled):
        p.paste(cell_icon(k), c * 23 + 1 + 3, r * 23 + 1 + 3)
    return p


# name, identifier, constructor size (width, height) or None for the
# picture's, transparent, grid, drawing
IMAGES = [
    ("IMGRestricBle", "Img00973", None, True, False, img_restric(ORANGE, BLUE)),
    ("IMGarticle", "Img079BA", None, True, False, img_article),
    ("IMGrun", "Img0FD11", None, True, False, img_run),
    ("IMGctrrel1", "Img18801", None, True, False, img_ctrrel1),
    ("IMGRestricRou", "Img1AC54", None, True, False, img_restric(MAGENTA, RED)),
    ("IMGvalid", "Img1D87E", None, False, False, img_double(one_check(WHITE))),
    ("IMGmvlogob128", "Img21B45", None, False, False, lambda: logo(118, BLUE, (120, 160, 240))),
    ("IMGinterdit1", "Img22274", None, False, False, img_interdit1),
    ("IMGplus", "Img26239", None, True, False, img_sign("+", GREEN)),
    ("IMGdraprouge", "Img29FD3", None, True, False, img_flag(RED)),
    ("IMGctrgam1", "Img2E39E", None, True, False, img_ctrgam1),
    ("IMGtst", "Img37835", None, True, False, img_tst),
    ("IMGbtndupliq", "Img420DA", None, True, False, img_dupliq),
    ("IMGmoins", "Img4D6D3", None, True, False, img_sign("-", RED)),
    ("IMGintervenan", "Img50729", None, True, False, img_intervenan),
    ("IMGbtnmodif", "Img56542", None, True, False, img_green_disc("pen")),
    ("IMGbtnajouter", "Img5853F", None, True, False, img_green_disc("+")),
    ("IMGexclamatio", "Img5BE8F", None, True, False, img_exclamation),
    ("IMGoutils", "Img5BEC8", None, True, False, img_outils),
    ("IMGgamdecg", "Img5C4B9", None, True, False, img_gamdecg),
    ("IMGValidCBN", "Img68C69", None, True, False, img_validcbn),
    ("IMGmvlogov128", "Img6923B", None, False, False, lambda: logo(128, GREEN, (140, 220, 140))),
    ("IMGnomenc", "Img69DDF", None, True, False, img_nomenc),
    ("IMGdrapjaune", "Img6DF23", None, True, False, img_flag(YELLOW)),
    ("IMGbtndown", "Img72C6F", None, True, False, img_btndown),
    ("IMGChifExp", "Img7CEAC", None, True, False, img_grey_window("disk")),
    ("IMGchiffrage", "Img7E4B8", None, True, False, img_chiffrage),
    ("IMGcadclose", "Img7FA72", None, True, False, img_cadclose),
    ("IMGloupe", "Img8756F", None, True, False, img_loupe),
    ("IMGcbn", "Img8B39C", None, True, False, img_cbn),
    ("IMGactiondep", "Img94AD8", None, True, False, img_linked),
    ("IMGrech_srv", "Img9CBF5", None, False, False, img_rech_srv),
    ("IMGChifImp", "ImgA13D5", None, True, False, img_grey_window("+")),
    ("IMGchbas", "ImgA572E", None, False, False, img_chbas),
    ("IMGcontacts", "ImgA6029", None, False, False, img_contacts),
    ("IMGGamme", "ImgA8CCB", None, True, False, img_gamme),
    ("IMGpen", "ImgAF288", None, False, False, img_pen),
    ("IMGjpg", "ImgB310D", None, True, False, img_jpg),
    ("IMGgrille22a", "ImgBA9DB", None, True, True, img_grid),
    ("IMGactionliee", "ImgC0CF9", None, True, False, img_linked),
    ("IMGwarning", "ImgC1C65", None, True, False, img_warning),
    ("IMGabandon", "ImgCF4B7", None, True, False, img_double(one_no_entry(TEAL))),
    ("IMGcheck0", "ImgDA278", None, True, False, one_check(TEAL)),
    ("IMGflagrouge", "ImgDCCF2", None, True, False, img_flagrouge),
    ("IMGdrapvert", "ImgDFC10", None, True, False, img_flag(GREEN)),
    ("IMGbtnsuppr", "ImgEB2F8", None, True, False, one_no_entry(TEAL)),
    ("IMGsaisieOF", "ImgEC78A", None, True, False, img_saisieof),
    ("IMGOF", "ImgFDFED", None, True, False, img_of),
    ("IMGlauncher", "ImgE7344", (0, 0), False, False, img_launcher),
    ("IMGbtndesel", "Img3B86A", None, False, False, img_bullets(False)),
    ("IMGbtnsel", "Img6C75F", None, False, False, img_bullets(True)),
]


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    dico = os.path.join(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "projects", "MVProd"), "Dico")
    folder = os.path.join(dico, "IMG")
    os.makedirs(folder, exist_ok=True)
    entries = []
    for name, key, size, transparent, grid, draw in IMAGES:
        p = draw()
        w, h = size if size else (p.w, p.h)
        infos = ["", picture_text(p.bmp()), "", str(h), str(w), "", "X" if transparent else "", "",
                 "X" if grid else ""]
        with open(os.path.join(folder, key + ".hv"), "w", encoding="utf-8", newline="") as f:
            f.write(object_text(14, key, name, infos))
        entries.append(index_entry(14, key, name))
    update_index(dico, {14}, entries)
    print("%d images written to %s" % (len(entries), folder))


if __name__ == "__main__":
    main()
