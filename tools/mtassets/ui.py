# The interface art: every SVG under assets/ui/<atlas>/ becomes a frame of that atlas (its path, .svg -> .png, is the
# frame name), and every SVG under assets/pictures/ becomes the PNG at the same path under Resources/.
import json
import re
from pathlib import Path

from .atlas import write_atlas
from .paths import ASSETS, RESOURCES, ROOT, BuildError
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
    if resources == RESOURCES:  # a scratch build (--check) leaves the docs alone
        _write_frame_list(atlases, sources, pictures, images)
    return written


def _describe(svg: Path) -> str:
    match = re.search(r"<!--\s*(.*?)\s*-->", svg.read_text(encoding="utf-8"), re.S)
    if not match:
        raise BuildError(f"{svg}: the first comment should say what the picture is")
    return " ".join(match.group(1).split()).replace("|", "\\|")


def _write_frame_list(atlases, sources, pictures, images) -> None:
    """docs/art/frames.md: every frame and picture with its size and purpose, for whoever lays out scene files."""
    lines = ["# Frames and pictures", "",
             "Written by `tools/build-assets ui` from the SVG sources; each entry's text is its source's first comment.",
             "Sizes are in pixels, which are design points (640 x 1136 screen).", ""]
    for out, folder in sorted(atlases.items()):
        lines += [f"## Atlas `{out}.plist`", "", "| frame | size | what |", "|---|---|---|"]
        for path in sources[folder]:
            name = path.relative_to(ASSETS / "ui" / folder).with_suffix(".png").as_posix()
            im = images[path]
            lines.append(f"| `{name}` | {im.width} x {im.height} | {_describe(path)} |")
        lines.append("")
    lines += ["## Single pictures", "", "| file | size | what |", "|---|---|---|"]
    for path in pictures:
        name = path.relative_to(ASSETS / "pictures").with_suffix(".png").as_posix()
        im = images[path]
        lines.append(f"| `{name}` | {im.width} x {im.height} | {_describe(path)} |")
    target = ROOT / "docs" / "art" / "frames.md"
    target.parent.mkdir(parents=True, exist_ok=True)
    target.write_text("\n".join(lines) + "\n", encoding="utf-8")
