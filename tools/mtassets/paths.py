# Where the pipeline reads its sources and writes its outputs; every tool goes through these so --out can redirect a build.
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
ASSETS = ROOT / "assets"
RESOURCES = ROOT / "Resources"


class BuildError(Exception):
    """A broken source: the message names the file and what is wrong."""
