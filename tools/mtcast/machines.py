# The ギアノイド: machines put together from a kit of chassis, heads, eyes, antennae, arms, bases and cores, each
# piece a separate bone, with the idle, hit and death movements the battle plays.
from .kit import BLANK, INK, LINE, Part, Rig, capsule, gear_path, shade, shine, star, style
from . import cats


def chassis(shape: str, c: str, w: int, h: int, trim: str) -> Part:
    W, H = w + 20, h + 20
    x0, y0, x1, y1 = 10, 10, 10 + w, 10 + h
    if shape == "round":
        d = f'<ellipse cx="{W / 2}" cy="{H / 2}" rx="{w / 2}" ry="{h / 2}" {style(c)}/>'
        band = f'<path d="M {x0 + 8} {H / 2 + 6} Q {W / 2} {H / 2 + h * 0.22} {x1 - 8} {H / 2 + 6}" fill="none" stroke="{trim}" stroke-width="9"/>'
    elif shape == "box":
        d = f'<rect x="{x0}" y="{y0}" width="{w}" height="{h}" rx="{min(w, h) * 0.2}" {style(c)}/>'
        band = f'<rect x="{x0 + 10}" y="{y1 - h * 0.3}" width="{w - 20}" height="{h * 0.14}" rx="6" fill="{trim}" stroke="{INK}" stroke-width="4"/>'
    elif shape == "can":
        d = (f'<path d="M {x0} {y0 + 14} L {x0} {y1 - 14} Q {W / 2} {y1 + 10} {x1} {y1 - 14} L {x1} {y0 + 14} Z" {style(c)}/>'
             f'<ellipse cx="{W / 2}" cy="{y0 + 14}" rx="{w / 2}" ry="14" {style(shade(c, 1.25))}/>')
        band = "".join(f'<path d="M {x0 + 2} {y0 + h * t} Q {W / 2} {y0 + h * t + 16} {x1 - 2} {y0 + h * t}" fill="none" '
                       f'stroke="{trim}" stroke-width="6"/>' for t in (0.45, 0.7))
    elif shape == "tri":
        d = f'<path d="M {x0 + 8} {y1} L {W / 2 - 10} {y0 + 6} Q {W / 2} {y0 - 4} {W / 2 + 10} {y0 + 6} L {x1 - 8} {y1} Q {W / 2} {y1 + 10} {x0 + 8} {y1} Z" {style(c)}/>'
        band = f'<path d="M {x0 + 30} {y1 - 20} L {x1 - 30} {y1 - 20}" stroke="{trim}" stroke-width="8"/>'
    elif shape == "gear":
        d = f'<path d="{gear_path(W / 2, H / 2, w / 2, w / 2 - 14, 10)}" {style(c)}/><circle cx="{W / 2}" cy="{H / 2}" r="{w / 2 - 26}" {style(shade(c, 1.2), 5)}/>'
        band = ""
    elif shape == "ship":
        d = (f'<path d="M {x0} {H / 2} Q {x0 + 10} {y0} {W / 2} {y0} Q {x1 - 10} {y0} {x1} {H / 2} Q {x1 - 20} {y1} {W / 2} {y1} '
             f'Q {x0 + 20} {y1} {x0} {H / 2} Z" {style(c)}/>')
        band = "".join(f'<circle cx="{x0 + w * t}" cy="{H / 2 + 6}" r="9" fill="#ffe98a" stroke="{INK}" stroke-width="4"/>' for t in (0.25, 0.45, 0.65))
    else:
        raise ValueError(shape)
    rivets = "".join(f'<circle cx="{x0 + w * t}" cy="{y0 + h * 0.18}" r="4" fill="{shade(c, 0.6)}"/>' for t in (0.25, 0.75))
    return Part(W, H, W / 2, H / 2, d + band + rivets + shine(x0 + w * 0.3, y0 + h * 0.22, w * 0.16, h * 0.07), f"{shape} chassis")


def machine_head(kind: str, c: str, w: int) -> Part:
    W, H = w + 20, int(w * 0.8) + 20
    cx, bottom = W / 2, H - 10
    if kind == "dome":
        body = (f'<path d="M {cx - w / 2} {bottom} Q {cx - w / 2} {10} {cx} {10} Q {cx + w / 2} 10 {cx + w / 2} {bottom} Z" {style(c)}/>'
                f'{shine(cx - w * 0.2, 10 + w * 0.18, w * 0.14, w * 0.06)}')
    elif kind == "box":
        body = f'<rect x="{cx - w / 2}" y="{bottom - w * 0.62}" width="{w}" height="{w * 0.62}" rx="{w * 0.14}" {style(c)}/>'
    elif kind == "bucket":
        body = (f'<path d="M {cx - w / 2} {bottom} L {cx - w * 0.38} {bottom - w * 0.66} L {cx + w * 0.38} {bottom - w * 0.66} '
                f'L {cx + w / 2} {bottom} Z" {style(c)}/>')
    elif kind == "cat":  # a machine head with ears, for Nyaki's suit and the emperor's cat mask
        body = (f'<path d="M {cx - w / 2} {bottom} Q {cx - w / 2} 24 {cx} 24 Q {cx + w / 2} 24 {cx + w / 2} {bottom} Z" {style(c)}/>'
                f'<path d="M {cx - w * 0.46} {bottom - w * 0.36} L {cx - w * 0.4} 8 L {cx - w * 0.12} {28} Z" {style(c)}/>'
                f'<path d="M {cx + w * 0.12} 28 L {cx + w * 0.4} 8 L {cx + w * 0.46} {bottom - w * 0.36} Z" {style(c)}/>'
                f'{shine(cx - w * 0.2, 40, w * 0.12, w * 0.05)}')
    else:
        raise ValueError(kind)
    return Part(W, H, cx, bottom, body, f"{kind} head")


def machine_eyes(kind: str, glow: str, w: int) -> Part:
    W, H = w + 24, int(w * 0.5) + 24
    cx, cy = W / 2, H / 2
    if kind == "mono":
        r = w * 0.26
        body = (f'<circle cx="{cx}" cy="{cy}" r="{r + 8}" {style("#3a3566")}/>'
                f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{glow}"/><circle cx="{cx - r * 0.3}" cy="{cy - r * 0.3}" r="{r * 0.3}" fill="#fff"/>')
    elif kind == "twin":
        r = w * 0.16
        body = "".join(f'<circle cx="{cx + dx}" cy="{cy}" r="{r + 6}" {style("#3a3566", 5)}/>'
                       f'<circle cx="{cx + dx}" cy="{cy}" r="{r}" fill="{glow}"/>'
                       f'<circle cx="{cx + dx - r * 0.3}" cy="{cy - r * 0.3}" r="{r * 0.32}" fill="#fff"/>' for dx in (-w * 0.26, w * 0.26))
    elif kind == "visor":
        body = (f'<rect x="{cx - w / 2}" y="{cy - w * 0.14}" width="{w}" height="{w * 0.28}" rx="{w * 0.14}" {style("#3a3566")}/>'
                f'<rect x="{cx - w * 0.4}" y="{cy - w * 0.06}" width="{w * 0.5}" height="{w * 0.12}" rx="{w * 0.06}" fill="{glow}"/>')
    elif kind == "angry":
        r = w * 0.17
        body = "".join(f'<path d="M {cx + dx - r} {cy - r * 0.2} L {cx + dx + r} {cy - r * 0.2 + (r * 0.7 if dx < 0 else -r * 0.7) * -1} '
                       f'L {cx + dx + r} {cy + r * 0.8} Q {cx + dx} {cy + r * 1.4} {cx + dx - r} {cy + r * 0.8} Z" '
                       f'fill="{glow}" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>' for dx in (-w * 0.25, w * 0.25))
    else:
        raise ValueError(kind)
    return Part(W, H, cx, cy, body, f"{kind} eyes")


def antenna(c: str, tip: str, h: int = 60, kind: str = "ball") -> Part:
    W, H = 50, h + 40
    if kind == "bolt":
        top = f'<path d="M 25 4 L 14 24 L 26 24 L 18 40 L 38 18 L 26 18 L 32 4 Z" {style(tip, 4)}/>'
    else:
        top = f'<circle cx="25" cy="20" r="13" {style(tip, 5)}/>{shine(21, 16, 4, 3, 0, 0.8)}'
    return Part(W, H, 25, H - 4, capsule(25, 30, 25, H - 6, 4, c, 5) + top, "antenna")


def machine_arm(kind: str, c: str, accent: str, length: int = 90) -> Part:
    """Hangs from the shoulder (pivot at the top), tool at the lower end; canonical facing left."""
    W, H = 110, length + 70
    sx, sy, ex, ey = 55, 16, 55, length
    arm = capsule(sx, sy, ex, ey, 11, shade(c, 0.85), 6) + f'<circle cx="{sx}" cy="{sy}" r="15" {style(c, 6)}/>'
    if kind == "claw":
        tool = (f'<path d="M {ex} {ey} Q {ex - 36} {ey + 10} {ex - 30} {ey + 50} L {ex - 16} {ey + 36} Q {ex - 18} {ey + 20} {ex} {ey + 18} Z" {style(accent, 6)}/>'
                f'<path d="M {ex} {ey} Q {ex + 36} {ey + 10} {ex + 30} {ey + 50} L {ex + 16} {ey + 36} Q {ex + 18} {ey + 20} {ex} {ey + 18} Z" {style(accent, 6)}/>')
    elif kind == "drill":
        tool = (f'<path d="M {ex - 22} {ey} L {ex + 22} {ey} L {ex} {ey + 62} Z" {style(accent, 6)}/>'
                f'<path d="M {ex - 16} {ey + 16} L {ex + 18} {ey + 10} M {ex - 10} {ey + 32} L {ex + 12} {ey + 26} M {ex - 5} {ey + 46} L {ex + 6} {ey + 42}" stroke="{INK}" stroke-width="4"/>')
    elif kind == "saw":
        tool = f'<path d="{gear_path(ex, ey + 24, 30, 22, 12)}" {style(accent, 5)}/><circle cx="{ex}" cy="{ey + 24}" r="8" {style(c, 4)}/>'
    elif kind == "hammer":
        tool = f'<rect x="{ex - 34}" y="{ey}" width="68" height="40" rx="10" {style(accent, 6)}/>{shine(ex - 16, ey + 10, 12, 4, 0)}'
    elif kind == "magnet":
        tool = (f'<path d="M {ex - 30} {ey} L {ex - 30} {ey + 36} Q {ex} {ey + 66} {ex + 30} {ey + 36} L {ex + 30} {ey} L {ex + 14} {ey} '
                f'L {ex + 14} {ey + 34} Q {ex} {ey + 46} {ex - 14} {ey + 34} L {ex - 14} {ey} Z" {style("#ff5468", 6)}/>'
                f'<rect x="{ex - 30}" y="{ey}" width="16" height="14" fill="#fff" stroke="{INK}" stroke-width="4"/>'
                f'<rect x="{ex + 14}" y="{ey}" width="16" height="14" fill="#fff" stroke="{INK}" stroke-width="4"/>')
    elif kind == "cannon":
        tool = (f'<rect x="{ex - 20}" y="{ey - 6}" width="40" height="58" rx="10" {style(accent, 6)}/>'
                f'<ellipse cx="{ex}" cy="{ey + 52}" rx="16" ry="7" fill="{INK}"/>')
    elif kind == "pincer":
        tool = (f'<path d="M {ex} {ey} Q {ex - 44} {ey + 20} {ex - 20} {ey + 60} Q {ex - 4} {ey + 40} {ex + 2} {ey + 34} Z" {style(accent, 6)}/>'
                f'<path d="M {ex} {ey} Q {ex + 40} {ey + 14} {ex + 26} {ey + 52} Q {ex + 12} {ey + 36} {ex + 2} {ey + 30} Z" {style(accent, 6)}/>')
    elif kind == "fist":
        tool = f'<circle cx="{ex}" cy="{ey + 20}" r="26" {style(accent, 6)}/>{shine(ex - 8, ey + 10, 9, 5)}'
    elif kind == "ice":
        tool = f'<path d="M {ex} {ey - 4} L {ex + 26} {ey + 24} L {ex} {ey + 64} L {ex - 26} {ey + 24} Z" {style(accent, 6)}/>{shine(ex - 6, ey + 16, 6, 12, 20)}'
    else:
        raise ValueError(kind)
    return Part(W, H, sx, sy, arm + tool, f"arm with a {kind}")


def base(kind: str, c: str, w: int) -> Part:
    W = w + 40
    if kind == "treads":
        H = 80
        body = (f'<rect x="20" y="14" width="{w}" height="52" rx="26" {style("#3a3566")}/>'
                + "".join(f'<circle cx="{20 + 26 + (w - 52) * t}" cy="40" r="15" {style(c, 5)}/>' for t in (0, 0.33, 0.66, 1)))
        return Part(W, H, W / 2, 14, body, "treads")
    if kind == "wheel":
        H = 90
        return Part(W, H, W / 2, 12, f'<rect x="{W / 2 - 10}" y="6" width="20" height="30" {style(c, 5)}/>'
                    f'<circle cx="{W / 2}" cy="56" r="30" {style("#3a3566")}/><circle cx="{W / 2}" cy="56" r="12" {style(c, 5)}/>', "wheel")
    if kind == "spring":
        H = 100
        coil = "".join(f'<path d="M {W / 2 - 24} {10 + i * 14} Q {W / 2} {20 + i * 14} {W / 2 + 24} {10 + i * 14}" fill="none" stroke="{INK}" stroke-width="12"/>'
                       f'<path d="M {W / 2 - 24} {10 + i * 14} Q {W / 2} {20 + i * 14} {W / 2 + 24} {10 + i * 14}" fill="none" stroke="{c}" stroke-width="6"/>' for i in range(5))
        return Part(W, H, W / 2, 10, coil + f'<ellipse cx="{W / 2}" cy="86" rx="{w * 0.4}" ry="10" {style("#3a3566")}/>', "spring")
    if kind == "legs":
        H = 90
        legs = "".join(capsule(W / 2 + dx, 10, W / 2 + dx * 1.3, 64, 9, c, 6) + f'<ellipse cx="{W / 2 + dx * 1.4}" cy="72" rx="22" ry="11" {style("#3a3566", 6)}/>' for dx in (-w * 0.3, w * 0.3))
        return Part(W, H, W / 2, 10, legs, "legs")
    if kind == "jet":
        H = 90
        return Part(W, H, W / 2, 10, f'<path d="M {W / 2 - 26} 10 L {W / 2 + 26} 10 L {W / 2 + 16} 40 L {W / 2 - 16} 40 Z" {style(c, 6)}/>'
                    f'<path d="M {W / 2 - 14} 44 Q {W / 2} 96 {W / 2 + 14} 44 Z" fill="#ffb347" stroke="#ff5468" stroke-width="4"/>', "jet flame")
    if kind == "propeller":  # on top, for flyers; pivot at the mast foot
        H = 60
        return Part(W, H, W / 2, H - 4, f'<rect x="{W / 2 - 6}" y="20" width="12" height="{H - 24}" {style(c, 4)}/>'
                    f'<ellipse cx="{W / 2}" cy="18" rx="{w * 0.5}" ry="9" {style("#fff", 5)}/>', "propeller")
    raise ValueError(kind)


def crown(c: str, gem: str, w: int = 110) -> Part:
    W, H = w + 20, 80
    return Part(W, H, W / 2, H - 8, f'<path d="M 10 72 L 14 22 L {W * 0.3} 46 L {W / 2} 8 L {W * 0.7} 46 L {W - 14} 22 L {W - 10} 72 Z" {style(c)}/>'
                f'<circle cx="{W / 2}" cy="50" r="9" {style(gem, 4)}/>', "crown")


def core(glow: str, r: int = 20) -> Part:
    W = 2 * r + 24
    return Part(W, W, W / 2, W / 2, f'<circle cx="{W / 2}" cy="{W / 2}" r="{r + 5}" {style("#3a3566", 5)}/>'
                f'<polygon points="{star(W / 2, W / 2, r, r * 0.5, 4, -90)}" fill="{glow}"/>'
                f'<circle cx="{W / 2}" cy="{W / 2}" r="{r * 0.35}" fill="#fff"/>', "glowing core")


def build_machine(name: str, look: dict, prefix: str, facing_right: bool = True) -> Rig:
    """look: body (shape, color, w, h), head, eyes, antenna, arm, base, core, crown, spikes, scale."""
    k = look.get("scale", 1.0)
    f = lambda n: f"{prefix}/{n}.png"
    c, trim, glow = look["color"], look.get("trim", "#ffd84a"), look.get("glow", "#ff5468")
    bw, bh = look.get("w", 150), look.get("h", 130)
    rig = Rig(name)
    P = lambda part: part.scaled(k) if k != 1 else part
    rig.bone("root", None, 0, 0, 0, [])
    by = look.get("body_y", 0)
    base_kind = look.get("base")
    fly = base_kind in ("jet", "propeller")
    if base_kind and base_kind != "propeller":
        rig.bone("base", "root", 0, (by - bh / 2 + 6) * k, 1, [(f("base"), P(base(base_kind, look.get("base_color", shade(c, 0.8)), int(bw * 0.8))))])
    rig.bone("arm_b", "root", (bw * 0.42) * k, (by + bh * 0.12) * k, 2,
             [(f("arm"), P(machine_arm(look.get("arm", "claw"), c, trim, look.get("arm_len", 80))))], rotation=-20)
    rig.bone("body", "root", 0, by * k, 4, [(f("body"), P(chassis(look.get("shape", "round"), c, bw, bh, trim)))])
    if look.get("core"):
        rig.bone("core", "body", -bw * 0.06 * k, -bh * 0.08 * k, 5, [(f("core"), P(core(look["core"], look.get("core_r", 18))))])
    head_kind = look.get("head")
    if head_kind:
        hw = look.get("head_w", int(bw * 0.7))
        rig.bone("head", "body", 0, (bh / 2 - 10) * k, 6, [(f("head"), P(machine_head(head_kind, look.get("head_color", c), hw)))])
        eye_parent, eye_y = "head", hw * 0.32
        eyes_w = look.get("eyes_w", int(hw * 0.6))
    else:
        eye_parent, eye_y = "body", bh * 0.1
        eyes_w = look.get("eyes_w", int(bw * 0.5))
    rig.bone("eyes", eye_parent, -eyes_w * 0.14 * k, eye_y * k, 7, [(f("eyes"), P(machine_eyes(look.get("eyes", "twin"), glow, eyes_w)))])
    top_parent = "head" if head_kind else "body"
    top_y = (look.get("head_w", int(bw * 0.7)) * 0.72 if head_kind else bh / 2 - 6)
    if look.get("antenna"):
        rig.bone("antenna", top_parent, look.get("antenna_x", 10) * k, (top_y - 4) * k, 3,
                 [(f("antenna"), P(antenna(shade(c, 0.8), look.get("antenna_tip", trim), look.get("antenna_h", 50), look["antenna"])))])
    if base_kind == "propeller":
        rig.bone("propeller", top_parent, 0, (top_y - 4) * k, 8, [(f("propeller"), P(base("propeller", shade(c, 0.8), int(bw * 0.8))))])
    if look.get("crown"):
        rig.bone("crown", top_parent, 0, (top_y - 10) * k, 9, [(f("crown"), P(crown(look["crown"], glow)))], rotation=-8)
    rig.bone("arm_f", "root", -(bw * 0.44) * k, (by + bh * 0.1) * k, 10,
             [(f("arm"), P(machine_arm(look.get("arm", "claw"), c, trim, look.get("arm_len", 80))))], rotation=20)
    machine_moves(rig, fly, k)
    return rig.mirrored() if facing_right else rig


def machine_moves(rig: Rig, fly: bool, k: float):
    bob = 10 if fly else 4
    has = {b.name for b in rig.bones}
    stand = {
        "root": [{"time": 0, "y": 0}, {"time": 0.7, "y": bob * k, "easing": "inOut"}, {"time": 1.4, "y": 0, "easing": "inOut"}],
        "arm_f": [{"time": 0, "rotation": 0}, {"time": 0.7, "rotation": -10, "easing": "inOut"}, {"time": 1.4, "rotation": 0, "easing": "inOut"}],
        "arm_b": [{"time": 0, "rotation": 0}, {"time": 0.7, "rotation": 10, "easing": "inOut"}, {"time": 1.4, "rotation": 0, "easing": "inOut"}],
        "eyes": [{"time": 0, "scaleY": 1}, {"time": 1.1, "scaleY": 1}, {"time": 1.17, "scaleY": 0.15}, {"time": 1.24, "scaleY": 1},
                 {"time": 1.4, "scaleY": 1}],
    }
    if "antenna" in has:
        stand["antenna"] = [{"time": 0, "rotation": -8}, {"time": 0.7, "rotation": 8, "easing": "inOut"},
                            {"time": 1.4, "rotation": -8, "easing": "inOut"}]
    if "core" in has:
        stand["core"] = [{"time": 0, "scaleX": 1, "scaleY": 1}, {"time": 0.7, "scaleX": 1.15, "scaleY": 1.15, "easing": "inOut"},
                         {"time": 1.4, "scaleX": 1, "scaleY": 1, "easing": "inOut"}]
    if "propeller" in has:
        stand["propeller"] = [{"time": 0, "scaleX": 1}, {"time": 0.35, "scaleX": 0.2}, {"time": 0.7, "scaleX": 1},
                              {"time": 1.05, "scaleX": 0.2}, {"time": 1.4, "scaleX": 1}]
    if "head" in has:
        stand["head"] = [{"time": 0, "rotation": 0}, {"time": 0.7, "rotation": 4, "easing": "inOut"}, {"time": 1.4, "rotation": 0, "easing": "inOut"}]
    rig.move("stand", 1.4, True, stand)
    # A hit knocks the machine back (away from the party) and squeezes its eyes shut.
    damage = {
        "root": [{"time": 0, "x": 0, "rotation": 0}, {"time": 0.05, "x": 22 * k, "rotation": 10},
                 {"time": 0.12, "x": 12 * k, "rotation": -4}, {"time": 0.3, "x": 0, "rotation": 0, "easing": "out"}],
        "eyes": [{"time": 0, "scaleY": 1, "scaleX": 1}, {"time": 0.04, "scaleY": 0.25, "scaleX": 1.2},
                 {"time": 0.24, "scaleY": 0.25, "scaleX": 1.2}, {"time": 0.3, "scaleY": 1, "scaleX": 1}],
        "arm_f": [{"time": 0, "rotation": 0}, {"time": 0.06, "rotation": -40}, {"time": 0.3, "rotation": 0}],
        "arm_b": [{"time": 0, "rotation": 0}, {"time": 0.06, "rotation": 40}, {"time": 0.3, "rotation": 0}],
    }
    rig.move("damage", 0.3, False, damage)
    # Death: the machine jolts, its head and arms fly off and everything fades within the half second it is shown.
    dead = {
        "root": [{"time": 0, "x": 0, "y": 0, "rotation": 0, "opacity": 255}, {"time": 0.1, "x": 18 * k, "y": 10 * k, "rotation": 14},
                 {"time": 0.5, "x": 40 * k, "y": -30 * k, "rotation": 40, "opacity": 0, "easing": "in"}],
        "arm_f": [{"time": 0, "x": 0, "y": 0, "rotation": 0}, {"time": 0.4, "x": -50 * k, "y": 30 * k, "rotation": -120, "easing": "out"}],
        "arm_b": [{"time": 0, "x": 0, "y": 0, "rotation": 0}, {"time": 0.4, "x": 50 * k, "y": 40 * k, "rotation": 120, "easing": "out"}],
        "eyes": [{"time": 0, "scaleX": 1, "scaleY": 1}, {"time": 0.1, "scaleX": 0.2, "scaleY": 0.2}],
    }
    if "head" in has:
        dead["head"] = [{"time": 0, "y": 0, "rotation": 0}, {"time": 0.4, "y": 60 * k, "rotation": -50, "easing": "out"}]
    if "crown" in has:
        dead["crown"] = [{"time": 0, "y": 0, "rotation": 0}, {"time": 0.4, "y": 90 * k, "rotation": 90, "easing": "out"}]
    rig.move("dead", 0.5, False, dead)
