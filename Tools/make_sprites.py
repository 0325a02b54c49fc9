#!/usr/bin/env python3
"""Generates the game's vector sprites (effect icons, ingredient pictures, interface pieces) as SVG
files under Src/Resources/Sprites. The output is committed; run this again after changing it."""
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Src", "Resources", "Sprites")

INK = "#3b2a20"       # outlines: a warm dark brown reads better than black
CREAM = "#fff6e4"


def write(folder, name, body, size=256):
    path = os.path.join(ROOT, folder)
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, name + ".svg"), "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" viewBox="0 0 {size} {size}">\n')
        f.write(body)
        f.write("</svg>\n")


def star_points(cx, cy, outer, inner, n=5, rotation=-90):
    pts = []
    for i in range(n * 2):
        r = outer if i % 2 == 0 else inner
        a = math.radians(rotation + i * 180 / n)
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return " ".join(pts)


# ---- effect icons: one glyph shape per kind, one badge shape per direction ----

GLYPHS = {
    # lightning bolt
    "Agility": ("#3aa7d9", '<path d="M142 36 L78 140 H122 L106 220 L182 106 H136 Z" fill="white" stroke="{ink}" stroke-width="8" stroke-linejoin="round"/>'),
    # dumbbell
    "Force": ("#d9583a", '<g fill="white" stroke="{ink}" stroke-width="8" stroke-linejoin="round">'
              '<rect x="40" y="88" width="34" height="80" rx="10"/><rect x="182" y="88" width="34" height="80" rx="10"/>'
              '<rect x="70" y="116" width="116" height="24" rx="8"/><rect x="22" y="104" width="22" height="48" rx="8"/>'
              '<rect x="212" y="104" width="22" height="48" rx="8"/></g>'),
    # light bulb
    "Intelligence": ("#8a5ad9", '<g stroke="{ink}" stroke-width="8" stroke-linejoin="round">'
                     '<path d="M128 34 C82 34 58 70 62 104 C66 136 92 150 96 180 H160 C164 150 190 136 194 104 C198 70 174 34 128 34 Z" fill="white"/>'
                     '<rect x="98" y="184" width="60" height="18" rx="6" fill="#ffe08a"/><rect x="106" y="204" width="44" height="16" rx="6" fill="#ffe08a"/>'
                     '<path d="M110 150 L128 112 L146 150" fill="none"/></g>'),
    # heart
    "Vitality": ("#e0457b", '<path d="M128 214 C60 166 30 130 36 92 C42 56 86 42 112 68 L128 84 L144 68 C170 42 214 56 220 92 C226 130 196 166 128 214 Z" fill="white" stroke="{ink}" stroke-width="8" stroke-linejoin="round"/>'),
    # a round belly
    "Fat": ("#e0a23a", '<g fill="white" stroke="{ink}" stroke-width="8"><circle cx="128" cy="140" r="76"/><circle cx="128" cy="58" r="26"/></g>'
            '<path d="M104 150 Q128 170 152 150" fill="none" stroke="{ink}" stroke-width="8" stroke-linecap="round"/>'),
    # a thin figure
    "Slim": ("#4cb36b", '<g fill="white" stroke="{ink}" stroke-width="8" stroke-linejoin="round"><circle cx="128" cy="52" r="24"/>'
             '<path d="M112 84 H144 L150 150 L140 222 H116 L106 150 Z"/></g>'),
}

BADGES = {
    # up-pointing triangle with a plus: reads as "more" without colour
    "Positive": '<g transform="translate(158 150)"><path d="M46 6 L88 88 H4 Z" fill="#59c94f" stroke="{ink}" stroke-width="8" stroke-linejoin="round"/>'
                '<path d="M46 38 V76 M27 57 H65" stroke="white" stroke-width="11" stroke-linecap="round"/></g>',
    # down-pointing triangle with a minus: reads as "less"
    "Negative": '<g transform="translate(158 150)"><path d="M4 8 H88 L46 90 Z" fill="#e2483d" stroke="{ink}" stroke-width="8" stroke-linejoin="round"/>'
                '<path d="M27 34 H65" stroke="white" stroke-width="11" stroke-linecap="round"/></g>',
}


def effect_icons():
    for kind, (color, glyph) in GLYPHS.items():
        for status, badge in BADGES.items():
            body = (f'<rect x="12" y="20" width="220" height="220" rx="48" fill="{color}" stroke="{INK}" stroke-width="8"/>\n'
                    f'<rect x="24" y="30" width="196" height="90" rx="40" fill="white" opacity="0.18"/>\n'
                    + '<g transform="translate(14 8) scale(0.86)">' + glyph.format(ink=INK) + "</g>\n" + badge.format(ink=INK) + "\n")
            write("Effects", f"{kind}{status}", body)


# ---- ingredient pictures for the shop ----

def ingredient_pictures():
    pics = {
        "RedMushroom": '<rect x="108" y="120" width="40" height="90" rx="16" fill="#f4e6c8" stroke="{ink}" stroke-width="8"/>'
                       '<path d="M40 132 C40 60 216 60 216 132 Z" fill="#e0463b" stroke="{ink}" stroke-width="8" stroke-linejoin="round"/>'
                       '<circle cx="96" cy="100" r="12" fill="white"/><circle cx="150" cy="92" r="10" fill="white"/><circle cx="180" cy="116" r="8" fill="white"/>',
        "BlueMushroom": '<rect x="112" y="110" width="32" height="100" rx="14" fill="#e8e2f4" stroke="{ink}" stroke-width="8"/>'
                        '<path d="M56 120 C60 40 196 40 200 120 Z" fill="#4a7de0" stroke="{ink}" stroke-width="8" stroke-linejoin="round"/>'
                        '<circle cx="110" cy="86" r="9" fill="#bfe3ff"/><circle cx="150" cy="76" r="7" fill="#bfe3ff"/>',
        "FrogLeg": '<path d="M70 190 C60 120 120 60 170 70 C200 76 196 110 170 120 C140 130 120 160 130 196 Z" fill="#6fbf4a" stroke="{ink}" stroke-width="8" stroke-linejoin="round"/>'
                   '<path d="M130 196 L100 222 M130 196 L132 226 M130 196 L160 220" stroke="{ink}" stroke-width="8" stroke-linecap="round"/>',
        "Eyeball": '<circle cx="128" cy="128" r="84" fill="white" stroke="{ink}" stroke-width="8"/><circle cx="140" cy="120" r="38" fill="#3fa06a" stroke="{ink}" stroke-width="6"/>'
                   '<circle cx="144" cy="118" r="18" fill="{ink}"/><circle cx="152" cy="108" r="7" fill="white"/>'
                   '<path d="M56 150 Q70 160 80 150 M62 100 Q74 96 80 104" stroke="#e05050" stroke-width="5" fill="none"/>',
        "PhoenixFeather": '<path d="M70 214 C90 150 110 80 190 40 C200 110 170 170 90 200 Z" fill="#f28a2e" stroke="{ink}" stroke-width="8" stroke-linejoin="round"/>'
                          '<path d="M70 214 L170 70" stroke="{ink}" stroke-width="6"/><path d="M110 150 L150 140 M100 170 L136 168 M124 124 L166 108" stroke="#ffd25a" stroke-width="6"/>',
        "Crystal": '<path d="M128 28 L188 100 L160 226 H96 L68 100 Z" fill="#8fd8f0" stroke="{ink}" stroke-width="8" stroke-linejoin="round"/>'
                   '<path d="M128 28 L112 100 L128 226 M68 100 H188" stroke="{ink}" stroke-width="5" fill="none"/><path d="M96 60 L108 70" stroke="white" stroke-width="8" stroke-linecap="round"/>',
        "Bone": '<g fill="#f6efdc" stroke="{ink}" stroke-width="8" stroke-linejoin="round"><path d="M84 60 L172 196"/>'
                '<circle cx="66" cy="70" r="22"/><circle cx="88" cy="46" r="22"/><circle cx="168" cy="210" r="22"/><circle cx="190" cy="186" r="22"/>'
                '<rect x="108" y="52" width="40" height="152" rx="18" transform="rotate(-33 128 128)"/></g>',
        "Herb": '<path d="M128 226 V110" stroke="#4d8a2e" stroke-width="10" stroke-linecap="round"/>'
                '<g fill="#78c850" stroke="{ink}" stroke-width="7" stroke-linejoin="round"><path d="M128 120 C80 120 50 90 54 50 C100 50 128 80 128 120 Z"/>'
                '<path d="M128 150 C176 150 206 120 202 80 C156 80 128 110 128 150 Z"/><path d="M128 96 C110 70 116 40 128 26 C140 40 146 70 128 96 Z"/></g>',
        "ChiliPepper": '<path d="M150 70 C210 90 200 170 120 210 C90 226 50 220 44 200 C90 196 130 160 134 84 Z" fill="#e0302b" stroke="{ink}" stroke-width="8" stroke-linejoin="round"/>'
                       '<path d="M140 80 C140 60 150 44 170 36" stroke="#4d8a2e" stroke-width="12" stroke-linecap="round" fill="none"/>',
        "DragonScale": '<path d="M128 30 C196 60 214 130 128 226 C42 130 60 60 128 30 Z" fill="#2e9e8a" stroke="{ink}" stroke-width="8" stroke-linejoin="round"/>'
                       '<path d="M128 60 C168 80 176 130 128 190 C80 130 88 80 128 60 Z" fill="#58d0b0"/><path d="M128 60 V190" stroke="{ink}" stroke-width="5"/>',
        "StarFruit": f'<polygon points="{star_points(128, 134, 96, 44)}" fill="#ffd23a" stroke="{{ink}}" stroke-width="8" stroke-linejoin="round"/>'
                     '<circle cx="128" cy="134" r="14" fill="#fff4b0"/>',
        "GoldenApple": '<path d="M128 76 C160 50 220 70 214 132 C208 194 162 222 128 206 C94 222 48 194 42 132 C36 70 96 50 128 76 Z" fill="#f2b92c" stroke="{ink}" stroke-width="8" stroke-linejoin="round"/>'
                       '<path d="M128 76 C126 56 132 40 144 30" stroke="#6b4a2a" stroke-width="9" stroke-linecap="round" fill="none"/><path d="M140 50 C160 30 190 36 196 44 C180 60 156 60 140 50 Z" fill="#78c850" stroke="{ink}" stroke-width="6"/>'
                       '<path d="M78 110 Q84 92 100 88" stroke="white" stroke-width="9" stroke-linecap="round" fill="none"/>',
        "Slime": '<path d="M44 200 C40 140 80 70 128 70 C176 70 216 140 212 200 Z" fill="#9be34a" stroke="{ink}" stroke-width="8" stroke-linejoin="round"/>'
                 '<circle cx="104" cy="140" r="12" fill="{ink}"/><circle cx="152" cy="140" r="12" fill="{ink}"/><path d="M80 100 Q92 84 108 82" stroke="white" stroke-width="9" stroke-linecap="round" fill="none"/>',
        "MoonFlower": '<g fill="#d9d2ff" stroke="{ink}" stroke-width="7">' + "".join(
            f'<ellipse cx="128" cy="76" rx="28" ry="50" transform="rotate({a} 128 128)"/>' for a in range(0, 360, 60)) +
                      '</g><circle cx="128" cy="128" r="26" fill="#ffe36e" stroke="{ink}" stroke-width="7"/>',
    }
    for name, body in pics.items():
        write("Ingredients", name, '<circle cx="128" cy="128" r="118" fill="#fbe7c4"/>\n' + body.format(ink=INK) + "\n")


# ---- interface pieces ----

def interface():
    # Panels and buttons are drawn at 96 px with 32 px borders for nine-slicing.
    write("UI", "Panel", f'<rect x="4" y="4" width="88" height="88" rx="28" fill="{CREAM}" stroke="{INK}" stroke-width="6"/>', 96)
    write("UI", "Button", '<rect x="4" y="10" width="88" height="82" rx="28" fill="#b8683a"/>'
                          '<rect x="4" y="4" width="88" height="80" rx="28" fill="white" stroke="#3b2a20" stroke-width="5"/>', 96)
    write("UI", "Circle", '<circle cx="48" cy="48" r="46" fill="white"/>', 96)
    write("UI", "Square", '<rect width="96" height="96" fill="white"/>', 96)
    write("UI", "Star", f'<polygon points="{star_points(128, 136, 116, 52)}" fill="#ffcc2e" stroke="{INK}" stroke-width="10" stroke-linejoin="round"/>'
                        f'<polygon points="{star_points(128, 136, 70, 32)}" fill="#ffe98a"/>')
    write("UI", "StarEmpty", f'<polygon points="{star_points(128, 136, 116, 52)}" fill="#8c7a6a" stroke="{INK}" stroke-width="10" stroke-linejoin="round" opacity="0.85"/>')
    write("UI", "Coin", f'<circle cx="128" cy="128" r="112" fill="#e8a41c" stroke="{INK}" stroke-width="10"/><circle cx="128" cy="128" r="82" fill="#ffd45a"/>'
                        f'<polygon points="{star_points(128, 132, 54, 24)}" fill="#e8a41c"/><path d="M70 84 Q96 56 128 52" stroke="white" stroke-width="12" fill="none" stroke-linecap="round" opacity="0.7"/>')
    write("UI", "Bubble", f'<path d="M40 20 H216 Q240 20 240 44 V176 Q240 200 216 200 H150 L128 236 L106 200 H40 Q16 200 16 176 V44 Q16 20 40 20 Z" fill="white" stroke="{INK}" stroke-width="8" stroke-linejoin="round"/>')
    write("UI", "Gear", f'<g fill="{CREAM}" stroke="{INK}" stroke-width="8" stroke-linejoin="round">'
                        + "".join(f'<rect x="112" y="20" width="32" height="48" rx="8" transform="rotate({a} 128 128)"/>' for a in range(0, 360, 45))
                        + f'<circle cx="128" cy="128" r="72"/></g><circle cx="128" cy="128" r="28" fill="{INK}"/>')
    write("UI", "Cart", f'<g fill="none" stroke="{CREAM}" stroke-width="18" stroke-linecap="round" stroke-linejoin="round"><path d="M24 48 H60 L88 160 H196 L220 80 H72"/></g>'
                        f'<circle cx="100" cy="200" r="18" fill="{CREAM}"/><circle cx="184" cy="200" r="18" fill="{CREAM}"/>')
    write("UI", "Spoon", f'<path d="M70 210 L150 110" stroke="{CREAM}" stroke-width="22" stroke-linecap="round"/>'
                         f'<ellipse cx="176" cy="76" rx="44" ry="60" transform="rotate(40 176 76)" fill="{CREAM}"/>')
    write("UI", "BookIcon", f'<path d="M28 60 Q80 40 128 64 Q176 40 228 60 V204 Q176 184 128 208 Q80 184 28 204 Z" fill="{CREAM}" stroke="{INK}" stroke-width="8" stroke-linejoin="round"/><path d="M128 64 V208" stroke="{INK}" stroke-width="8"/>')
    write("UI", "Hand", f'<path d="M96 236 C70 200 50 170 60 150 C70 136 88 146 100 164 V56 C100 36 128 36 128 56 V120 C128 104 154 104 154 122 C154 108 180 108 180 128 C180 116 204 116 204 136 V186 C204 214 186 236 160 236 Z" fill="white" stroke="{INK}" stroke-width="8" stroke-linejoin="round"/>')
    write("UI", "Play", f'<path d="M80 48 L208 128 L80 208 Z" fill="{CREAM}" stroke="{INK}" stroke-width="8" stroke-linejoin="round"/>')
    write("UI", "Video", f'<rect x="20" y="60" width="160" height="136" rx="24" fill="{CREAM}"/><path d="M180 104 L236 72 V184 L180 152 Z" fill="{CREAM}"/>')
    write("UI", "Back", f'<path d="M160 40 L72 128 L160 216" stroke="{CREAM}" stroke-width="28" fill="none" stroke-linecap="round" stroke-linejoin="round"/>')
    write("UI", "Warning", f'<path d="M128 20 L240 220 H16 Z" fill="#ffb22e" stroke="{INK}" stroke-width="10" stroke-linejoin="round"/><path d="M128 84 V152" stroke="{INK}" stroke-width="20" stroke-linecap="round"/><circle cx="128" cy="188" r="12" fill="{INK}"/>')
    write("UI", "Check", f'<path d="M48 132 L104 188 L208 72" stroke="#59c94f" stroke-width="30" fill="none" stroke-linecap="round" stroke-linejoin="round"/>')
    write("UI", "Cross", f'<path d="M64 64 L192 192 M192 64 L64 192" stroke="#e2483d" stroke-width="30" stroke-linecap="round"/>')
    write("UI", "Glow", '<defs><radialGradient id="g"><stop offset="0" stop-color="white" stop-opacity="1"/><stop offset="1" stop-color="white" stop-opacity="0"/></radialGradient></defs><circle cx="128" cy="128" r="128" fill="url(#g)"/>')
    write("UI", "Swirl", '<g fill="none" stroke="white" stroke-width="14" stroke-linecap="round" opacity="0.9">'
                         '<path d="M128 128 m0 -20 a20 20 0 1 1 -20 20 a40 40 0 0 1 40 -40 a60 60 0 0 1 60 60 a80 80 0 0 1 -80 80 a100 100 0 0 1 -100 -100"/></g>')


if __name__ == "__main__":
    effect_icons()
    ingredient_pictures()
    interface()
    print("sprites written to", os.path.normpath(ROOT))
