# Writes PNGs byte-for-byte reproducibly: PIL with fixed zlib settings and no metadata chunks (no time, no text).
from pathlib import Path

from PIL import Image


def save_png(image: Image.Image, path: Path) -> None:
    path.parent.mkdir(parents=True, exist_ok=True)
    # A fresh image drops any info (gamma, text, dpi) the source carried, so only pixels reach the file.
    clean = Image.new(image.mode, image.size)
    clean.frombytes(image.tobytes())
    options = {"optimize": True}
    if image.mode == "P":
        clean.putpalette(image.getpalette())
        if "transparency" in image.info:
            options["transparency"] = image.info["transparency"]
    clean.save(path, "PNG", **options)
