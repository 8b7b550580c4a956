# The interface art: every SVG under assets/ui/<atlas>/ becomes a frame of that atlas (its path, .svg -> .png, is the
# frame name), and every SVG under assets/pictures/ becomes the PNG at the same path under Resources/.
import json
from pathlib import Path

from .atlas import write_atlas
from .paths import ASSETS, BuildError
from .pngout import save_png
from .svg import render_all


def build_ui(resources: Path) -> list[Path]:
    config_path = ASSETS / "ui" / "atlases.json"
    try:
        atlases = json.loads(config_path.read_text(encoding="utf-8"))
    except (OSError, json.JSONDecodeError) as err:
        raise BuildError(f"{config_path}: {err}") from None
    sources = {}
    for folder in atlases.values():
        src = ASSETS / "ui" / folder
        if not src.is_dir():
            raise BuildError(f"{config_path}: atlas folder assets/ui/{folder} is missing")
        sources[folder] = sorted(src.rglob("*.svg"))
    pictures = sorted((ASSETS / "pictures").rglob("*.svg"))
    images = render_all([p for paths in sources.values() for p in paths] + pictures)

    written = []
    for out, folder in sorted(atlases.items()):
        src = ASSETS / "ui" / folder
        frames = {p.relative_to(src).with_suffix(".png").as_posix(): images[p] for p in sources[folder]}
        if not frames:
            raise BuildError(f"assets/ui/{folder}: no SVG frames")
        written += write_atlas(frames, resources / out)
    for path in pictures:
        target = resources / path.relative_to(ASSETS / "pictures").with_suffix(".png")
        save_png(images[path], target)
        written.append(target)
    return written
