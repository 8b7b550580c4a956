# The drawing and rigging kit every character is made from: parts are small SVG pictures with a pivot (the point that
# sits on the bone), rigs are bones and movements written as "mt-armature/1", and a pose can be flattened back into
# one SVG for portraits, cut-ins and share cards.
import math
from dataclasses import dataclass, field

INK = "#2b1d33"  # the outline colour of all the game's art
LINE = 7         # outline width at scale 1.0: about 3 px at the battle's 0.4


@dataclass
class Part:
    """A picture of w x h design points; (px, py) is its pivot, measured from the top-left (y down)."""
    w: int
    h: int
    px: float
    py: float
    body: str  # SVG elements in the part's own coordinates
    note: str = ""

    def anchor(self) -> list[float]:
        return [round(self.px / self.w, 4), round(1 - self.py / self.h, 4)]

    def svg(self, uid: str = "p") -> str:
        body = self.body.replace("§", uid)  # § marks ids that must be unique once parts share a document
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.w}" height="{self.h}" '
                f'viewBox="0 0 {self.w} {self.h}">\n<!-- {self.note} -->\n{body}\n</svg>\n')

    def mirrored(self) -> "Part":
        return Part(self.w, self.h, self.w - self.px, self.py,
                    f'<g transform="translate({self.w} 0) scale(-1 1)">{self.body}</g>', self.note)

    def scaled(self, k: float) -> "Part":
        w, h = max(2, round(self.w * k)), max(2, round(self.h * k))
        return Part(w, h, self.px * w / self.w, self.py * h / self.h,
                    f'<g transform="scale({w / self.w:.5f} {h / self.h:.5f})">{self.body}</g>', self.note)


BLANK = Part(2, 2, 1, 1, "", "nothing: a piece this stage does not wear")


def style(fill: str, width: float = LINE, extra: str = "") -> str:
    return f'fill="{fill}" stroke="{INK}" stroke-width="{width}" stroke-linejoin="round" stroke-linecap="round" {extra}'


def shine(cx, cy, rx, ry, angle=-25, opacity=0.45) -> str:
    return (f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="#fff" opacity="{opacity}" '
            f'transform="rotate({angle} {cx} {cy})"/>')


def capsule(x1, y1, x2, y2, r, fill, width=LINE) -> str:
    """A limb: a thick round line with the outline drawn as a wider line below it."""
    return (f'<line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" stroke="{INK}" stroke-width="{2 * r + width}" '
            f'stroke-linecap="round"/>'
            f'<line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" stroke="{fill}" stroke-width="{2 * r - width * 0.3}" '
            f'stroke-linecap="round"/>')


def shade(color: str, f: float) -> str:
    """color darkened (f < 1) or lightened towards white (f > 1)."""
    r, g, b = (int(color[i:i + 2], 16) for i in (1, 3, 5))
    if f <= 1:
        r, g, b = (round(c * f) for c in (r, g, b))
    else:
        t = min(f - 1, 1)
        r, g, b = (round(c + (255 - c) * t) for c in (r, g, b))
    return f"#{r:02x}{g:02x}{b:02x}"


def star(cx, cy, r_out, r_in, n=5, rot=-90) -> str:
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return " ".join(pts)


def gear_path(cx, cy, r_out, r_in, teeth) -> str:
    pts = []
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4)
        r = r_out if i % 4 in (1, 2) else r_in
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return "M " + " L ".join(pts) + " Z"


# --- rigs -----------------------------------------------------------------------------------------------------------

@dataclass
class Bone:
    name: str
    parent: str | None
    x: float
    y: float  # y up, as the armature file has it
    z: int
    displays: list[str]  # frame names
    rotation: float = 0
    anchor: list[float] = field(default_factory=lambda: [0.5, 0.5])


@dataclass
class Rig:
    """Bones in the canonical facing (to the left, towards the enemies); mirrored() turns a rig to face right."""
    name: str
    bones: list[Bone] = field(default_factory=list)
    parts: dict[str, Part] = field(default_factory=dict)  # frame name -> picture
    movements: dict[str, dict] = field(default_factory=dict)

    def bone(self, name, parent, x, y, z, parts: list[tuple[str, Part]], rotation=0):
        """parts: (frame name, picture) for every display the bone can show; they share one anchor."""
        for frame, part in parts:
            self.parts[frame] = part
        anchor = next((p.anchor() for _, p in parts if p is not BLANK), [0.5, 0.5])
        self.bones.append(Bone(name, parent, x, y, z, [f for f, _ in parts], rotation, anchor))

    def find(self, name) -> Bone:
        return next(b for b in self.bones if b.name == name)

    def move(self, name, duration, loop, tracks: dict[str, list[dict]]):
        self.movements[name] = {"duration": duration, "loop": loop, "tracks": tracks}

    def mirrored(self) -> "Rig":
        out = Rig(self.name)
        for b in self.bones:
            out.bones.append(Bone(b.name, b.parent, -b.x, b.y, b.z, b.displays, -b.rotation,
                                  [round(1 - b.anchor[0], 4), b.anchor[1]]))
        out.parts = {k: (p if p is BLANK else p.mirrored()) for k, p in self.parts.items()}
        for name, m in self.movements.items():
            tracks = {}
            for bone, keys in m["tracks"].items():
                flipped = []
                for k in keys:
                    k = dict(k)
                    if "x" in k:
                        k["x"] = -k["x"]
                    if "rotation" in k:
                        k["rotation"] = -k["rotation"]
                    flipped.append(k)
                tracks[bone] = flipped
            out.movements[name] = {**m, "tracks": tracks}
        return out

    def armature(self) -> dict:
        bones = []
        for b in self.bones:
            entry = {"name": b.name, "parent": b.parent, "x": round(b.x, 2), "y": round(b.y, 2), "z": b.z,
                     "displays": b.displays, "anchor": b.anchor}
            if b.rotation:
                entry["rotation"] = round(b.rotation, 2)
            if not b.displays:
                entry["display"] = -1
            bones.append(entry)
        movements = []
        # "stand" first: the game dresses a new figure from the first movement's first keys.
        for name in sorted(self.movements, key=lambda n: (n != "stand", n)):
            m = self.movements[name]
            tracks = {bone: [{k: (round(v, 3) if isinstance(v, float) else v) for k, v in key.items()}
                             for key in keys] for bone, keys in m["tracks"].items()}
            movements.append({"name": name, "duration": m["duration"], "loop": m["loop"], "tracks": tracks})
        return {"name": self.name, "bones": bones, "movements": movements}

    # --- flattening a pose into one picture ---

    def pose_at(self, movement: str | None, t: float) -> dict[str, dict]:
        """Per bone offsets of a movement at time t (linear; good enough for still pictures)."""
        pose = {}
        if not movement:
            return pose
        m = self.movements[movement]
        for bone, keys in m["tracks"].items():
            filled, prev = [], {"x": 0, "y": 0, "rotation": 0, "scaleX": 1, "scaleY": 1, "opacity": 255}
            for k in keys:
                cur = {**prev, **{f: v for f, v in k.items() if f in prev}, "time": k.get("time", 0)}
                filled.append(cur)
                prev = cur
            if t <= filled[0]["time"]:
                pose[bone] = filled[0]
                continue
            pose[bone] = filled[-1]
            for a, b in zip(filled, filled[1:]):
                if a["time"] <= t <= b["time"]:
                    u = 0 if b["time"] == a["time"] else (t - a["time"]) / (b["time"] - a["time"])
                    pose[bone] = {f: a[f] + (b[f] - a[f]) * u for f in prev}
                    break
        return pose

    def flatten(self, dress: dict[str, str] | None = None, hidden: set[str] | None = None,
                movement: str | None = None, t: float = 0.0, uid: str = "r") -> tuple[str, tuple[float, float, float, float]]:
        """SVG elements of the whole figure (y down, origin at the armature's origin) and its bounding box."""
        dress, hidden = dress or {}, hidden or set()
        pose = self.pose_at(movement, t)
        world: dict[str, tuple] = {}
        items = []
        bbox = [1e9, 1e9, -1e9, -1e9]
        for i, b in enumerate(self.bones):
            p = pose.get(b.name, {})
            x, y = b.x + p.get("x", 0), b.y + p.get("y", 0)
            r = math.radians(b.rotation + p.get("rotation", 0))
            sx, sy = p.get("scaleX", 1), p.get("scaleY", 1)
            c, s = math.cos(r), math.sin(r)
            local = (c * sx, s * sx, -s * sy, c * sy, x, -y)  # svg matrix(a b c d e f), y down, clockwise
            if b.parent:
                pa, pb, pc, pd, pe, pf = world[b.parent]
                a, bb, cc, d, e, f = local
                m = (pa * a + pc * bb, pb * a + pd * bb, pa * cc + pc * d, pb * cc + pd * d,
                     pa * e + pc * f + pe, pb * e + pd * f + pf)
            else:
                m = local
            world[b.name] = m
            frame = dress.get(b.name, b.displays[0] if b.displays else None)
            if frame is None or b.name in hidden or p.get("opacity", 255) < 10:
                continue
            part = self.parts[frame]
            if part is BLANK:
                continue
            items.append((b.z, i, m, part, frame))
            for cx, cy in ((0, 0), (part.w, 0), (0, part.h), (part.w, part.h)):
                X, Y = cx - part.px, cy - part.py
                wx, wy = m[0] * X + m[2] * Y + m[4], m[1] * X + m[3] * Y + m[5]
                bbox = [min(bbox[0], wx), min(bbox[1], wy), max(bbox[2], wx), max(bbox[3], wy)]
        out = []
        for _, i, m, part, frame in sorted(items, key=lambda it: (it[0], it[1])):
            ident = f"{uid}{i}"
            body = part.body.replace("§", ident)
            out.append(f'<g transform="matrix({" ".join(f"{v:.4f}" for v in m)}) translate({-part.px:.2f} {-part.py:.2f})">'
                       f'{body}</g>')
        return "\n".join(out), tuple(bbox)
