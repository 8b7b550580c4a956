# Reads the cast's sources (assets/characters/cast.json) and builds every character's rig with its pictures, named the
# way the data rows and the armature files refer to them.
import json
from dataclasses import dataclass, field

from . import cats, machines
from .kit import BLANK, Rig
from .paths import CAST_JSON, SourceError

DRESSABLE = ("hat", "armor", "weapon", "cape", "shield")
PICTURE = {"hat": cats.hat, "armor": cats.armour, "weapon": cats.weapon, "cape": cats.cape, "shield": cats.shield}


@dataclass
class Character:
    key: str            # file stem under ccbResources/characters/ and the armature's name
    kind: str           # "hero", "fellow", "enemy", "boss", "other"
    row: dict           # the source row from cast.json
    rig: Rig
    evolutions: list[dict] = field(default_factory=list)  # hero and fellows: lowest evoNo first, with their parts

    @property
    def rig_attack(self) -> str:
        """The attack shown on still pictures."""
        return "attack1" if "attack1" in self.rig.movements else "attack"


def load_cast() -> dict:
    try:
        return json.loads(CAST_JSON.read_text(encoding="utf-8"))
    except (OSError, json.JSONDecodeError) as err:
        raise SourceError(f"{CAST_JSON}: {err}") from None


def _picture(where: str, bone: str, args: list, look: dict):
    try:
        if bone == "armor":
            return PICTURE[bone](*args, broad=look.get("broad", 1.0))
        return PICTURE[bone](*args)
    except (TypeError, ValueError) as err:
        raise SourceError(f"{CAST_JSON}: {where}.{bone}: {args!r}: {err}") from None


def _dressed(key: str, kind: str, row: dict, where: str) -> Character:
    """A hero or fellow: every evolution's pieces; the hero wears a blank picture where a fellow hides the bone."""
    look = row["look"]
    evolutions = []
    frames: dict[str, str] = {}  # picture arguments -> frame name, so a piece worn twice is drawn once
    for i, evo in enumerate(sorted(row["evolutions"], key=lambda e: e["evoNo"])):
        parts, pictures = {}, {}
        for bone in DRESSABLE:
            args = evo.get(bone)
            if args is None:
                if kind == "hero":
                    parts[bone] = f"{key}/blank.png"
                    pictures[bone] = BLANK
                elif bone in ("hat", "armor", "weapon", "cape", "shield") and any(e.get(bone) for e in row["evolutions"]):
                    parts[bone] = "opacity0"
                continue
            ident = json.dumps(args)
            frame = frames.setdefault(ident, f"{key}/{bone}_{evo['evoNo']}.png")
            parts[bone] = frame
            pictures[bone] = _picture(f"{where}.evolutions[{i}]", bone, args, look)
        evolutions.append({**evo, "parts": parts, "pictures": pictures})
    motions = sorted({m for e in row["evolutions"] for m in e.get("attack_motions", [])}) if kind == "hero" else [row["motion"]]
    rig = cats.build_cat(key, look, evolutions, motions, key)
    return Character(key, kind, row, rig, evolutions)


def _figure(key: str, kind: str, row: dict, where: str) -> Character:
    try:
        if "cat" in row:  # a cat on the other side, or a villager
            look = row["cat"]
            evo = {"parts": {}, "pictures": {}}
            for bone in DRESSABLE:
                if look.get(bone):
                    frame = f"{key}/{bone}.png"
                    evo["parts"][bone] = frame
                    evo["pictures"][bone] = _picture(where, bone, look[bone], look)
            rig = cats.build_cat(key, look, [evo], [look.get("motion", "punch"), "hurt"], key)
            if row.get("facing", "right") == "right":
                rig = rig.mirrored()
            if look.get("scale", 1.0) != 1.0:
                rig = _scaled(rig, look["scale"])
            return Character(key, kind, row, rig)
        return Character(key, kind, row, machines.build_machine(key, row["machine"], key))
    except (KeyError, TypeError, ValueError) as err:
        raise SourceError(f"{CAST_JSON}: {where}: {err!r}") from None


def _scaled(rig: Rig, k: float) -> Rig:
    out = Rig(rig.name)
    for b in rig.bones:
        out.bones.append(type(b)(b.name, b.parent, b.x * k, b.y * k, b.z, b.displays, b.rotation, b.anchor))
    out.parts = {n: (p if p is BLANK else p.scaled(k)) for n, p in rig.parts.items()}
    for name, m in rig.movements.items():
        tracks = {bone: [{f: (v * k if f in ("x", "y") else v) for f, v in key.items()} for key in keys]
                  for bone, keys in m["tracks"].items()}
        out.movements[name] = {**m, "tracks": tracks}
    return out


def build_cast(cast: dict) -> list[Character]:
    out = [_dressed("hero", "hero", cast["hero"], "hero")]
    for i, row in enumerate(cast["fellows"]):
        out.append(_dressed(row["key"], "fellow", row, f"fellows[{i}]"))
    for i, row in enumerate(cast["enemies"]):
        out.append(_figure(row["key"], "enemy", row, f"enemies[{i}]"))
    for i, row in enumerate(cast["bosses"]):
        out.append(_figure(row["key"], "boss", row, f"bosses[{i}]"))
    for i, row in enumerate(cast["others"]):
        out.append(_figure(row["key"], "other", row, f"others[{i}]"))
    keys = [c.key for c in out]
    for k in keys:
        if keys.count(k) > 1:
            raise SourceError(f"{CAST_JSON}: the key {k!r} is used twice")
    return out
