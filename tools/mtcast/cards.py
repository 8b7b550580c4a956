# Pictures of the cast made from their rigs: strengthening portraits, skill buttons, cut-ins, copy and share cards.
import subprocess
from pathlib import Path

from .kit import INK


def write_pictures(source, cast, resources: Path) -> list[Path]:
    return []


def preview(cast, target: Path) -> None:
    cells = []
    for c in cast:
        dresses = [({}, set())]
        if c.evolutions:
            dresses = []
            for evo in c.evolutions:
                dress = {b: p for b, p in evo["parts"].items() if p != "opacity0"}
                hidden = {b for b, p in evo["parts"].items() if p == "opacity0"}
                dresses.append((dress, hidden))
        for dress, hidden in dresses:
            for movement, t in ((None, 0), (sorted(m for m in c.rig.movements if m.startswith("attack") or m == "damage")[0], 0.16)):
                body, box = c.rig.flatten(dress, hidden, movement, t, uid=f"c{len(cells)}")
                cells.append((c.key, body))
    cols, cw, ch = 8, 420, 460
    rows = (len(cells) + cols - 1) // cols
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{cols * cw}" height="{rows * ch}">',
           f'<rect width="100%" height="100%" fill="#9fd8ff"/>']
    for i, (key, body) in enumerate(cells):
        x, y = (i % cols) * cw + cw / 2, (i // cols) * ch + ch / 2
        out.append(f'<g transform="translate({x} {y})"><circle r="4" fill="red"/>{body}</g>'
                   f'<text x="{x - cw / 2 + 8}" y="{y - ch / 2 + 24}" font-size="20" fill="{INK}">{key}</text>')
    out.append("</svg>")
    svg = target.with_suffix(".svg")
    svg.write_text("\n".join(out), encoding="utf-8")
    subprocess.run(["rsvg-convert", "-z", "0.5", "-o", str(target), str(svg)], check=True)
