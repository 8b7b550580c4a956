# The sounds: music from the ABC scores under assets/sound/music (abc2midi, FluidSynth with Debian's GM sound font,
# lame) and effects from the sox recipes of assets/sound/effects.txt. Every stage is run so it repeats exactly:
# no dither, fixed random seeds (sox -R), one synthesis thread, no ID3 tags.
import shlex
import shutil
import subprocess
import tempfile
from pathlib import Path

from .midi import duration_seconds
from .paths import ASSETS, BuildError

SOUNDFONT = Path("/usr/share/sounds/sf2/FluidR3_GM.sf2")
RATE = 44100
MUSIC_KBPS = 96
EFFECT_KBPS = 64
MUSIC_PEAK_DB = -2


def _need(tool: str, package: str) -> None:
    if shutil.which(tool) is None:
        raise BuildError(f"{tool} is missing (scripts/setup --assets installs {package})")


def _run(args: list[str]) -> None:
    subprocess.run([str(a) for a in args], check=True, capture_output=True, text=True)


def _lame(wav: Path, mp3: Path, kbps: int, mode: str) -> None:
    mp3.parent.mkdir(parents=True, exist_ok=True)
    _run(["lame", "--quiet", "--noreplaygain", "-q", "2", "-b", str(kbps), "--cbr", "-m", mode, wav, mp3])


def build_music(resources: Path, scratch: Path) -> list[Path]:
    written = []
    for score in sorted((ASSETS / "sound" / "music").glob("*.abc")):
        name = score.stem
        midi, raw, cut = scratch / f"{name}.mid", scratch / f"{name}.raw.wav", scratch / f"{name}.wav"
        result = subprocess.run(["abc2midi", str(score), "-o", str(midi), "-silent"], capture_output=True, text=True)
        if result.returncode != 0 or not midi.exists() or "Error" in result.stdout:
            raise BuildError(f"{score}: abc2midi failed: {(result.stdout + result.stderr).strip()}")
        seconds, beat = duration_seconds(midi)
        loop = round(seconds / beat) * beat  # whole beats: the loop ends exactly on the bar line
        _run(["fluidsynth", "-n", "-i", "-q", "-o", "synth.cpu-cores=1", "-r", RATE, "-g", "0.6",
              "-T", "wav", "-O", "float", "-F", raw, SOUNDFONT, midi])
        # The first few milliseconds of the next pass would sound twice; a 30 ms fade hides the cut of the tail.
        _run(["sox", "-R", "-D", raw, "-b", "16", cut, "trim", "0", f"{loop:.6f}", "fade", "t", "0.005",
              f"{loop:.6f}", "0.03", "norm", str(MUSIC_PEAK_DB)])
        out = resources / "sounds" / f"{name}.mp3"
        _lame(cut, out, MUSIC_KBPS, "j")
        written.append(out)
    return written


def _recipes(path: Path) -> dict[str, dict[str, list]]:
    effects: dict[str, dict[str, list]] = {}
    current = None
    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        line = raw.split("#", 1)[0].strip()
        if not line:
            continue
        word, _, rest = line.partition(" ")
        if word == "effect":
            current = effects.setdefault(rest.strip(), {"layers": [], "post": []})
        elif word in ("layer", "post") and current is not None:
            (current["layers"] if word == "layer" else current["post"]).append(shlex.split(rest))
        else:
            raise BuildError(f"{path} line {number}: expected 'effect NAME', 'layer ...' or 'post ...', got {raw!r}")
    for name, recipe in effects.items():
        if not recipe["layers"]:
            raise BuildError(f"{path}: effect {name!r} has no layer")
    return effects


def build_effects(resources: Path, scratch: Path) -> list[Path]:
    path = ASSETS / "sound" / "effects.txt"
    written = []
    for name, recipe in sorted(_recipes(path).items()):
        layers = []
        for i, args in enumerate(recipe["layers"]):
            layer = scratch / f"{name}.{i}.wav"
            try:
                _run(["sox", "-R", "-D", "-n", "-r", RATE, "-c", "1", "-b", "16", layer] + args)
            except subprocess.CalledProcessError as err:
                raise BuildError(f"{path}: effect {name!r} layer {i + 1}: sox: {err.stderr.strip()}") from None
            layers.append(layer)
        mix = scratch / f"{name}.wav"
        post = [a for args in recipe["post"] for a in args]
        inputs = ["-m", "-v", "1"] + [a for layer in layers for a in (layer,)] if len(layers) > 1 else layers
        try:
            _run(["sox", "-R", "-D"] + inputs + ["-b", "16", mix] + post)
        except subprocess.CalledProcessError as err:
            raise BuildError(f"{path}: effect {name!r}: sox: {err.stderr.strip()}") from None
        out = resources / "sounds" / f"{name}.mp3"
        _lame(mix, out, EFFECT_KBPS, "m")
        written.append(out)
    return written


def build_sound(resources: Path) -> list[Path]:
    for tool, package in (("abc2midi", "abcmidi"), ("fluidsynth", "fluidsynth"), ("sox", "sox"), ("lame", "lame")):
        _need(tool, package)
    if not SOUNDFONT.exists():
        raise BuildError(f"{SOUNDFONT} is missing (scripts/setup --assets installs fluid-soundfont-gm)")
    with tempfile.TemporaryDirectory(prefix="mt-sound-") as scratch:
        return build_music(resources, Path(scratch)) + build_effects(resources, Path(scratch))
