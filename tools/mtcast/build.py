# The cast's build: parts rendered through the pipeline's SVG renderer and packed with its atlas packer, armature
# files, data rows, pictures and the story, all written in a fixed order so a rebuild is byte for byte the same.
import tempfile
from pathlib import Path

from mtassets.atlas import write_atlas
from mtassets.svg import render_all

from . import cards, rows, story
from .cast import Character, build_cast, load_cast
from .files import write_json
from .paths import CHARACTERS


def _render(parts: dict[str, object], scratch: Path) -> dict[str, object]:
    paths = {}
    for i, (name, part) in enumerate(sorted(parts.items())):
        path = scratch / f"{i:04d}.svg"
        path.write_text(part.svg(f"u{i}"), encoding="utf-8")
        paths[name] = path
    images = render_all(list(paths.values()))
    return {name: images[path] for name, path in paths.items()}


def armature_file(c: Character) -> dict:
    return {"format": "mt-armature/1", "atlases": [f"{CHARACTERS}/{c.key}.plist"], "armatures": [c.rig.armature()]}


def build_characters(cast: list[Character], resources: Path) -> list[Path]:
    written = []
    with tempfile.TemporaryDirectory(prefix="mt-cast-") as scratch:
        for c in cast:
            frames = _render(c.rig.parts, Path(scratch))
            written += write_atlas(frames, resources / CHARACTERS / c.key, trim=True)
            written.append(write_json(resources / CHARACTERS / f"{c.key}.json", armature_file(c)))
    return written


def build_all(resources: Path, preview: Path | None = None) -> list[Path]:
    source = load_cast()
    cast = build_cast(source)
    written = build_characters(cast, resources)
    written += rows.write_rows(source, cast, resources)
    written += cards.write_pictures(source, cast, resources)
    written += story.write_story(source, cast, resources)
    if preview:
        cards.preview(cast, preview)
    return written
