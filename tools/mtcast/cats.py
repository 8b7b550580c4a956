# The cat troopers: one parametric cat (head, ears, eyes, body, limbs, tail as separate parts) dressed in hats,
# armour, capes and weapons per evolution, with the movements the battle plays.
from .kit import BLANK, INK, LINE, Part, Rig, capsule, gear_path, shade, shine, star, style

# --- fur and face --------------------------------------------------------------------------------------------------

HEAD_W, HEAD_H, HEAD_PX, HEAD_PY = 200, 190, 100, 172
HCX, HCY = 100, 108  # centre of the face in the head canvas


def head_outline(wide: float) -> str:
    rx, ry = 70 * wide, 58
    return (f"M {HCX - rx} {HCY + 5} C {HCX - rx} {HCY - ry - 8}, {HCX + rx} {HCY - ry - 8}, {HCX + rx} {HCY + 5} "
            f"C {HCX + rx} {HCY + ry + 4}, {HCX - rx} {HCY + ry + 4}, {HCX - rx} {HCY + 5} Z")


def fur_patches(pattern: str, colors: list[str], wide: float) -> str:
    """Patches of a cat's coat on its head, clipped to the head's shape by the caller."""
    if not colors:
        return ""
    a = colors + [colors[-1]] * 3
    if pattern == "calico":
        return (f'<path d="M 20 40 Q 70 20 96 52 Q 92 92 52 100 Q 24 96 20 40 Z" fill="{a[0]}"/>'
                f'<path d="M 124 44 Q 170 40 180 96 Q 150 104 128 80 Q 118 60 124 44 Z" fill="{a[1]}"/>')
    if pattern == "buchi":
        return (f'<ellipse cx="{HCX + 30 * wide}" cy="{HCY - 30}" rx="46" ry="36" fill="{a[0]}"/>'
                f'<ellipse cx="{HCX - 44 * wide}" cy="{HCY - 40}" rx="26" ry="22" fill="{a[0]}"/>')
    if pattern == "tabby":
        stripes = "".join(f'<path d="M {HCX + dx} {HCY - 66} Q {HCX + dx * 1.1} {HCY - 44} {HCX + dx * 0.8} {HCY - 30}" '
                          f'fill="none" stroke="{a[0]}" stroke-width="9" stroke-linecap="round"/>'
                          for dx in (-22, 0, 22))
        cheeks = (f'<path d="M {HCX + 66 * wide} {HCY - 4} l -20 6 M {HCX + 68 * wide} {HCY + 12} l -20 2" '
                  f'stroke="{a[0]}" stroke-width="7" stroke-linecap="round"/>')
        return stripes + cheeks
    if pattern == "points":  # a Siamese: dark mask and ears
        return (f'<ellipse cx="{HCX - 8}" cy="{HCY + 26}" rx="{44 * wide}" ry="34" fill="{a[0]}" opacity="0.85"/>')
    if pattern == "mackerel":
        return (f'<path d="M 40 70 Q 100 40 160 70 L 160 56 Q 100 24 40 56 Z" fill="{a[0]}"/>'
                f'<path d="M 150 100 l 30 -8 M 150 116 l 30 0" stroke="{a[0]}" stroke-width="8" stroke-linecap="round"/>')
    return ""


def cat_head(fur: str, pattern: str, colors: list[str], wide: float = 1.0, ear_inner="#ff9fc0",
             ears: tuple[str, str] | None = None, scar=False) -> Part:
    ears = ears or (fur, fur)
    rx = 70 * wide
    def ear(x0, x1, tipx, color):
        return (f'<path d="M {x0} 86 Q {tipx - 6} 12 {tipx} 14 Q {tipx + 6} 14 {x1} 74 Z" {style(color)}/>'
                f'<path d="M {x0 + (x1 - x0) * 0.22} 80 Q {tipx} 34 {tipx + (x1 - tipx) * 0.2} 36 '
                f'Q {x1 - (x1 - x0) * 0.25} 70 {x1 - (x1 - x0) * 0.2} 76 Z" fill="{ear_inner}"/>')
    left = ear(HCX - rx + 4, HCX - rx * 0.18, HCX - rx * 0.72, ears[0])
    right = ear(HCX + rx * 0.22, HCX + rx - 2, HCX + rx * 0.7, ears[1])
    outline = head_outline(wide)
    face = (f'<ellipse cx="{HCX - 16}" cy="{HCY + 28}" rx="{30 * wide}" ry="20" fill="#fff" opacity="0.55"/>'
            f'<ellipse cx="{HCX - 50 * wide}" cy="{HCY + 22}" rx="13" ry="8" fill="#ff7fa8" opacity="0.55"/>'
            f'<ellipse cx="{HCX + 28 * wide}" cy="{HCY + 22}" rx="13" ry="8" fill="#ff7fa8" opacity="0.55"/>'
            f'<path d="M {HCX - 24} {HCY + 16} q 5 5 10 0 q -5 -5 -10 0 Z" fill="#ff6f9a" stroke="{INK}" stroke-width="3"/>'
            f'<path d="M {HCX - 30} {HCY + 26} q 5 7 11 0 q 6 7 11 0" fill="none" stroke="{INK}" stroke-width="4" '
            f'stroke-linecap="round"/>'
            f'<path d="M {HCX - rx + 8} {HCY + 12} l -26 -6 M {HCX - rx + 8} {HCY + 22} l -26 4 '
            f'M {HCX + rx - 10} {HCY + 12} l 24 -6 M {HCX + rx - 10} {HCY + 22} l 24 4" stroke="{INK}" '
            f'stroke-width="3.5" stroke-linecap="round"/>')
    scar_line = (f'<path d="M {HCX + 8} {HCY - 42} l 20 34 M {HCX + 6} {HCY - 26} l 20 -8" stroke="{INK}" '
                 f'stroke-width="4" stroke-linecap="round"/>' if scar else "")
    body = (f'<defs><clipPath id="§h"><path d="{outline}"/></clipPath></defs>'
            f'{left}{right}'
            f'<path d="{outline}" fill="{fur}"/>'
            f'<g clip-path="url(#§h)">{fur_patches(pattern, colors, wide)}</g>'
            f'<path d="{outline}" fill="none" stroke="{INK}" stroke-width="{LINE}" stroke-linejoin="round"/>'
            f'{face}{scar_line}{shine(HCX - 30, HCY - 36, 18, 9)}')
    return Part(HEAD_W, HEAD_H, HEAD_PX, HEAD_PY, body, "head with ears, face and coat")


def cat_eyes(iris: str, kind: str = "round") -> Part:
    """Both eyes in one picture, so a blink is one squash of the bone."""
    w, h = 110, 56
    def eye(cx, r):
        if kind == "sleepy":
            return (f'<path d="M {cx - r} {28} q {r} {-r * 0.9} {2 * r} 0 Z" fill="{INK}"/>'
                    f'<path d="M {cx - r} {28} q {r} {r * 0.6} {2 * r} 0" fill="{iris}" stroke="{INK}" stroke-width="4"/>')
        if kind == "sharp":
            return (f'<path d="M {cx - r} 30 Q {cx} {30 - r * 1.4} {cx + r} 24 Q {cx} {30 + r} {cx - r} 30 Z" '
                    f'fill="{iris}" stroke="{INK}" stroke-width="4"/>'
                    f'<ellipse cx="{cx}" cy="28" rx="{r * 0.25}" ry="{r * 0.8}" fill="{INK}"/>'
                    f'<circle cx="{cx - r * 0.25}" cy="{22}" r="{r * 0.22}" fill="#fff"/>')
        return (f'<ellipse cx="{cx}" cy="28" rx="{r}" ry="{r * 1.15}" fill="{INK}"/>'
                f'<ellipse cx="{cx}" cy="{28 + r * 0.35}" rx="{r * 0.7}" ry="{r * 0.6}" fill="{iris}"/>'
                f'<circle cx="{cx - r * 0.3}" cy="{28 - r * 0.45}" r="{r * 0.38}" fill="#fff"/>'
                f'<circle cx="{cx + r * 0.35}" cy="{28 + r * 0.4}" r="{r * 0.16}" fill="#fff"/>')
    return Part(w, h, 55, 28, eye(24, 15) + eye(80, 13), "eyes, blinked by squashing the bone")


def cat_body(fur: str, belly: str, broad: float = 1.0) -> Part:
    w, h = 150, 130
    rx = 46 * broad
    path = (f"M {75 - rx} 30 Q 75 0 {75 + rx} 30 Q {75 + rx + 10} 80 {75 + rx - 6} 108 "
            f"Q 75 128 {75 - rx + 6} 108 Q {75 - rx - 10} 80 {75 - rx} 30 Z")
    return Part(w, h, 75, 62,
                f'<path d="{path}" {style(fur)}/>'
                f'<ellipse cx="68" cy="78" rx="{26 * broad}" ry="32" fill="{belly}"/>'
                f'{shine(60, 34, 16, 7)}', "body")


def cat_arm(fur: str, paw: str = "#fff") -> Part:
    return Part(60, 90, 30, 16, capsule(30, 16, 30, 58, 14, fur) +
                f'<circle cx="30" cy="66" r="16" {style(paw)}/>', "arm with its paw")


def cat_leg(fur: str, paw: str = "#fff") -> Part:
    return Part(64, 70, 32, 12, capsule(32, 12, 32, 38, 15, fur) +
                f'<ellipse cx="26" cy="52" rx="22" ry="13" {style(paw)}/>', "leg with its foot")


def cat_tail(fur: str, tip: str) -> Part:
    d = "M 16 96 C 40 96 70 86 64 52 C 60 28 80 14 96 20"
    return Part(110, 120, 16, 96,
                f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="{28 + LINE}" stroke-linecap="round"/>'
                f'<path d="{d}" fill="none" stroke="{fur}" stroke-width="26" stroke-linecap="round"/>'
                f'<path d="M 78 22 C 84 18 90 18 96 20" fill="none" stroke="{tip}" stroke-width="24" '
                f'stroke-linecap="round"/>', "tail")


# --- things to wear -------------------------------------------------------------------------------------------------

def on_head(body: str, note: str) -> Part:
    return Part(HEAD_W, HEAD_H, HEAD_PX, HEAD_PY, body, note)


def hat(kind: str, c1: str, c2: str = "#ffd84a", c3: str = "#ff5468") -> Part:
    x, y = HCX, HCY
    if kind == "bandana":
        return on_head(f'<path d="M {x - 66} {y - 30} Q {x} {y - 70} {x + 66} {y - 30} L {x + 62} {y - 14} '
                       f'Q {x} {y - 48} {x - 62} {y - 14} Z" {style(c1)}/>'
                       f'<path d="M {x + 58} {y - 26} l 30 -10 l -8 22 Z M {x + 58} {y - 22} l 26 14 l 4 -20 Z" {style(c1)}/>'
                       f'<circle cx="{x - 20}" cy="{y - 38}" r="4" fill="#fff"/><circle cx="{x + 10}" cy="{y - 42}" r="4" fill="#fff"/>',
                       "bandana")
    if kind == "cap":
        return on_head(f'<path d="M {x - 62} {y - 30} Q {x - 50} {y - 86} {x + 10} {y - 86} Q {x + 66} {y - 80} {x + 64} {y - 30} Z" {style(c1)}/>'
                       f'<path d="M {x - 64} {y - 32} Q {x - 100} {y - 30} {x - 104} {y - 20} Q {x - 80} {y - 14} {x - 40} {y - 26} Z" {style(shade(c1, 0.75))}/>'
                       f'<circle cx="{x}" cy="{y - 58}" r="13" {style(c2, 4)}/>{shine(x - 30, y - 66, 14, 6)}', "cap")
    if kind in ("knight", "crest", "crown"):
        metal = c1
        dome = (f'<path d="M {x - 72} {y - 4} Q {x - 76} {y - 96} {x} {y - 98} Q {x + 76} {y - 96} {x + 72} {y - 4} '
                f'L {x + 56} {y - 2} L {x + 52} {y - 36} L {x - 52} {y - 36} L {x - 56} {y - 2} Z" {style(metal)}/>'
                f'<path d="M {x - 56} {y - 36} L {x + 52} {y - 36}" stroke="{shade(metal, 0.6)}" stroke-width="6"/>'
                f'{shine(x - 30, y - 72, 20, 9)}')
        ears = (f'<path d="M {x - 60} {y - 64} L {x - 52} {y - 110} L {x - 24} {y - 84} Z" {style(metal)}/>'
                f'<path d="M {x + 26} {y - 84} L {x + 50} {y - 110} L {x + 60} {y - 64} Z" {style(metal)}/>')
        if kind == "knight":
            top = (f'<path d="M {x + 4} {y - 96} Q {x + 40} {y - 150} {x + 90} {y - 120} Q {x + 50} {y - 112} {x + 24} {y - 90} Z" '
                   f'{style(c3)}/>')
            return on_head(ears + top + dome, "knight's helmet with a plume")
        if kind == "crest":
            top = (f'<path d="M {x - 30} {y - 92} L {x} {y - 146} L {x + 30} {y - 92} Z" {style(c2)}/>'
                   f'<circle cx="{x}" cy="{y - 112}" r="8" {style(c3, 4)}/>')
            return on_head(ears + top + dome + f'<polygon points="{star(x, y - 56, 14, 6)}" {style(c3, 4)}/>',
                           "golden helmet with a crest")
        wings = (f'<path d="M {x - 70} {y - 50} Q {x - 120} {y - 90} {x - 96} {y - 130} Q {x - 84} {y - 96} {x - 62} {y - 80} Z" {style("#fff")}/>'
                 f'<path d="M {x + 70} {y - 50} Q {x + 120} {y - 90} {x + 96} {y - 130} Q {x + 84} {y - 96} {x + 62} {y - 80} Z" {style("#fff")}/>')
        crown = (f'<path d="M {x - 40} {y - 92} L {x - 44} {y - 136} L {x - 20} {y - 112} L {x} {y - 146} L {x + 20} {y - 112} '
                 f'L {x + 44} {y - 136} L {x + 40} {y - 92} Z" {style(c2)}/>'
                 f'<circle cx="{x}" cy="{y - 108}" r="9" {style(c3, 4)}/>')
        return on_head(wings + ears + crown + dome + f'<polygon points="{star(x, y - 56, 15, 6)}" {style("#46b8ff", 4)}/>',
                       "winged crown-helmet of the legend")
    if kind == "wizard":
        return on_head(f'<path d="M {x - 84} {y - 26} Q {x} {y - 50} {x + 84} {y - 26} Q {x + 70} {y - 10} {x} {y - 16} '
                       f'Q {x - 70} {y - 10} {x - 84} {y - 26} Z" {style(c1)}/>'
                       f'<path d="M {x - 52} {y - 34} Q {x - 10} {y - 120} {x + 40} {y - 170} Q {x + 30} {y - 110} {x + 52} {y - 34} Z" {style(c1)}/>'
                       f'<path d="M {x - 50} {y - 42} Q {x} {y - 56} {x + 50} {y - 42}" fill="none" stroke="{c2}" stroke-width="10"/>'
                       f'<polygon points="{star(x + 6, y - 84, 13, 5.5)}" {style(c2, 3.5)}/>', "wizard's hat")
    if kind == "goggles":
        return on_head(f'<path d="M {x - 70} {y - 44} Q {x} {y - 70} {x + 70} {y - 44}" fill="none" stroke="{INK}" stroke-width="14"/>'
                       f'<path d="M {x - 70} {y - 44} Q {x} {y - 70} {x + 70} {y - 44}" fill="none" stroke="{c2}" stroke-width="7"/>'
                       f'<circle cx="{x - 24}" cy="{y - 56}" r="18" {style(c1)}/><circle cx="{x + 20}" cy="{y - 58}" r="18" {style(c1)}/>'
                       f'{shine(x - 28, y - 62, 7, 4, 0, 0.8)}{shine(x + 16, y - 64, 7, 4, 0, 0.8)}', "goggles")
    if kind == "headband":
        return on_head(f'<path d="M {x - 70} {y - 34} Q {x} {y - 62} {x + 70} {y - 34} L {x + 68} {y - 18} Q {x} {y - 46} {x - 68} {y - 18} Z" {style(c1)}/>'
                       f'<path d="M {x + 64} {y - 28} q 34 -4 40 20 q -26 -4 -40 -6 Z M {x + 64} {y - 24} q 20 20 20 44 q -14 -20 -22 -30 Z" {style(c1)}/>'
                       f'<circle cx="{x - 4}" cy="{y - 42}" r="9" {style(c2, 3.5)}/>', "fighter's headband")
    if kind == "hood":
        return on_head(f'<path d="M {x - 78} {y + 10} Q {x - 84} {y - 94} {x} {y - 96} Q {x + 84} {y - 94} {x + 78} {y + 10} '
                       f'L {x + 62} {y + 4} Q {x + 60} {y - 50} {x} {y - 52} Q {x - 60} {y - 50} {x - 62} {y + 4} Z" {style(c1)}/>'
                       f'<path d="M {x - 66} {y - 64} L {x - 56} {y - 112} L {x - 28} {y - 88} Z M {x + 28} {y - 88} L {x + 56} {y - 112} L {x + 66} {y - 64} Z" {style(c1)}/>',
                       "hood with ear tips")
    if kind == "feather":
        return on_head(f'<path d="M {x - 70} {y - 38} Q {x} {y - 64} {x + 70} {y - 38} L {x + 68} {y - 24} Q {x} {y - 50} {x - 68} {y - 24} Z" {style(c1)}/>'
                       f'<path d="M {x + 40} {y - 48} Q {x + 70} {y - 130} {x + 110} {y - 140} Q {x + 90} {y - 90} {x + 54} {y - 44} Z" {style(c2)}/>'
                       f'<path d="M {x + 48} {y - 50} Q {x + 80} {y - 100} {x + 104} {y - 134}" stroke="{INK}" stroke-width="3" fill="none"/>',
                       "band with a feather")
    if kind == "koban":  # a merchant's round hat with a gold coin
        return on_head(f'<ellipse cx="{x}" cy="{y - 44}" rx="86" ry="18" {style(c1)}/>'
                       f'<path d="M {x - 50} {y - 48} Q {x - 50} {y - 110} {x} {y - 110} Q {x + 50} {y - 110} {x + 50} {y - 48} Z" {style(c1)}/>'
                       f'<ellipse cx="{x}" cy="{y - 74}" rx="16" ry="22" {style(c2, 4)}/>'
                       f'<path d="M {x - 6} {y - 82} h 12 M {x - 6} {y - 66} h 12" stroke="{INK}" stroke-width="3"/>', "merchant's hat with a gold coin")
    if kind == "tiara":
        return on_head(f'<path d="M {x - 50} {y - 50} Q {x} {y - 70} {x + 50} {y - 50} L {x + 30} {y - 76} L {x + 14} {y - 62} L {x} {y - 92} '
                       f'L {x - 14} {y - 62} L {x - 30} {y - 76} Z" {style(c2)}/><circle cx="{x}" cy="{y - 66}" r="7" {style(c3, 3)}/>', "tiara")
    raise ValueError(f"unknown hat {kind}")


BODY_W, BODY_H, BODY_PX, BODY_PY = 150, 130, 75, 62


def on_body(body: str, note: str) -> Part:
    return Part(BODY_W, BODY_H, BODY_PX, BODY_PY, body, note)


def armour(kind: str, c1: str, c2: str = "#ffd84a", c3: str = "#ff5468", broad: float = 1.0) -> Part:
    rx = 46 * broad
    if kind == "scarf":
        return on_body(f'<path d="M {75 - rx * 0.8} 18 Q 75 40 {75 + rx * 0.8} 18 L {75 + rx * 0.8} 34 Q 75 56 {75 - rx * 0.8} 34 Z" {style(c1)}/>'
                       f'<path d="M {75 + 16} 40 l 18 44 l -22 -4 Z" {style(c1)}/>', "scarf")
    if kind == "vest":
        return on_body(f'<path d="M {75 - rx} 34 Q 75 8 {75 + rx} 34 L {75 + rx + 2} 96 Q 75 112 {75 - rx - 2} 96 Z" {style(c1)}/>'
                       f'<path d="M 75 22 L 75 104" stroke="{INK}" stroke-width="4"/>'
                       f'<circle cx="66" cy="52" r="5" fill="{c2}" stroke="{INK}" stroke-width="3"/>'
                       f'<circle cx="66" cy="76" r="5" fill="{c2}" stroke="{INK}" stroke-width="3"/>'
                       f'<path d="M {75 - rx - 4} 92 L {75 + rx + 4} 92 L {75 + rx + 2} 104 L {75 - rx - 2} 104 Z" {style(shade(c1, 0.6), 5)}/>',
                       "vest with a belt")
    if kind in ("plate", "plate_gem", "plate_star"):
        gem = ""
        if kind == "plate_gem":
            gem = f'<path d="M 70 48 L 82 62 L 70 78 L 58 62 Z" {style(c3, 4)}/>{shine(66, 56, 4, 3, 0, 0.8)}'
        if kind == "plate_star":
            gem = f'<polygon points="{star(70, 62, 18, 8)}" {style(c3, 4)}/>'
        return on_body(f'<path d="M {75 - rx - 4} 30 Q 75 4 {75 + rx + 4} 30 L {75 + rx} 84 Q 75 104 {75 - rx} 84 Z" {style(c1)}/>'
                       f'<path d="M {75 - rx} 80 Q 75 98 {75 + rx} 80" fill="none" stroke="{c2}" stroke-width="7"/>'
                       f'<ellipse cx="{75 - rx - 4}" cy="30" rx="20" ry="16" {style(c2)}/>'
                       f'<ellipse cx="{75 + rx + 4}" cy="30" rx="20" ry="16" {style(c2)}/>'
                       f'{gem}{shine(56, 32, 18, 7)}', "armour")
    if kind == "robe":
        return on_body(f'<path d="M {75 - rx} 26 Q 75 6 {75 + rx} 26 L {75 + rx + 14} 118 Q 75 128 {75 - rx - 14} 118 Z" {style(c1)}/>'
                       f'<path d="M 75 18 L 64 118" stroke="{c2}" stroke-width="7"/>'
                       f'<polygon points="{star(96, 84, 10, 4.5)}" fill="{c2}"/>', "robe")
    if kind == "belt":
        return on_body(f'<path d="M {75 - rx - 6} 78 L {75 + rx + 6} 78 L {75 + rx + 4} 98 L {75 - rx - 4} 98 Z" {style(c1, 5)}/>'
                       f'<ellipse cx="68" cy="88" rx="20" ry="14" {style(c2, 4)}/>'
                       f'<polygon points="{star(68, 88, 9, 4)}" fill="{c3}"/>', "champion's belt")
    if kind == "sash":
        return on_body(f'<path d="M {75 - rx} 20 L {75 + rx} 96 L {75 + rx - 12} 106 L {75 - rx - 6} 34 Z" {style(c1, 5)}/>'
                       f'<circle cx="70" cy="60" r="9" {style(c2, 4)}/>', "sash with a badge")
    if kind == "pouch":
        return on_body(f'<path d="M {75 - rx} 20 L {75 + rx} 96" stroke="{INK}" stroke-width="12"/><path d="M {75 - rx} 20 L {75 + rx} 96" stroke="{c1}" stroke-width="6"/>'
                       f'<path d="M {75 + rx - 30} 86 Q {75 + rx - 34} 118 {75 + rx} 120 Q {75 + rx + 30} 118 {75 + rx + 22} 86 Z" {style(shade(c1, 0.8))}/>'
                       f'<ellipse cx="{75 + rx - 4}" cy="102" rx="9" ry="12" {style(c2, 3.5)}/>', "pouch of coins")
    raise ValueError(f"unknown armour {kind}")


def cape(color: str, lining: str, long: float = 1.0) -> Part:
    h = int(150 * long)
    return Part(170, h + 20, 85, 20,
                f'<path d="M 50 20 Q 85 10 120 20 L {150} {h} Q 85 {h + 16} {20} {h} Z" {style(color)}/>'
                f'<path d="M 60 26 L 34 {h - 6} Q 50 {h} 62 {h + 2} Z" fill="{lining}" opacity="0.8"/>', "cape")


# --- weapons: held in the front paw; the pivot is the grip, the canvas points up when the arm hangs ---------------

def weapon(kind: str, c1: str, c2: str = "#ffd84a", c3: str = "#ff5468", size: float = 1.0) -> Part:
    if kind == "sword":
        L = int(150 * size)
        w, h = 80, L + 70
        gx, gy = 40, L + 20
        return Part(w, h, gx, gy,
                    f'<path d="M {gx - 11} {gy - 14} L {gx - 11} 24 Q {gx} 2 {gx + 11} 24 L {gx + 11} {gy - 14} Z" {style(c1)}/>'
                    f'<path d="M {gx - 3} {gy - 20} L {gx - 3} 30" stroke="#fff" stroke-width="4" opacity="0.7"/>'
                    f'<rect x="{gx - 30}" y="{gy - 18}" width="60" height="14" rx="7" {style(c2, 5)}/>'
                    f'<rect x="{gx - 8}" y="{gy - 6}" width="16" height="34" rx="6" {style(c3, 5)}/>'
                    f'<circle cx="{gx}" cy="{gy + 34}" r="9" {style(c2, 5)}/>', "sword")
    if kind == "flame_sword":
        L = int(160 * size)
        gx, gy = 50, L + 20
        return Part(100, L + 70, gx, gy,
                    f'<path d="M {gx - 22} {gy - 10} Q {gx - 36} 60 {gx} 0 Q {gx + 36} 60 {gx + 22} {gy - 10} Z" fill="{c3}" opacity="0.55"/>'
                    f'<path d="M {gx - 12} {gy - 14} L {gx - 12} 26 Q {gx} 4 {gx + 12} 26 L {gx + 12} {gy - 14} Z" {style(c1)}/>'
                    f'<path d="M {gx - 3} {gy - 20} L {gx - 3} 30" stroke="#fff" stroke-width="5" opacity="0.8"/>'
                    f'<path d="M {gx - 36} {gy - 22} Q {gx} {gy - 2} {gx + 36} {gy - 22} L {gx + 30} {gy - 6} Q {gx} {gy + 6} {gx - 30} {gy - 6} Z" {style(c2, 5)}/>'
                    f'<rect x="{gx - 8}" y="{gy - 4}" width="16" height="32" rx="6" {style(INK, 2)}/>'
                    f'<circle cx="{gx}" cy="{gy + 34}" r="10" {style(c2, 5)}/>', "glowing sword")
    if kind == "wood_sword":
        L = int(120 * size)
        gx, gy = 40, L + 20
        return Part(80, L + 70, gx, gy,
                    f'<rect x="{gx - 11}" y="12" width="22" height="{gy - 12}" rx="11" {style(c1)}/>'
                    f'<path d="M {gx - 3} 26 L {gx - 3} {gy - 10}" stroke="{shade(c1, 0.7)}" stroke-width="4"/>'
                    f'<rect x="{gx - 24}" y="{gy - 10}" width="48" height="12" rx="6" {style(c2, 5)}/>'
                    f'<rect x="{gx - 8}" y="{gy}" width="16" height="30" rx="6" {style(c3, 5)}/>', "wooden sword")
    if kind == "glove":
        return Part(80, 80, 40, 40, f'<path d="M 14 40 Q 12 10 40 10 Q 70 10 68 40 Q 66 68 40 70 Q 14 68 14 40 Z" {style(c1)}/>'
                    f'<path d="M 18 44 Q 8 30 20 24" fill="none" stroke="{INK}" stroke-width="4"/>'
                    f'<rect x="20" y="56" width="40" height="16" rx="6" {style(c2, 5)}/>{shine(34, 24, 12, 6)}', "boxing glove")
    if kind == "raygun":
        return Part(120, 90, 84, 52,
                    f'<path d="M 8 30 L 92 22 Q 104 22 104 36 L 104 46 Q 104 56 92 56 L 8 52 Z" {style(c1)}/>'
                    f'<rect x="74" y="48" width="22" height="38" rx="8" {style(shade(c1, 0.7))}/>'
                    f'<circle cx="10" cy="41" r="12" {style(c2, 5)}/>'
                    f'<path d="M 40 30 L 40 50 M 56 28 L 56 52" stroke="{c3}" stroke-width="6"/>{shine(60, 30, 18, 4, 0)}', "ray gun")
    if kind == "staff":
        L = int(190 * size)
        return Part(80, L + 40, 40, L - 40,
                    f'<rect x="33" y="50" width="14" height="{L - 20}" rx="7" {style(c1, 5)}/>'
                    f'<path d="M 40 60 Q 8 40 20 14 Q 40 34 40 60 Q 72 40 60 14 Q 40 34 40 60" fill="none" stroke="{INK}" stroke-width="6"/>'
                    f'<circle cx="40" cy="36" r="20" {style(c2)}/>{shine(34, 28, 7, 5, 0, 0.8)}', "magic staff")
    if kind == "hammer":
        L = int(150 * size)
        return Part(140, L + 70, 70, L + 20,
                    f'<rect x="62" y="40" width="16" height="{L}" rx="7" {style(c1, 5)}/>'
                    f'<rect x="12" y="4" width="116" height="62" rx="14" {style(c2)}/>'
                    f'<rect x="4" y="14" width="18" height="42" rx="6" {style(c3, 5)}/>'
                    f'<rect x="118" y="14" width="18" height="42" rx="6" {style(c3, 5)}/>{shine(46, 18, 24, 7, 0)}', "hammer")
    if kind == "bow":
        return Part(90, 200, 30, 100,
                    f'<path d="M 60 8 Q 0 100 60 192" fill="none" stroke="{INK}" stroke-width="18" stroke-linecap="round"/>'
                    f'<path d="M 60 8 Q 0 100 60 192" fill="none" stroke="{c1}" stroke-width="10" stroke-linecap="round"/>'
                    f'<path d="M 60 8 L 60 192" stroke="#fff" stroke-width="3"/>'
                    f'<circle cx="60" cy="8" r="8" {style(c2, 4)}/><circle cx="60" cy="192" r="8" {style(c2, 4)}/>', "bow")
    if kind == "coin_sword":
        L = int(130 * size)
        gx, gy = 45, L + 20
        return Part(90, L + 70, gx, gy,
                    f'<path d="M {gx - 10} {gy - 14} L {gx - 10} 24 Q {gx} 6 {gx + 10} 24 L {gx + 10} {gy - 14} Z" {style(c1)}/>'
                    f'<ellipse cx="{gx}" cy="{gy - 12}" rx="26" ry="18" {style(c2, 5)}/>'
                    f'<rect x="{gx - 6}" y="{gy - 20}" width="12" height="16" fill="none" stroke="{INK}" stroke-width="3"/>'
                    f'<rect x="{gx - 8}" y="{gy + 4}" width="16" height="28" rx="6" {style(c3, 5)}/>', "coin-guard sword")
    raise ValueError(f"unknown weapon {kind}")


def shield(c1: str, c2: str, emblem: str = "paw") -> Part:
    mark = (f'<circle cx="45" cy="58" r="11" fill="{c2}"/><circle cx="30" cy="38" r="6" fill="{c2}"/>'
            f'<circle cx="45" cy="32" r="6" fill="{c2}"/><circle cx="60" cy="38" r="6" fill="{c2}"/>'
            if emblem == "paw" else f'<polygon points="{star(45, 50, 20, 9)}" fill="{c2}" stroke="{INK}" stroke-width="4"/>')
    return Part(90, 110, 45, 50, f'<path d="M 8 14 Q 45 0 82 14 Q 84 70 45 104 Q 6 70 8 14 Z" {style(c1)}/>{mark}'
                f'{shine(28, 24, 12, 6)}', "shield")


# --- the figure -----------------------------------------------------------------------------------------------------

ARM_F_REST = 12  # the weapon arm hangs a little forward


def build_cat(name: str, look: dict, evolutions: list[dict], motions: list[str], prefix: str) -> Rig:
    """look: fur, belly, pattern, colors, iris, eyes, wide, broad, paw, tail_tip; each evolution: parts by bone."""
    rig = Rig(name)
    fur, belly = look["fur"], look.get("belly", "#fff")
    paw = look.get("paw", "#fff")
    f = lambda n: f"{prefix}/{n}.png"

    def slot(bone: str) -> list[tuple[str, Part]]:
        """Every picture a dressable bone can show over the evolutions, first stage first."""
        seen, out = set(), []
        for evo in evolutions:
            frame = evo["parts"].get(bone)
            if frame and frame != "opacity0" and frame not in seen:
                seen.add(frame)
                out.append((frame, evo["pictures"][bone]))
        return out or [(f("blank"), BLANK)]

    rig.bone("root", None, 0, 0, 0, [])
    rig.bone("tail", "root", 40, -60, 1, [(f("tail"), cat_tail(fur, look.get("tail_tip", fur)))])
    rig.bone("cape", "root", 0, -8, 2, slot("cape"))
    rig.bone("leg_b", "root", 20, -100, 3, [(f("leg"), cat_leg(fur, paw))])
    rig.bone("arm_b", "root", 34, -28, 4, [(f("arm"), cat_arm(fur, paw))], rotation=-10)
    rig.bone("shield", "arm_b", 0, -50, 5, slot("shield"))
    rig.bone("body", "root", 0, -50, 6, [(f("body"), cat_body(fur, belly, look.get("broad", 1.0)))])
    rig.bone("armor", "body", 0, 0, 7, slot("armor"))
    rig.bone("leg_f", "root", -20, -100, 8, [(f("leg"), cat_leg(fur, paw))])
    rig.bone("head", "body", 0, 48, 9,
             [(f("head"), cat_head(fur, look["pattern"], look.get("colors", []), look.get("wide", 1.0),
                                   ear_inner=look.get("ear_inner", "#ff9fc0"), ears=look.get("ears"),
                                   scar=look.get("scar", False)))])
    rig.bone("eyes", "head", -16, 66, 10, [(f("eyes"), cat_eyes(look.get("iris", "#6ad65a"), look.get("eyes", "round")))])
    rig.bone("hat", "head", 0, 0, 11, slot("hat"))
    rig.bone("arm_f", "root", -24, -26, 13, [(f("arm"), cat_arm(fur, paw))], rotation=ARM_F_REST)
    rig.bone("weapon", "arm_f", 0, -50, 12, slot("weapon"), rotation=look.get("grip", -150))

    stand(rig)
    for motion in motions:
        MOTIONS[motion](rig)
    return rig


def stand(rig: Rig):
    rig.move("stand", 1.2, True, {
        "body": [{"time": 0, "y": 0, "scaleY": 1}, {"time": 0.6, "y": -3, "scaleY": 0.97, "easing": "inOut"},
                 {"time": 1.2, "y": 0, "scaleY": 1, "easing": "inOut"}],
        "head": [{"time": 0, "rotation": 0}, {"time": 0.6, "rotation": -4, "easing": "inOut"},
                 {"time": 1.2, "rotation": 0, "easing": "inOut"}],
        "tail": [{"time": 0, "rotation": 0}, {"time": 0.6, "rotation": 12, "easing": "inOut"},
                 {"time": 1.2, "rotation": 0, "easing": "inOut"}],
        "arm_f": [{"time": 0, "rotation": 0}, {"time": 0.6, "rotation": 4, "easing": "inOut"},
                  {"time": 1.2, "rotation": 0, "easing": "inOut"}],
        "arm_b": [{"time": 0, "rotation": 0}, {"time": 0.6, "rotation": -4, "easing": "inOut"},
                  {"time": 1.2, "rotation": 0, "easing": "inOut"}],
        "eyes": [{"time": 0, "scaleY": 1}, {"time": 0.96, "scaleY": 1}, {"time": 1.02, "scaleY": 0.12},
                 {"time": 1.08, "scaleY": 1}, {"time": 1.2, "scaleY": 1}],
    })


# Attack motions: the front arm swings from its rest (0); positive turns clockwise, which is forward for a figure
# facing left. Each is shorter than the half second after which the game returns to "stand".

def slash(rig):  # overhead chop
    rig.move("attack1", 0.42, False, {
        "arm_f": [{"time": 0, "rotation": 0}, {"time": 0.1, "rotation": -170, "easing": "out"},
                  {"time": 0.2, "rotation": -300, "easing": "in"}, {"time": 0.42, "rotation": 0, "easing": "inOut"}],
        "root": [{"time": 0, "x": 0}, {"time": 0.2, "x": -16, "easing": "out"}, {"time": 0.42, "x": 0}],
        "body": [{"time": 0, "rotation": 0}, {"time": 0.1, "rotation": 8}, {"time": 0.2, "rotation": -10},
                 {"time": 0.42, "rotation": 0}],
        "head": [{"time": 0, "rotation": 0}, {"time": 0.2, "rotation": -8}, {"time": 0.42, "rotation": 0}],
    })


def thrust(rig):
    rig.move("attack2", 0.38, False, {
        "arm_f": [{"time": 0, "rotation": 0, "x": 0}, {"time": 0.08, "rotation": 60, "x": 10},
                  {"time": 0.16, "rotation": 100, "x": -30, "easing": "out"}, {"time": 0.38, "rotation": 0, "x": 0}],
        "weapon": [{"time": 0, "rotation": 0}, {"time": 0.16, "rotation": 50, "easing": "out"}, {"time": 0.38, "rotation": 0}],
        "root": [{"time": 0, "x": 0}, {"time": 0.16, "x": -26, "easing": "out"}, {"time": 0.38, "x": 0, "easing": "inOut"}],
        "body": [{"time": 0, "rotation": 0}, {"time": 0.16, "rotation": -12}, {"time": 0.38, "rotation": 0}],
    })


def upper(rig):  # rising cut with a hop
    rig.move("attack3", 0.44, False, {
        "arm_f": [{"time": 0, "rotation": 0}, {"time": 0.08, "rotation": 30}, {"time": 0.22, "rotation": 175, "easing": "out"},
                  {"time": 0.44, "rotation": 0, "easing": "inOut"}],
        "root": [{"time": 0, "y": 0}, {"time": 0.08, "y": -6}, {"time": 0.22, "y": 34, "easing": "out"},
                 {"time": 0.44, "y": 0, "easing": "in"}],
        "leg_f": [{"time": 0, "rotation": 0}, {"time": 0.22, "rotation": 30}, {"time": 0.44, "rotation": 0}],
        "leg_b": [{"time": 0, "rotation": 0}, {"time": 0.22, "rotation": -20}, {"time": 0.44, "rotation": 0}],
    })


def spin(rig):  # whirlwind: the whole figure turns once
    rig.move("attack4", 0.46, False, {
        "root": [{"time": 0, "rotation": 0, "y": 0}, {"time": 0.3, "rotation": -360, "y": 24, "easing": "out"},
                 {"time": 0.46, "rotation": -360, "y": 0}],
        "arm_f": [{"time": 0, "rotation": 0}, {"time": 0.1, "rotation": 90}, {"time": 0.3, "rotation": 90},
                  {"time": 0.46, "rotation": 0}],
    })


def leap(rig):  # leaping double chop of the legend
    rig.move("attack5", 0.48, False, {
        "root": [{"time": 0, "x": 0, "y": 0}, {"time": 0.16, "x": -30, "y": 50, "easing": "out"},
                 {"time": 0.3, "x": -40, "y": 0, "easing": "in"}, {"time": 0.48, "x": 0, "y": 0, "easing": "inOut"}],
        "arm_f": [{"time": 0, "rotation": 0}, {"time": 0.16, "rotation": -200, "easing": "out"},
                  {"time": 0.3, "rotation": -300, "easing": "in"}, {"time": 0.48, "rotation": 0}],
        "arm_b": [{"time": 0, "rotation": 0}, {"time": 0.16, "rotation": 140}, {"time": 0.48, "rotation": 0}],
        "body": [{"time": 0, "rotation": 0}, {"time": 0.3, "rotation": -14}, {"time": 0.48, "rotation": 0}],
    })


def punch(rig):
    rig.move("attack", 0.4, False, {
        "arm_f": [{"time": 0, "rotation": 0, "x": 0}, {"time": 0.06, "rotation": 40, "x": 14},
                  {"time": 0.14, "rotation": 92, "x": -34, "easing": "out"}, {"time": 0.4, "rotation": 0, "x": 0}],
        "arm_b": [{"time": 0, "rotation": 0}, {"time": 0.14, "rotation": -30}, {"time": 0.4, "rotation": 0}],
        "root": [{"time": 0, "x": 0}, {"time": 0.14, "x": -20, "easing": "out"}, {"time": 0.4, "x": 0}],
        "body": [{"time": 0, "rotation": 0}, {"time": 0.14, "rotation": -10}, {"time": 0.4, "rotation": 0}],
    })


def shoot(rig):
    rig.move("attack", 0.4, False, {
        "arm_f": [{"time": 0, "rotation": 0}, {"time": 0.08, "rotation": 84, "easing": "out"},
                  {"time": 0.14, "rotation": 100}, {"time": 0.22, "rotation": 84}, {"time": 0.4, "rotation": 0}],
        "root": [{"time": 0, "x": 0}, {"time": 0.14, "x": 8}, {"time": 0.4, "x": 0}],
        "head": [{"time": 0, "rotation": 0}, {"time": 0.14, "rotation": 6}, {"time": 0.4, "rotation": 0}],
    })


def cast(rig):
    rig.move("attack", 0.5, False, {
        "arm_f": [{"time": 0, "rotation": 0}, {"time": 0.18, "rotation": 150, "easing": "out"},
                  {"time": 0.3, "rotation": 110}, {"time": 0.5, "rotation": 0, "easing": "inOut"}],
        "root": [{"time": 0, "y": 0}, {"time": 0.18, "y": 16, "easing": "out"}, {"time": 0.5, "y": 0}],
        "hat": [{"time": 0, "rotation": 0}, {"time": 0.18, "rotation": -10}, {"time": 0.5, "rotation": 0}],
    })


def smash(rig):
    rig.move("attack", 0.5, False, {
        "arm_f": [{"time": 0, "rotation": 0}, {"time": 0.16, "rotation": -160, "easing": "out"},
                  {"time": 0.28, "rotation": -290, "easing": "in"}, {"time": 0.5, "rotation": 0}],
        "root": [{"time": 0, "y": 0, "x": 0}, {"time": 0.16, "y": 20, "x": 0}, {"time": 0.28, "y": -4, "x": -14, "easing": "in"},
                 {"time": 0.5, "y": 0, "x": 0}],
        "body": [{"time": 0, "scaleY": 1}, {"time": 0.28, "scaleY": 0.9}, {"time": 0.5, "scaleY": 1}],
    })


def fencer(rig):
    rig.move("attack", 0.4, False, {
        "arm_f": [{"time": 0, "rotation": 0}, {"time": 0.08, "rotation": -120}, {"time": 0.18, "rotation": -270, "easing": "out"},
                  {"time": 0.4, "rotation": 0}],
        "root": [{"time": 0, "x": 0}, {"time": 0.18, "x": -22}, {"time": 0.4, "x": 0}],
        "tail": [{"time": 0, "rotation": 0}, {"time": 0.18, "rotation": 30}, {"time": 0.4, "rotation": 0}],
    })


def archer(rig):
    rig.move("attack", 0.45, False, {
        "arm_f": [{"time": 0, "rotation": 0}, {"time": 0.12, "rotation": 90, "easing": "out"},
                  {"time": 0.3, "rotation": 90}, {"time": 0.45, "rotation": 0}],
        "arm_b": [{"time": 0, "rotation": 0}, {"time": 0.12, "rotation": 70}, {"time": 0.24, "rotation": 40},
                  {"time": 0.3, "rotation": 84}, {"time": 0.45, "rotation": 0}],
        "root": [{"time": 0, "x": 0}, {"time": 0.3, "x": 10}, {"time": 0.45, "x": 0}],
    })


def hurt(rig):
    """Cats who fight on the other side also flinch and fall."""
    rig.move("damage", 0.3, False, {
        "root": [{"time": 0, "x": 0, "rotation": 0}, {"time": 0.06, "x": 16, "rotation": 8},
                 {"time": 0.3, "x": 0, "rotation": 0, "easing": "out"}],
        "eyes": [{"time": 0, "scaleY": 1}, {"time": 0.05, "scaleY": 0.2}, {"time": 0.25, "scaleY": 0.2}, {"time": 0.3, "scaleY": 1}],
    })
    rig.move("dead", 0.5, False, {
        "root": [{"time": 0, "x": 0, "y": 0, "rotation": 0, "opacity": 255},
                 {"time": 0.25, "x": 30, "y": 20, "rotation": 60, "easing": "out"},
                 {"time": 0.5, "x": 50, "y": -40, "rotation": 90, "opacity": 0}],
    })


MOTIONS = {"attack1": slash, "attack2": thrust, "attack3": upper, "attack4": spin, "attack5": leap,
           "punch": punch, "shoot": shoot, "cast": cast, "smash": smash, "fencer": fencer, "archer": archer,
           "hurt": hurt}
