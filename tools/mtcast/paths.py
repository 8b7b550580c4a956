# Where the cast's sources live and where its outputs go (the pipeline's own folders, so --check can redirect them).
from mtassets.paths import ASSETS, RESOURCES, ROOT, BuildError as SourceError  # noqa: F401

CAST_JSON = ASSETS / "characters" / "cast.json"
STORY_TXT = ASSETS / "characters" / "story.txt"
CHARACTERS = "ccbResources/characters"
