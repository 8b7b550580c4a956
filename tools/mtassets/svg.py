# SVG to pixels through librsvg's rsvg-convert, at the size the SVG declares (1 design point = 1 pixel).
import io
import shutil
import subprocess
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

from PIL import Image

from .paths import BuildError


def render_svg(path: Path) -> Image.Image:
    if shutil.which("rsvg-convert") is None:
        raise BuildError("rsvg-convert is missing (scripts/setup --assets installs librsvg2-bin)")
    result = subprocess.run(["rsvg-convert", "--format=png", str(path)], capture_output=True)
    if result.returncode != 0:
        raise BuildError(f"{path}: rsvg-convert failed: {result.stderr.decode(errors='replace').strip()}")
    return Image.open(io.BytesIO(result.stdout)).convert("RGBA")


def render_all(paths: list[Path]) -> dict[Path, Image.Image]:
    with ThreadPoolExecutor(max_workers=8) as pool:
        return dict(zip(paths, pool.map(render_svg, paths)))
