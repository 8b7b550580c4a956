# Sprite atlases in the engine's property-list format: frames packed on shelves with 2 px gaps whose inner pixel is
# the frame's own edge repeated (so filtering at a frame's border never picks up a neighbour), never rotated.
import plistlib
from pathlib import Path

import numpy as np
from PIL import Image

from .pack import shelf_pack
from .pngout import save_png

GAP = 2


def _extrude(page: np.ndarray, x: int, y: int, w: int, h: int) -> None:
    page[y - 1, x:x + w] = page[y, x:x + w]
    page[y + h, x:x + w] = page[y + h - 1, x:x + w]
    page[y - 1:y + h + 1, x - 1] = page[y - 1:y + h + 1, x]
    page[y - 1:y + h + 1, x + w] = page[y - 1:y + h + 1, x + w - 1]


def _fit(frames: dict[str, Image.Image]):
    """The smallest texture (by area, then width) the shelves fit into: a power-of-two width, the height a multiple
    of 16 (the renderers take any size; only the width steps keep the choice small)."""
    items = [(name, im.width, im.height) for name, im in frames.items()]
    best = None
    for width in (256, 512, 1024, 2048, 4096):
        if any(w + 2 * GAP > width for _, w, _ in items):
            continue
        placed = shelf_pack(items, width, None, GAP)
        used = max(p.y + p.h for p in placed) + GAP
        height = (used + 15) // 16 * 16
        if height > 4096:
            continue
        key = (width * height, width)
        if best is None or key < best[0]:
            best = (key, width, height, placed)
    if best is None:
        raise ValueError("frames do not fit a 4096 px texture")
    return best[1], best[2], best[3]


def write_atlas(frames: dict[str, Image.Image], out_base: Path) -> list[Path]:
    """Writes out_base.png and out_base.plist; frame names are the keys ("button/bottan_on.png")."""
    width, height, placed = _fit(frames)
    page = np.zeros((height, width, 4), dtype=np.uint8)
    plist_frames = {}
    for p in placed:
        page[p.y:p.y + p.h, p.x:p.x + p.w] = np.asarray(frames[p.key])
        _extrude(page, p.x, p.y, p.w, p.h)
        plist_frames[p.key] = {
            "frame": f"{{{{{p.x},{p.y}}},{{{p.w},{p.h}}}}}",
            "offset": "{0,0}",
            "rotated": False,
            "sourceColorRect": f"{{{{0,0}},{{{p.w},{p.h}}}}}",
            "sourceSize": f"{{{p.w},{p.h}}}",
        }
    png = out_base.with_suffix(".png")
    save_png(Image.fromarray(page, "RGBA"), png)
    plist = out_base.with_suffix(".plist")
    document = {
        "frames": plist_frames,
        "metadata": {"format": 2, "textureFileName": png.name, "size": f"{{{width},{height}}}"},
    }
    plist.write_bytes(plistlib.dumps(document, fmt=plistlib.FMT_XML, sort_keys=True))
    return [png, plist]
