# Shelf packing of rectangles into fixed-width pages: tallest first, ties broken by key, so the layout never depends
# on dictionary or file-system order and a rebuild lands every picture on the same pixels.
from dataclasses import dataclass


@dataclass
class Placed:
    key: str
    x: int
    y: int
    w: int
    h: int
    page: int


def shelf_pack(items: list[tuple[str, int, int]], width: int, height: int | None, gap: int) -> list[Placed]:
    """Places (key, w, h) items left to right on shelves; a new page starts when height is given and is full.

    Each item occupies w + gap by h + gap, so neighbours keep `gap` pixels between them (and from the page edge).
    """
    order = sorted(items, key=lambda it: (-it[2], -it[1], it[0]))
    placed: list[Placed] = []
    page, x, y, shelf_h = 0, gap, gap, 0
    for key, w, h in order:
        if w + 2 * gap > width:
            raise ValueError(f"{key}: {w} px wide does not fit a {width} px page")
        if x + w + gap > width:
            x, y, shelf_h = gap, y + shelf_h + gap, 0
        if height is not None and y + h + gap > height:
            if h + 2 * gap > height:
                raise ValueError(f"{key}: {h} px high does not fit a {height} px page")
            page, x, y, shelf_h = page + 1, gap, gap, 0
        placed.append(Placed(key, x, y, w, h, page))
        x += w + gap
        shelf_h = max(shelf_h, h)
    return placed
