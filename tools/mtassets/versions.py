# The Debian package versions the committed Resources/ were built with. Another version of a renderer, a font or an
# encoder may change pixels or samples, so the build says so up front instead of leaving a puzzling diff.
import subprocess

from .paths import ROOT

PINNED = ROOT / "tools" / "pinned-versions.txt"


def installed(package: str) -> str:
    result = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package], capture_output=True, text=True)
    return result.stdout.strip() if result.returncode == 0 else "(not installed)"


def pinned() -> dict[str, str]:
    versions = {}
    for line in PINNED.read_text(encoding="utf-8").splitlines():
        line = line.split("#", 1)[0].strip()
        if line:
            package, version = line.split(None, 1)
            versions[package] = version.strip()
    return versions


def mismatches() -> list[str]:
    return [f"{pkg}: pinned {want}, installed {installed(pkg)}"
            for pkg, want in pinned().items() if installed(pkg) != want]
