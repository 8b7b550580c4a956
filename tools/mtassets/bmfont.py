# The bitmap font: glyphs of one FreeType face, white with a dark outline baked in, packed into 2048 px pages and
# described in the BMFont text format the engine's label reads ("fonts/main.fnt" with "main_0.png", "main_1.png", ...);
# and the same glyphs without the outline ("fonts/plain.fnt"), for dark text on a light plate, where a tinted outline
# would fill a kanji's inner strokes.
import json
import re
import math
import unicodedata
from pathlib import Path

import freetype
import numpy as np
from PIL import Image

from .pack import shelf_pack
from .paths import ASSETS, ROOT, BuildError
from .pngout import save_png


def _collect_chars(config: dict, font_dir: Path, resources: Path) -> tuple[dict[str, str], list[str], set[str]]:
    """Every character to hold, mapped to where it came from (for error messages); the characters the
    texts scanned add; and every character those texts and the game's code use (the first page's)."""
    chars: dict[str, str] = {}
    for lo, hi in config["ranges"]:
        for cp in range(lo, hi + 1):
            chars.setdefault(chr(cp), "range")
    for c in config["chars"]:
        chars.setdefault(c, "font.json")
    for name in config["charFiles"]:
        path = font_dir / name
        for line in path.read_text(encoding="utf-8").splitlines():
            if not line.startswith("#"):
                for c in line:
                    chars.setdefault(c, str(path))
    scanned = []
    used = {chr(cp) for cp in range(32, 127)} | set(config["chars"])
    # The code's own texts: its string literals (a comment draws nothing).
    for pattern in config["firstPage"]["scan"]:
        for path in sorted(ROOT.glob(pattern)):
            for literal in re.findall(r'"(?:[^"\\\n]|\\.)*"', path.read_text(encoding="utf-8")):
                used |= set(literal)
    for pattern in config["scan"]:
        for path in sorted(resources.glob(pattern)):
            if "fonts" in path.relative_to(resources).parts:
                continue
            try:
                text = path.read_text(encoding="utf-8")
            except UnicodeDecodeError as err:
                raise BuildError(f"{path}: not UTF-8 text ({err})") from None
            used |= set(text)
            for c in text:
                if c not in chars:
                    chars[c] = str(path)
                    scanned.append(c)
    return chars, scanned, used


def _wanted(c: str) -> bool:
    cat = unicodedata.category(c)
    return cat[0] != "C" and cat not in ("Zl", "Zp") and not (0xFE00 <= ord(c) <= 0xFE0F)


LEVELS = 16  # fill and alpha levels of the paletted pages: 16 x 16 = the 256 colours a PNG palette holds


def _blend(stroke: np.ndarray, fill: np.ndarray, dx: int, dy: int) -> np.ndarray:
    """Palette indices of white fill over the dark stroke; both are 8-bit coverage maps, fill at (dx, dy) in stroke.

    A pixel is a mix of white and the outline colour (how much white: f) with an alpha; both are quantised to
    LEVELS steps, which keeps the pages a quarter of their RGBA size with no visible loss at label sizes.
    """
    h, w = stroke.shape
    a_s = stroke.astype(np.float64) / 255.0
    a_f = np.zeros((h, w))
    fh, fw = fill.shape
    a_f[dy:dy + fh, dx:dx + fw] = fill.astype(np.float64) / 255.0
    alpha = a_f + a_s * (1.0 - a_f)
    white = np.where(alpha > 0, a_f / np.where(alpha > 0, alpha, 1.0), 0.0)
    fq = np.rint(white * (LEVELS - 1)).astype(np.uint8)
    aq = np.rint(alpha * (LEVELS - 1)).astype(np.uint8)
    return fq * LEVELS + aq


def _plain(fill: np.ndarray) -> np.ndarray:
    """Palette indices of white fill alone: LEVELS steps of alpha."""
    return np.rint(fill.astype(np.float64) / 255.0 * (LEVELS - 1)).astype(np.uint8)


def _plain_palette() -> tuple[list[int], bytes]:
    return [255] * (3 * LEVELS), bytes(round(255 * aq / (LEVELS - 1)) for aq in range(LEVELS))


def _palette(outline_rgb) -> tuple[list[int], bytes]:
    rgb, alpha = [], []
    for fq in range(LEVELS):
        f = fq / (LEVELS - 1)
        for aq in range(LEVELS):
            rgb += [round(255 * f + c * (1 - f)) for c in outline_rgb]
            alpha.append(round(255 * aq / (LEVELS - 1)))
    return rgb, bytes(alpha)


def _bitmap_array(bitmap) -> np.ndarray:
    rows, width, pitch = bitmap.rows, bitmap.width, bitmap.pitch
    if rows == 0 or width == 0:
        return np.zeros((0, 0), dtype=np.uint8)
    data = np.array(bitmap.buffer, dtype=np.uint8).reshape(rows, pitch)
    return data[:, :width]


def build_font(resources: Path) -> list[Path]:
    font_dir = ASSETS / "font"
    config_path = font_dir / "font.json"
    try:
        config = json.loads(config_path.read_text(encoding="utf-8"))
    except (OSError, json.JSONDecodeError) as err:
        raise BuildError(f"{config_path}: {err}") from None
    face_path = Path(config["face"])
    if not face_path.exists():
        raise BuildError(f"{config_path}: face {face_path} is missing (apt-get install fonts-noto-cjk)")
    face = freetype.Face(str(face_path), index=config["faceIndex"])
    size, outline = config["pixelSize"], config["outline"]
    face.set_pixel_sizes(0, size)
    stroker = freetype.Stroker()
    stroker.set(int(outline * 64), freetype.FT_STROKER_LINECAPS["FT_STROKER_LINECAP_ROUND"],
                freetype.FT_STROKER_LINEJOINS["FT_STROKER_LINEJOIN_ROUND"], 0)

    chars, scanned, used = _collect_chars(config, font_dir, resources)
    missing = [c for c in scanned if _wanted(c) and face.get_char_index(ord(c)) == 0]
    if missing:
        where = "; ".join(f"U+{ord(c):04X} {c!r} in {chars[c]}" for c in missing[:20])
        raise BuildError(f"{face_path}: the face lacks characters that texts use: {where}")

    # Lines: a CJK em plus the outline on both sides and a little lead; the baseline sits at the em box's 88 %.
    line_height = round(size * 1.3)
    lead = line_height - (size + 2 * outline)
    base = lead // 2 + outline + round(size * 0.88)
    glyphs, plain = {}, {}
    for c in sorted(chars, key=ord):
        cp = ord(c)
        if not _wanted(c) or face.get_char_index(cp) == 0:
            continue
        face.load_char(cp, freetype.FT_LOAD_DEFAULT | freetype.FT_LOAD_NO_BITMAP)
        advance = int(math.floor(face.glyph.linearHoriAdvance / 65536.0 + 0.5))
        if face.glyph.outline.n_points == 0:
            glyphs[cp] = {"image": None, "xoffset": 0, "yoffset": 0, "xadvance": advance}
            plain[cp] = glyphs[cp]
            continue
        glyph = face.glyph.get_glyph()
        glyph.stroke(stroker, True)
        stroked = glyph.to_bitmap(freetype.FT_RENDER_MODE_NORMAL, freetype.Vector(0, 0), True)
        stroke = _bitmap_array(stroked.bitmap)
        face.load_char(cp, freetype.FT_LOAD_RENDER | freetype.FT_LOAD_NO_BITMAP)
        fill = _bitmap_array(face.glyph.bitmap)
        dx = face.glyph.bitmap_left - stroked.left
        dy = stroked.top - face.glyph.bitmap_top
        if dx < 0 or dy < 0 or dx + fill.shape[1] > stroke.shape[1] or dy + fill.shape[0] > stroke.shape[0]:
            raise BuildError(f"{face_path}: U+{cp:04X}: the outline does not enclose the glyph")
        glyphs[cp] = {
            "image": _blend(stroke, fill, dx, dy),
            "xoffset": stroked.left,
            "yoffset": base - stroked.top,
            # The outline would cover the neighbour's fill; a little extra advance keeps the white apart.
            "xadvance": advance + max(outline - 1, 0),
        }
        # The same advance and lines as the outlined font, so a label measures the same in either.
        plain[cp] = {
            "image": _plain(fill) if fill.size else None,
            "xoffset": face.glyph.bitmap_left,
            "yoffset": base - face.glyph.bitmap_top,
            "xadvance": glyphs[cp]["xadvance"],
        }

    metrics = {"line_height": line_height, "base": base, "size": size}
    first = {ord(c) for c in used}
    written = _write_font(config, glyphs, first, config["out"], outline, _palette(config["outlineColor"]), metrics,
                          resources)
    written += _write_font(config, plain, first, config["plain"]["out"], 0, _plain_palette(), metrics, resources)
    return written


def _write_font(config: dict, glyphs: dict, first: set[int], out: str, outline: int,
                palette: tuple[list[int], bytes], metrics: dict, resources: Path) -> list[Path]:
    """The glyphs the texts use go on a first, smaller page, the rest on full pages after it: the game
    draws from the first page alone, so only its pixels are ever decoded unless a player's name (or
    another text from outside) asks for a rarer letter."""
    size, line_height, base = metrics["size"], metrics["line_height"], metrics["base"]
    page_size, gap = config["pageSize"], config["padding"]
    first_height = config["firstPage"]["height"]

    def items(used: bool) -> list[tuple[str, int, int]]:
        return [(f"{cp:06X}", g["image"].shape[1], g["image"].shape[0]) for cp, g in glyphs.items()
                if g["image"] is not None and (cp in first) == used]

    placed = {int(p.key, 16): p for p in shelf_pack(items(True), page_size, first_height, gap)}
    if any(p.page > 0 for p in placed.values()):
        raise BuildError(f"{out}: the glyphs the texts use overflow the first page of {page_size} x {first_height} "
                         "(raise firstPage.height in assets/font/font.json)")
    for p in shelf_pack(items(False), page_size, page_size, gap):
        p.page += 1
        placed[int(p.key, 16)] = p
    page_count = max(p.page for p in placed.values()) + 1
    pages = [np.zeros((first_height if i == 0 else page_size, page_size), dtype=np.uint8)
             for i in range(page_count)]  # index 0: transparent
    for cp, p in placed.items():
        pages[p.page][p.y:p.y + p.h, p.x:p.x + p.w] = glyphs[cp]["image"]

    out_base = resources / out
    stem = out_base.name
    written = []
    lines = [
        f'info face="{config["faceName"]}" size={size} bold=1 italic=0 charset="" unicode=1 stretchH=100 smooth=1 '
        f"aa=1 padding=0,0,0,0 spacing={gap},{gap} outline={outline}",
        f"common lineHeight={line_height} base={base} scaleW={page_size} scaleH={page_size} pages={page_count} "
        f"packed=0 alphaChnl=0 redChnl=0 greenChnl=0 blueChnl=0",
    ]
    for i in range(page_count):
        lines.append(f'page id={i} file="{stem}_{i}.png"')
    lines.append(f"chars count={len(glyphs)}")
    for cp, g in glyphs.items():
        p = placed.get(cp)
        x, y, w, h, page = (p.x, p.y, p.w, p.h, p.page) if p else (0, 0, 0, 0, 0)
        lines.append(f"char id={cp} x={x} y={y} width={w} height={h} xoffset={g['xoffset']} "
                     f"yoffset={g['yoffset']} xadvance={g['xadvance']} page={page} chnl=15")
    lines.append("kernings count=0")
    out_base.parent.mkdir(parents=True, exist_ok=True)
    fnt = out_base.with_suffix(".fnt")
    fnt.write_text("\n".join(lines) + "\n", encoding="utf-8")
    written.append(fnt)
    rgb, trns = palette
    for i, page in enumerate(pages):
        png = out_base.parent / f"{stem}_{i}.png"
        image = Image.fromarray(page, "P")
        image.putpalette(rgb)
        image.info["transparency"] = trns
        save_png(image, png)
        written.append(png)
    return written
