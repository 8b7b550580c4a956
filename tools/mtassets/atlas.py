# Sprite atlases in the engine's property-list format: frames packed on shelves with 2 px gaps whose inner pixel is
# the frame's own edge repeated (so filtering at a frame's border never picks up a neighbour), never rotated.
# Trimmed atlases keep of each frame only what it shows and a margin for filtering: the rest would be blended,
# unseen, every time the frame is drawn.
import plistlib
from pathlib import Path

import numpy as np
from PIL import Image

from .pack import shelf_pack
from .pngout import save_png

GAP = 2
# Texels kept round what a trimmed frame shows: linear filtering reaches one texel past it.
TRIM_MARGIN = 2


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


def _shown(im: Image.Image) -> tuple[int, int, int, int]:
    """The box (left, top, right, bottom) of what the picture shows, with the filtering margin, inside it."""
    box = im.getchannel("A").getbbox() or (0, 0, 1, 1)
    return (max(box[0] - TRIM_MARGIN, 0), max(box[1] - TRIM_MARGIN, 0), min(box[2] + TRIM_MARGIN, im.width),
            min(box[3] + TRIM_MARGIN, im.height))


def _number(value: float) -> str:
    return str(int(value)) if value == int(value) else str(value)


def write_atlas(frames: dict[str, Image.Image], out_base: Path, trim: bool = False) -> list[Path]:
    """Writes out_base.png and out_base.plist; frame names are the keys ("button/bottan_on.png"). With trim, each
    frame keeps only its shown box (the plist says where it sits in the whole picture)."""
    shown = {name: _shown(im) if trim else (0, 0, im.width, im.height) for name, im in frames.items()}
    kept = {name: frames[name].crop(box) for name, box in shown.items()}
    width, height, placed = _fit(kept)
    page = np.zeros((height, width, 4), dtype=np.uint8)
    plist_frames = {}
    for p in placed:
        im = frames[p.key]
        left, top, right, bottom = shown[p.key]
        page[p.y:p.y + p.h, p.x:p.x + p.w] = np.asarray(kept[p.key])
        _extrude(page, p.x, p.y, p.w, p.h)
        # The offset is the shown box's centre from the picture's centre, y up.
        dx, dy = (left + right - im.width) / 2, (im.height - top - bottom) / 2
        plist_frames[p.key] = {
            "frame": f"{{{{{p.x},{p.y}}},{{{p.w},{p.h}}}}}",
            "offset": f"{{{_number(dx)},{_number(dy)}}}",
            "rotated": False,
            "sourceColorRect": f"{{{{{left},{top}}},{{{p.w},{p.h}}}}}",
            "sourceSize": f"{{{im.width},{im.height}}}",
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
