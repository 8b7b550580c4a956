#!/usr/bin/env python3
# Writes the render tests' fixtures: a small atlas (one frame stored rotated, one trimmed) and a
# two-page bitmap font of blocky 5x7 letters and a few kana. Deterministic; pure Python (zlib).
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(path, width, height, pixels):
    """pixels: list of rows, each a list of (r, g, b, a)."""
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def blank(w, h):
    return [[(0, 0, 0, 0) for _ in range(w)] for _ in range(h)]


def blit(dst, x0, y0, src):
    for y, row in enumerate(src):
        for x, px in enumerate(row):
            dst[y0 + y][x0 + x] = px


def rotate_cw(src):
    """The upright picture turned 90 degrees clockwise, as an atlas stores a rotated frame."""
    h, w = len(src), len(src[0])
    return [[src[h - 1 - sx][sy] for sx in range(h)] for sy in range(w)]


def button(w, h):
    img = blank(w, h)
    for y in range(h):
        for x in range(w):
            inside = min(x, w - 1 - x, y, h - 1 - y)
            if inside >= 0:
                shade = 200 - y * 2
                img[y][x] = (40, shade, 80, 255) if inside > 2 else (20, 90, 40, 255)
    for x in range(8, w - 8):
        img[8][x] = (255, 255, 255, 255)
    return img


def coin(w, h):
    img = blank(w, h)
    cx, cy = (w - 1) / 2, (h - 1) / 2
    for y in range(h):
        for x in range(w):
            if ((x - cx) / (w / 2)) ** 2 + ((y - cy) / (h / 2)) ** 2 <= 1:
                img[y][x] = (250, 200, 30, 255)
    for y in range(0, 8):  # a red cap marks the top: a wrong turn shows at once
        for x in range(w // 2 - 4, w // 2 + 4):
            img[y][x] = (220, 30, 30, 255)
    return img


def arrow(w, h):
    img = blank(w, h)
    for y in range(h):
        for x in range(w):
            if y < h // 2 and abs(x - w // 2) <= y // 2:
                img[y][x] = (60, 120, 255, 255)
            elif y >= h // 2 and 0 <= x < w // 3:  # the tail hangs to the left
                img[y][x] = (255, 255, 255, 255)
    return img


def bar(w, h):
    return [[(255 - x * 255 // (w - 1), x * 255 // (w - 1), 40, 255) for x in range(w)] for _ in range(h)]


def make_atlas():
    tex_w, tex_h = 256, 128
    tex = blank(tex_w, tex_h)
    frames = []
    blit(tex, 2, 2, button(120, 48))
    frames.append(("button/bottan_on.png", (2, 2, 120, 48), False, (0, 0), (120, 48)))
    blit(tex, 124, 2, rotate_cw(coin(30, 40)))  # 40 wide, 30 high in the texture
    frames.append(("coin.png", (124, 2, 30, 40), True, (1, -2), (40, 48)))
    blit(tex, 2, 52, arrow(24, 40))
    frames.append(("arrow.png", (2, 52, 24, 40), False, (0, 0), (24, 40)))
    blit(tex, 2, 100, bar(100, 16))
    frames.append(("bar.png", (2, 100, 100, 16), False, (0, 0), (100, 16)))
    blit(tex, 200, 100, [[(255, 255, 255, 255)] * 8 for _ in range(8)])
    frames.append(("white.png", (200, 100, 8, 8), False, (0, 0), (8, 8)))
    write_png(os.path.join(HERE, "atlas.png"), tex_w, tex_h, tex)

    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
           '<plist version="1.0">', "<dict>", "  <key>frames</key>", "  <dict>"]
    for name, (x, y, w, h), rotated, (ox, oy), (sw, sh) in frames:
        sx, sy = (sw - w) // 2 + ox, (sh - h) // 2 - oy
        out += [f"    <key>{name}</key>", "    <dict>",
                f"      <key>frame</key><string>{{{{{x},{y}}},{{{w},{h}}}}}</string>",
                f"      <key>offset</key><string>{{{ox},{oy}}}</string>",
                f"      <key>rotated</key><{'true' if rotated else 'false'}/>",
                f"      <key>sourceColorRect</key><string>{{{{{sx},{sy}}},{{{w},{h}}}}}</string>",
                f"      <key>sourceSize</key><string>{{{sw},{sh}}}</string>", "    </dict>"]
    out += ["  </dict>", "  <key>metadata</key>", "  <dict>", "    <key>format</key><integer>2</integer>",
            "    <key>textureFileName</key><string>atlas.png</string>",
            f"    <key>size</key><string>{{{tex_w},{tex_h}}}</string>", "  </dict>", "</dict>", "</plist>", ""]
    with open(os.path.join(HERE, "atlas.plist"), "w") as f:
        f.write("\n".join(out))


# 5x7 letters, '#' set.
LATIN = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "####.", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "####.", "#....", "#....", "#....", "#####"],
    "I": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"],
    "K": ["#...#", "#..#.", "###..", "#..#.", "#...#", "#...#", "#...#"],
    "M": ["#...#", "##.##", "#.#.#", "#...#", "#...#", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", ".###.", "....#", "....#", "#...#", ".###."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "0": [".###.", "#..##", "#.#.#", "##..#", "#...#", "#...#", ".###."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    "%": ["##..#", "##.#.", "..#..", ".#...", "#..##", "...##", "....."],
    "!": ["..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."],
}
# 7x7 kana-like marks (page 1).
KANA = {
    "あ": ["..#....", "#######", "..#....", ".####..", "#.#..#.", "#.#..#.", ".#.##.."],
    "い": ["#......", "#....#.", "#.....#", "#.....#", "#.....#", ".#..#..", "..##..."],
    "ね": [".#.....", "####...", ".#.###.", ".##...#", "##....#", ".#..###", ".#..##."],
    "こ": [".#####.", "......#", ".......", ".......", "#......", "#......", ".######"],
    "。": [".......", ".......", ".......", ".###...", "#...#..", "#...#..", ".###..."],
}


def glyph_image(rows, scale):
    h, w = len(rows) * scale, len(rows[0]) * scale
    img = blank(w, h)
    for y in range(h):
        for x in range(w):
            if rows[y // scale][x // scale] == "#":
                img[y][x] = (255, 255, 255, 255)
    return img


def make_font():
    size = 16
    page_w = page_h = 64
    pages = [blank(page_w, page_h), blank(page_w, page_h)]
    chars = [(32, 0, 0, 0, 0, 0, 0, 6, 0)]
    cursors = [[0, 0, 0], [0, 0, 0]]  # x, y, row height
    for page, table in ((0, LATIN), (1, KANA)):
        for ch, rows in table.items():
            img = glyph_image(rows, 2)
            h, w = len(img), len(img[0])
            cx, cy, rh = cursors[page]
            if cx + w > page_w:
                cx, cy, rh = 0, cy + rh + 1, 0
            blit(pages[page], cx, cy, img)
            advance = w + 2
            chars.append((ord(ch), cx, cy, w, h, 0, 2, advance, page))
            cursors[page] = [cx + w + 1, cy, max(rh, h)]
    for i, page in enumerate(pages):
        write_png(os.path.join(HERE, f"tiny_{i}.png"), page_w, page_h, page)
    lines = [f'info face="Tiny" size={size} bold=0 italic=0 unicode=1 padding=0,0,0,0 spacing=1,1',
             f"common lineHeight=20 base=16 scaleW={page_w} scaleH={page_h} pages=2 packed=0",
             'page id=0 file="tiny_0.png"', 'page id=1 file="tiny_1.png"', f"chars count={len(chars)}"]
    for cid, x, y, w, h, xo, yo, xa, p in chars:
        lines.append(f"char id={cid} x={x} y={y} width={w} height={h} xoffset={xo} yoffset={yo} "
                     f"xadvance={xa} page={p} chnl=15")
    lines += ["kernings count=1", f"kerning first={ord('A')} second={ord('A')} amount=-2", ""]
    with open(os.path.join(HERE, "tiny.fnt"), "w") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    make_atlas()
    make_font()
