# The story: episodes (gameInfos/Story.plist) and their conversations (text/StoryText.plist) from story.txt.
from pathlib import Path


def write_story(source, cast, resources: Path) -> list[Path]:
    return []
