# Pictures of the cast made from their rigs: strengthening portraits and skill buttons (SVG sources for the interface
# atlases), skill cut-ins, catch-copy banners and share cards (PNG under Resources/).
import math
import subprocess
import tempfile
from pathlib import Path
from xml.sax.saxutils import escape

from mtassets.pngout import save_png
from mtassets.svg import render_all

from .cast import Character
from .kit import INK, shade, star
from .paths import ASSETS, CHARACTERS

FONT = 'font-family="Noto Sans CJK JP" font-weight="700"'
UI_NOTE = "made by tools/build-characters from assets/characters/cast.json"

# The colour each character is known by, and the mark of its skill.
THEME = {1: ("#ff9330", "sword"), 2: ("#ff5468", "power"), 3: ("#46b8ff", "speed"), 4: ("#9b6bff", "meteor"),
         5: ("#ffb020", "cheer"), 6: ("#ffd84a", "coin"), 7: ("#6ad65a", "eye")}


def text(x, y, s, size, fill="#fff", anchor="middle", outline=None, width=None) -> str:
    width = width if width is not None else max(3, size * 0.16)
    return (f'<text x="{x}" y="{y}" {FONT} font-size="{size}" fill="{fill}" text-anchor="{anchor}" '
            f'stroke="{outline or INK}" stroke-width="{width}" stroke-linejoin="round" paint-order="stroke">{escape(s)}</text>')


def dress_of(c: Character, evo_index: int) -> tuple[dict, set]:
    if not c.evolutions:
        return {}, set()
    evo = c.evolutions[evo_index]
    return ({b: p for b, p in evo["parts"].items() if p != "opacity0"},
            {b for b, p in evo["parts"].items() if p == "opacity0"})


def figure(c: Character, evo_index: int, box: tuple[float, float, float, float], uid: str, movement=None, t=0.0,
           focus: str = "all") -> str:
    """The figure fitted into box (x, y, w, h); focus "head" fits the head and shoulders only."""
    dress, hidden = dress_of(c, evo_index)
    if focus == "head":
        hidden = hidden | {"weapon", "shield", "arm_f", "arm_b", "cape", "tail"}
    body, (x0, y0, x1, y1) = c.rig.flatten(dress, hidden, movement, t, uid)
    if focus == "head":
        y1 = y0 + (y1 - y0) * 0.62
    bx, by, bw, bh = box
    k = min(bw / (x1 - x0), bh / (y1 - y0))
    tx = bx + bw / 2 - (x0 + x1) / 2 * k
    ty = by + bh / 2 - (y0 + y1) / 2 * k
    return f'<g transform="translate({tx:.2f} {ty:.2f}) scale({k:.4f})">{body}</g>'


def svg_doc(w, h, note, body) -> str:
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f'<!-- {note} -->\n{body}\n</svg>\n')


def skill_mark(kind: str, cx: float, cy: float, r: float) -> str:
    s = f'fill="#fff" stroke="{INK}" stroke-width="3" stroke-linejoin="round"'
    if kind == "sword":
        return f'<path d="M {cx - r} {cy + r} L {cx + r * 0.6} {cy - r * 0.6} L {cx + r} {cy - r} L {cx + r * 0.8} {cy - r * 0.4} Z" {s}/>'
    if kind == "power":
        return f'<path d="M {cx - r * 0.9} {cy + r * 0.4} h {r * 1.1} v {-r * 0.9} l {r * 0.7} {r * 0.9} l -{r * 0.7} {r * 0.9} v -{r * 0.5} Z" {s}/>'
    if kind == "speed":
        return f'<path d="M {cx + r * 0.2} {cy - r} L {cx - r * 0.7} {cy + r * 0.15} L {cx} {cy + r * 0.15} L {cx - r * 0.2} {cy + r} L {cx + r * 0.7} {cy - r * 0.15} L {cx} {cy - r * 0.15} Z" {s}/>'
    if kind == "meteor":
        return f'<path d="M {cx + r} {cy - r} L {cx - r * 0.2} {cy - r * 0.1}" stroke="{INK}" stroke-width="5"/><circle cx="{cx - r * 0.3}" cy="{cy + r * 0.3}" r="{r * 0.6}" {s}/>'
    if kind == "cheer":
        return f'<polygon points="{star(cx, cy, r, r * 0.45)}" {s}/>'
    if kind == "coin":
        return f'<ellipse cx="{cx}" cy="{cy}" rx="{r * 0.75}" ry="{r}" fill="#ffd84a" stroke="{INK}" stroke-width="3"/><rect x="{cx - r * 0.25}" y="{cy - r * 0.3}" width="{r * 0.5}" height="{r * 0.6}" fill="none" stroke="{INK}" stroke-width="2.5"/>'
    return (f'<ellipse cx="{cx}" cy="{cy}" rx="{r}" ry="{r * 0.6}" {s}/><circle cx="{cx}" cy="{cy}" r="{r * 0.35}" fill="{INK}"/>')


def portrait_svg(c: Character, number: int) -> str:
    color, _ = THEME[number]
    w = h = 96
    body = (f'<defs><clipPath id="pc"><rect x="6" y="6" width="84" height="84" rx="18"/></clipPath></defs>'
            f'<rect x="4" y="4" width="88" height="88" rx="20" fill="{shade(color, 1.45)}" stroke="{INK}" stroke-width="6"/>'
            f'<g clip-path="url(#pc)"><circle cx="48" cy="98" r="56" fill="{shade(color, 1.15)}"/>'
            f'{figure(c, 0, (6, 8, 84, 86), "f", focus="head")}</g>'
            f'<rect x="4" y="4" width="88" height="88" rx="20" fill="none" stroke="{INK}" stroke-width="6"/>')
    return svg_doc(w, h, f"Strengthening row picture of {c.row['name']} ({UI_NOTE}).", body)


def skill_svg(c: Character, number: int) -> str:
    color, mark = THEME[number]
    w = h = 84
    body = (f'<defs><clipPath id="sc"><circle cx="42" cy="42" r="34"/></clipPath></defs>'
            f'<circle cx="42" cy="42" r="38" fill="{color}" stroke="{INK}" stroke-width="5"/>'
            f'<g clip-path="url(#sc)"><circle cx="42" cy="42" r="34" fill="{shade(color, 1.5)}"/>'
            f'{figure(c, 0, (10, 10, 64, 66), "f", focus="head")}</g>'
            f'<circle cx="42" cy="42" r="36" fill="none" stroke="#fff" stroke-width="3" opacity="0.9"/>'
            f'<circle cx="66" cy="66" r="15" fill="{color}" stroke="{INK}" stroke-width="4"/>{skill_mark(mark, 66, 66, 9)}')
    return svg_doc(w, h, f"Skill of {c.row['name']} while it runs: {c.row['skillName']} ({UI_NOTE}).", body)


def cutin_svg(c: Character, number: int) -> str:
    color, mark = THEME[number]
    w, h = 640, 300
    rays = "".join(f'<path d="M 190 150 L {190 + 700 * math.cos(a / 10):.1f} {150 + 700 * math.sin(a / 10):.1f} '
                   f'L {190 + 700 * math.cos(a / 10 + 0.12):.1f} {150 + 700 * math.sin(a / 10 + 0.12):.1f} Z" fill="#fff" opacity="0.25"/>'
                   for a in range(0, 63, 5))
    body = (f'<defs><clipPath id="cc"><path d="M 0 40 L 640 0 L 640 260 L 0 300 Z"/></clipPath></defs>'
            f'<path d="M 0 40 L 640 0 L 640 260 L 0 300 Z" fill="{color}" stroke="{INK}" stroke-width="8"/>'
            f'<g clip-path="url(#cc)">{rays}<path d="M 0 220 L 640 180 L 640 260 L 0 300 Z" fill="{shade(color, 0.8)}"/>'
            f'{figure(c, min(2, len(c.evolutions) - 1), (20, 24, 300, 270), "f", movement=c.rig_attack, t=0.12)}</g>'
            f'<path d="M 0 40 L 640 0 L 640 260 L 0 300 Z" fill="none" stroke="{INK}" stroke-width="8"/>'
            f'{text(470, 120, c.row["name"], 40)}'
            f'{text(470, 192, c.row["skillName"], min(48, 300 // len(c.row["skillName"])), fill="#ffd84a")}')
    return svg_doc(w, h, f"Skill cut-in of {c.row['name']}", body)


def copy_svg(c: Character, number: int) -> str:
    color, _ = THEME[number]
    w, h = 520, 96
    body = (f'<path d="M 20 14 L 510 6 L 496 84 L 8 90 Z" fill="{color}" stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>'
            f'<path d="M 26 22 L 500 14" stroke="#fff" stroke-width="4" opacity="0.6"/>'
            f'{text(259, 62, c.row["copy"], 34 if len(c.row["copy"]) <= 12 else 30)}')
    return svg_doc(w, h, f"Catch copy of {c.row['name']}", body)


def share_svg(c: Character, number: int, evo_index: int) -> str:
    color, _ = THEME[number]
    w, h = 600, 315
    evo = c.evolutions[evo_index]
    paws = "".join(f'<circle cx="{x}" cy="{y}" r="14" fill="#fff" opacity="0.25"/>' for x, y in
                   ((40, 40), (560, 280), (520, 60), (90, 270), (300, 30)))
    body = (f'<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{shade(color, 1.35)}"/>'
            f'<stop offset="1" stop-color="{color}"/></linearGradient></defs>'
            f'<rect x="4" y="4" width="592" height="307" rx="28" fill="url(#g)" stroke="{INK}" stroke-width="8"/>{paws}'
            f'<ellipse cx="170" cy="282" rx="120" ry="18" fill="{INK}" opacity="0.2"/>'
            f'{figure(c, evo_index, (30, 28, 280, 258), "f", movement=None)}'
            f'{text(440, 70, "ミケトルーパーズ", 34, fill="#ffd84a")}{text(440, 104, "vs ギアノイド", 26)}'
            f'<rect x="300" y="130" width="280" height="124" rx="20" fill="#fff5dc" stroke="{INK}" stroke-width="6"/>'
            f'{text(440, 180, c.row["name"], 40, fill=INK, outline="#fff", width=0)}'
            f'{text(440, 226, evo["name"], 26 if len(evo["name"]) <= 9 else 21, fill=shade(color, 0.6), outline="#fff", width=0)}'
            f'{text(440, 290, f"進化 {evo_index + 1} / 5", 24)}')
    return svg_doc(w, h, f"Share card of {c.row['name']}, evolution {evo_index + 1}", body)


def write_pictures(source, cast: list[Character], resources: Path) -> list[Path]:
    party = [c for c in cast if c.kind in ("hero", "fellow")]
    written = []
    # The interface atlases pack these sources (tools/build-assets ui).
    for c in party:
        n = c.row["id"]
        for path, svg in ((ASSETS / "ui" / "menus" / "strengthening" / f"chara_{n:02d}.svg", portrait_svg(c, n)),
                          (ASSETS / "ui" / "commons" / "skill" / f"skill_{n:02d}.svg", skill_svg(c, n))):
            path.parent.mkdir(parents=True, exist_ok=True)
            if not path.exists() or path.read_text(encoding="utf-8") != svg:
                path.write_text(svg, encoding="utf-8")
    pictures: dict[Path, str] = {}
    for c in party:
        n = c.row["id"]
        pictures[resources / CHARACTERS / "cutin" / f"cutin_{n:02d}.png"] = cutin_svg(c, n)
        pictures[resources / CHARACTERS / "copy" / f"copy_{n:02d}.png"] = copy_svg(c, n)
        for e in range(len(c.evolutions)):
            pictures[resources / "share" / f"cara{n:02d}_{e + 1:02d}.png"] = share_svg(c, n, e)
    with tempfile.TemporaryDirectory(prefix="mt-cards-") as scratch:
        paths = {}
        for i, (target, svg) in enumerate(sorted(pictures.items())):
            p = Path(scratch) / f"{i:03d}.svg"
            p.write_text(svg, encoding="utf-8")
            paths[target] = p
        images = render_all(list(paths.values()))
        for target, p in paths.items():
            save_png(images[p], target)
            written.append(target)
    return written


def preview(cast, target: Path) -> None:
    cells = []
    for c in cast:
        dresses = range(len(c.evolutions)) if c.evolutions else [0]
        for e in dresses:
            motion = sorted(m for m in c.rig.movements if m.startswith("attack") or m == "damage")[0]
            for movement, t in ((None, 0), (motion, 0.16)):
                dress, hidden = dress_of(c, e)
                body, _ = c.rig.flatten(dress, hidden, movement, t, uid=f"c{len(cells)}")
                cells.append((c.key, body))
    cols, cw, ch = 8, 420, 460
    rows = (len(cells) + cols - 1) // cols
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{cols * cw}" height="{rows * ch}">',
           f'<rect width="100%" height="100%" fill="#9fd8ff"/>']
    for i, (key, body) in enumerate(cells):
        x, y = (i % cols) * cw + cw / 2, (i // cols) * ch + ch / 2
        out.append(f'<g transform="translate({x} {y})">{body}</g>'
                   f'<text x="{x - cw / 2 + 8}" y="{y - ch / 2 + 24}" font-size="20" fill="{INK}">{key}</text>')
    out.append("</svg>")
    svg = target.with_suffix(".svg")
    svg.write_text("\n".join(out), encoding="utf-8")
    subprocess.run(["rsvg-convert", "-z", "0.5", "-o", str(target), str(svg)], check=True)
