#!/usr/bin/env python3
"""Writes the main scene (Src/Scenes/Main.scene.json) and the content only it uses.

Run from anywhere: python3 Tools/make_scene.py. Outputs:
  Src/Scenes/Main.scene.json               the shop, the cauldron, the player rig, every screen, the services
  Src/Resources/Data/Effects/*.asset.json  one Effect per kind and direction (icon, unlock level)
  Src/Resources/Data/Animations/*.json     the countdown clip and controller, the seller's bounce
  Src/Resources/Data/KPConfigData          the services' settings
  Src/Resources/Shop/Materials/*           the shop's flat-shaded materials
  Src/Resources/Shop/*.template.json       the product button and stand-ins for content not yet packaged

World layout (left-handed, Y up, +z forward, one unit ~ 22 cm of a real shop):
  - The cauldron stands at the world origin; its liquid surface moves between local heights 0.2
    and 1.4, the water picture under it scales 0.5..1.1 (the bowl widens upward to match).
  - The player's view rig starts at (0, 7.2, -7.5) looking toward +z, pitched down 14 degrees, at
    the customers' counter stop point, about z = 5.5. The counter runs across x = -4.5..4.5 at
    z = 4.0, its top at y = 3.6.
  - Stirring view: (0, 12, 0) looking straight down (90, 0, 0). Shop view: (0, 7.4, -7), (14, 0, 0).
    The finished potion appears at (0, 5.5, 0).
  - Walls: the back wall at z = 14 with a door opening 4 wide centred at x = 6 (x = 4..8, 6.5 high)
    and a window at x = -6 (x = -8..-4, y = 3..7); side walls at x = -12 and x = +12; the front
    wall behind the player at z = -12. Floor at y = 0, ceiling at y = 14. Everything beyond the
    door and the window (street, garden, queue path) belongs to the level maps.
  - Shelves of ingredients stand against the side walls (x = +-11.2, z = -6..1, boards at
    y = 3, 5, 7); the book lies open on a lectern right of the cauldron.
  - Selection layer: 8 (ingredients, book and cauldron carry their colliders there).

Screens are canvases scaled against the 1248 x 2688 reference screen, written in canvas units
from their anchors. Text is the default font (Quicksand Bold).

Some game classes may still be missing fields or templates may not be packaged yet: the writer
reads the registered fields from the sources and leaves out what does not exist yet (printing a
note), and puts a stand-in in place of a missing template, so that the scene always loads.
"""
import json
import math
import os
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
RES = ROOT / "Src" / "Resources"
NOTES = []

SELECT_LAYER = 8

# ---------------------------------------------------------------- palette
WOOD_DARK = "#5a3621"
WOOD = "#8a5634"
WOOD_LIGHT = "#b47a4a"
CREAM = "#fff3df"
OUTLINE = "#3b2a20"
COPPER = "#c8743a"
GOLD = "#ffc93c"
GREEN = "#5cc46a"
PURPLE = "#8a5cd6"
RED = "#e8574a"
BLUE = "#4aa3e8"
PANEL = "#fff1d6"
TEXT_DARK = "#4a2c1a"

# ---------------------------------------------------------------- brewing data
# (kind, status, unlock level). Three positive effects are orderable from level 1, the others
# come in over the first levels.
EFFECTS = [
    ("Force", "Positive", 1), ("Vitality", "Positive", 1), ("Agility", "Positive", 1),
    ("Intelligence", "Positive", 2), ("Fat", "Positive", 3), ("Slim", "Positive", 4),
    ("Force", "Negative", 5), ("Vitality", "Negative", 5), ("Agility", "Negative", 6),
    ("Intelligence", "Negative", 6), ("Fat", "Negative", 7), ("Slim", "Negative", 7),
]

# name, rarity, starter, colour, effects. The starters cover every level-1 effect.
INGREDIENTS = [
    ("Herb", "Common", True, "#5fbf4a", ["VitalityPositive"]),
    ("ChiliPepper", "Common", True, "#e8432e", ["AgilityPositive", "ForcePositive"]),
    ("RedMushroom", "Common", True, "#d8453a", ["ForcePositive", "FatPositive"]),
    ("FrogLeg", "Common", True, "#8fcf52", ["AgilityPositive", "SlimNegative"]),
    ("Bone", "Common", False, "#efe6cf", ["ForcePositive", "SlimPositive"]),
    ("Slime", "Common", False, "#7ee0a0", ["SlimPositive", "ForceNegative"]),
    ("BlueMushroom", "Rare", False, "#4a8fe8", ["IntelligencePositive", "VitalityPositive"]),
    ("Eyeball", "Rare", False, "#f2f0f0", ["IntelligencePositive", "AgilityNegative"]),
    ("StarFruit", "Rare", False, "#ffd23c", ["AgilityPositive", "SlimPositive", "VitalityPositive"]),
    ("MoonFlower", "Rare", False, "#b59cf0", ["IntelligencePositive", "FatNegative"]),
    ("Crystal", "Elite", False, "#6fe0f0", ["IntelligenceNegative", "ForcePositive"]),
    ("GoldenApple", "Elite", False, "#ffb52e", ["FatPositive", "VitalityPositive", "IntelligencePositive"]),
    ("DragonScale", "Legendary", False, "#d0304a", ["ForcePositive", "VitalityNegative", "FatPositive"]),
    ("PhoenixFeather", "Legendary", False, "#ff7a2e", ["VitalityPositive", "AgilityPositive", "IntelligencePositive"]),
]


# ---------------------------------------------------------------- registered types and fields
def registered_types():
    """Type name -> (base name, own field names, method names), read from the sources."""
    types = {}
    for folder in ("Engine", "Src"):
        for path in (ROOT / folder).rglob("*.h"):
            for name, base in re.findall(r"ENGINE_OBJECT\((\w+),\s*([\w:]+)\)", path.read_text(errors="ignore")):
                types.setdefault(name, [base.split("::")[-1], set(), set(), False])
        for path in (ROOT / folder).rglob("*.cpp"):
            text = path.read_text(errors="ignore")
            for name in re.findall(r"ENGINE_REGISTER\((\w+)\)", text):
                types.setdefault(name, ["", set(), set(), False])[3] = True
            parts = re.split(r"TypeBuilder<([\w:]+)>", text)
            for i in range(1, len(parts), 2):
                name = parts[i].split("::")[-1]
                body = re.split(r"StructBuilder<", parts[i + 1])[0]
                entry = types.setdefault(name, ["", set(), set(), False])
                entry[1].update(re.findall(r'\.Field\("(\w+)"', body))
                entry[2].update(re.findall(r'\.Method\("(\w+)"', body))
    return types


TYPES = registered_types()


def fields_of(type_name):
    names, seen = set(), set()
    while type_name in TYPES and type_name not in seen:
        seen.add(type_name)
        names |= TYPES[type_name][1]
        type_name = TYPES[type_name][0]
    return names


def has_type(name):
    return name in TYPES and TYPES[name][3]


def resource_exists(path, exts):
    return any((RES / (path + e)).exists() for e in exts)


# ---------------------------------------------------------------- writing helpers
def ref(i):
    return {"ref": i}


def tpl(path):
    return {"template": path}


def comp(type_name, cid=None, **fields):
    c = {"type": type_name}
    if cid:
        c["id"] = cid
    if fields:
        c["fields"] = fields
    return c


def obj(name, pos=None, rot=None, scale=None, comps=None, children=None, oid=None, active=True, layer=None):
    o = {"name": name}
    if oid:
        o["id"] = oid
    if not active:
        o["active"] = False
    if layer is not None:
        o["layer"] = layer
    t = {}
    if pos is not None:
        t["position"] = [round(v, 4) for v in pos]
    if rot is not None:
        t["rotation"] = [round(v, 4) for v in rot]
    if scale is not None:
        t["scale"] = [round(v, 4) for v in (scale if isinstance(scale, (list, tuple)) else (scale, scale, scale))]
    if t:
        o["transform"] = t
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


MATERIALS = {}


def mat(name, color, **extra):
    """A material asset under Shop/Materials, written once; returns its path."""
    fields = {"color": color, "flatShading": True, "smoothness": 0.15}
    fields.update(extra)
    MATERIALS[name] = fields
    return "Shop/Materials/" + name


def shape(primitive, **params):
    p = {"primitive": primitive}
    p.update(params)
    return p


def mesh(name, primitive, material, pos=None, rot=None, scale=None, children=None, oid=None, layer=None, **params):
    mats = material if isinstance(material, list) else [material]
    return obj(name, pos, rot, scale, [comp("MeshFilter", mesh=shape(primitive, **params)), comp("MeshRenderer", materials=mats)],
               children, oid, layer=layer)


def box(name, size, pos, material, rot=None, children=None, **kw):
    return mesh(name, "Box", material, pos, rot, children=children, size=list(size), **kw)


# Materials of the shop.
M_FLOOR = mat("Floor", "#9a6440")
M_FLOOR_DARK = mat("FloorDark", "#86553a")
M_WALL = mat("Wall", "#f0d9b5")
M_WALL_LOW = mat("WallLow", "#b9734a")
M_BEAM = mat("Beam", WOOD_DARK)
M_WOOD = mat("Wood", WOOD)
M_WOOD_LIGHT = mat("WoodLight", WOOD_LIGHT)
M_IRON = mat("Iron", "#3a3440", smoothness=0.45, flatShading=False)
M_IRON_RIM = mat("IronRim", "#55505c", smoothness=0.6, flatShading=False)
M_COPPER = mat("Copper", COPPER, smoothness=0.7, flatShading=False)
M_GOLD = mat("Gold", GOLD, smoothness=0.7)
M_LIQUID = mat("LiquidDeep", "#2c7d7a", smoothness=0.8, flatShading=False)
M_PAGE = mat("Page", "#fbf0d8", doubleSided=True)
M_COVER = mat("Cover", "#7a2e3a")
M_RUG = mat("Rug", "#a8343a")
M_RUG_EDGE = mat("RugEdge", "#e8b04a")
M_GLASS = mat("Glass", "#bfe8f0", transparent=True, smoothness=0.9, flatShading=False)
M_FIRE = mat("Fire", "#ff8a2e", emission="#ff6a1e", unlit=True)
M_EMBER = mat("Ember", "#ffd23c", emission="#ffb02e", unlit=True)
M_STONE = mat("Stone", "#8a8290")
M_LEAF = mat("Leaf", "#4f9a44")
M_CANDLE = mat("Candle", "#fff4d8")
M_FLAME = mat("Flame", "#ffd06a", emission="#ffc04a", unlit=True)
M_SKY = mat("Window", "#bfe4f5", unlit=True)
M_SELLER = mat("SellerRobe", "#6a4fc0")
M_SELLER_SKIN = mat("SellerSkin", "#f0c08a")
M_SIGN = mat("Sign", "#f7e2b0")
JAR_COLORS = ["#e85a8a", "#5ab0e8", "#8ae85a", "#e8c85a", "#b07ae8", "#5ae8c8"]
M_JARS = [mat("Jar%d" % i, c, transparent=False, smoothness=0.8, flatShading=False) for i, c in enumerate(JAR_COLORS)]


# ---------------------------------------------------------------- UI helpers
def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, stretch=None):
    f = {}
    if stretch is not None:  # (minx, miny, maxx, maxy)
        f["anchorMin"] = [stretch[0], stretch[1]]
        f["anchorMax"] = [stretch[2], stretch[3]]
    else:
        f["anchorMin"] = list(anchor)
        f["anchorMax"] = list(anchor)
    f["anchoredPosition"] = list(pos)
    f["sizeDelta"] = list(size)
    if pivot is not None:
        f["pivot"] = list(pivot)
    return comp("RectTransform", **f)


def image(sprite=None, color="#ffffff", cid=None, raycast=False, **kw):
    f = {"color": color, "raycastTarget": raycast}
    if sprite:
        f["sprite"] = sprite
    f.update(kw)
    return comp("Image", cid, **f)


def label(name, text, anchor=(0.5, 0.5), pos=(0, 0), size=(900, 160), font=90, color=CREAM, align="MiddleCenter", outline=OUTLINE,
          outline_width=6, cid=None, oid=None, active=True):
    f = {"text": text, "fontSize": font, "alignment": align, "color": color, "raycastTarget": False}
    if outline:
        f["outlineColor"] = outline
        f["outlineWidth"] = outline_width
    return obj(name, comps=[rect(anchor, pos, size), comp("Text", cid, **f)], oid=oid, active=active)


def ui(name, anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), comps=None, children=None, oid=None, active=True, pivot=None, stretch=None):
    return obj(name, comps=[rect(anchor, pos, size, pivot, stretch)] + (comps or []), children=children, oid=oid, active=active)


def button(name, anchor, pos, size, color, text=None, icon=None, font=84, bid=None, oid=None, active=True, icon_size=None, extra=None,
           text_pos=(0, 8), icon_pos=(0, 8)):
    """A chunky rounded button: a darker base, the tinted face, an optional icon and label."""
    children = []
    if icon:
        w = icon_size or min(size) * 0.62
        children.append(ui("Icon", pos=icon_pos, size=(w, w), comps=[image(icon, "#ffffff")]))
    if text:
        children.append(label("Label", text, pos=text_pos, size=(size[0] - 40, size[1] - 30), font=font))
    comps = [image("Sprites/UI/Button", color, raycast=True, type="Sliced"),
             comp("Button", bid, pressedScale=0.92)]
    return ui(name, anchor, pos, size, comps + (extra or []), children, oid=oid, active=active)


def canvas(name, order, comps=None, children=None, oid=None, active=True):
    return obj(name, comps=[comp("RectTransform"), comp("Canvas", sortOrder=order)] + (comps or []), children=children, oid=oid,
               active=active)


def panel(name, anchor=(0.5, 0.5), pos=(0, 0), size=(1000, 1000), color=PANEL, children=None, oid=None):
    return ui(name, anchor, pos, size, [image("Sprites/UI/Panel", color, type="Sliced", raycast=True)], children, oid=oid)


def dim(name="Dim", alpha="b0"):
    return ui(name, stretch=(0, 0, 1, 1), size=(0, 0), comps=[image(None, "#1a0f0a" + alpha, raycast=True)])


def coin_label(name, anchor, pos, animated=True, oid=None, tid=None, sid=None):
    """The coin counter pill: coin picture and the total; animated ones punch on change."""
    tid = tid or ((oid or name) + "_text")
    sid = sid or ((oid or name) + "_scaler")
    behaviour = comp("CoinAnimated", _scaler=ref(sid), _tCoin=ref(tid)) if animated else comp("Coin", _tCoin=ref(tid))
    scaler = ui("Scaler", size=(420, 150), oid=sid, children=[
        ui("Back", stretch=(0, 0, 1, 1), size=(0, 0), comps=[image("Sprites/UI/Button", "#3b2a20cc", type="Sliced")]),
        ui("Coin", anchor=(0, 0.5), pos=(60, 4), size=(130, 130), comps=[image("Sprites/UI/Coin")]),
        obj("Amount", comps=[rect((0.5, 0.5), (50, 4), (300, 130)),
                              comp("Text", tid, text="0", fontSize=80, alignment="MiddleCenter", color=GOLD, outlineColor=OUTLINE,
                                   outlineWidth=6, raycastTarget=False)]),
    ])
    return ui(name, anchor, pos, (420, 150), [behaviour], [scaler], oid=oid)


SPR_ANCHOR_TOP = (0.5, 1)


# ---------------------------------------------------------------- the shop
def shop_room():
    kids = []
    # Floor planks and a rug under the cauldron.
    kids.append(box("Floor", (24, 0.4, 26), (0, -0.2, 1), M_FLOOR))
    for i in range(-5, 6, 2):
        kids.append(box("Plank", (2, 0.02, 26), (i * 2 + 1, 0.01, 1), M_FLOOR_DARK))
    kids.append(mesh("RugEdge", "Disc", M_RUG_EDGE, (0, 0.03, 0), radius=4.6, segments=12))
    kids.append(mesh("Rug", "Disc", M_RUG, (0, 0.05, 0), radius=4.2, segments=12))
    # Walls: back wall with the door (x 4..8) and the window (x -8..-4, y 3..7).
    H = 14
    kids.append(box("BackWallLeft", (4, H, 0.6), (-10, H / 2, 14), M_WALL))
    kids.append(box("BackWallMid", (8, H, 0.6), (0, H / 2, 14), M_WALL))
    kids.append(box("BackWallRight", (4, H, 0.6), (10, H / 2, 14), M_WALL))
    kids.append(box("UnderWindow", (4, 3, 0.6), (-6, 1.5, 14), M_WALL_LOW))
    kids.append(box("OverWindow", (4, 7, 0.6), (-6, 10.5, 14), M_WALL))
    kids.append(box("OverDoor", (4, 7.5, 0.6), (6, 10.25, 14), M_WALL))
    kids.append(box("SkirtLeft", (4, 2.4, 0.7), (-10, 1.2, 13.9), M_WALL_LOW))
    kids.append(box("SkirtMid", (8, 2.4, 0.7), (0, 1.2, 13.9), M_WALL_LOW))
    kids.append(box("SkirtRight", (4, 2.4, 0.7), (10, 1.2, 13.9), M_WALL_LOW))
    # Window frame with a cross and door frame.
    for (n, s, p) in [("WindowTop", (4.6, 0.4, 0.8), (-6, 7.1, 14)), ("WindowBottom", (4.8, 0.4, 1.2), (-6, 2.9, 13.8)),
                      ("WindowLeft", (0.4, 4.4, 0.8), (-8.1, 5, 14)), ("WindowRight", (0.4, 4.4, 0.8), (-3.9, 5, 14)),
                      ("WindowBarV", (0.18, 4, 0.3), (-6, 5, 14)), ("WindowBarH", (4, 0.18, 0.3), (-6, 5, 14)),
                      ("DoorTop", (4.8, 0.5, 0.9), (6, 6.75, 14)), ("DoorLeft", (0.45, 6.5, 0.9), (3.85, 3.25, 14)),
                      ("DoorRight", (0.45, 6.5, 0.9), (8.15, 3.25, 14))]:
        kids.append(box(n, s, p, M_BEAM))
    kids.append(box("SideWallLeft", (0.6, H, 26), (-12, H / 2, 1), M_WALL))
    kids.append(box("SideWallRight", (0.6, H, 26), (12, H / 2, 1), M_WALL))
    kids.append(box("FrontWall", (24, H, 0.6), (0, H / 2, -12), M_WALL))
    kids.append(box("SideSkirtLeft", (0.7, 2.4, 26), (-11.9, 1.2, 1), M_WALL_LOW))
    kids.append(box("SideSkirtRight", (0.7, 2.4, 26), (11.9, 1.2, 1), M_WALL_LOW))
    kids.append(box("Ceiling", (24, 0.4, 26), (0, H + 0.2, 1), M_BEAM))
    for z in (-8, -2, 4, 10):
        kids.append(box("Beam", (24, 0.7, 0.7), (0, H - 0.35, z), M_WOOD))
    for x in (-11.4, 11.4):
        for z in (-11.4, 13.4):
            kids.append(box("Post", (0.8, H, 0.8), (x, H / 2, z), M_BEAM))
    # The counter between the cauldron and the customers.
    kids.append(box("Counter", (9, 3.4, 1.6), (0, 1.7, 4.0), M_WOOD))
    kids.append(box("CounterTop", (9.6, 0.3, 2.0), (0, 3.55, 4.0), M_WOOD_LIGHT))
    for x in (-3, 0, 3):
        kids.append(box("CounterPanel", (2.4, 2.2, 0.1), (x, 1.7, 3.17), M_BEAM))
    # Things on the counter: a little scale of copper, candles, a jar of sweets.
    kids.append(mesh("Candle", "Cylinder", M_CANDLE, (-3.8, 4.1, 3.8), radius=0.16, height=0.8, segments=8))
    kids.append(mesh("Flame", "Cone", M_FLAME, (-3.8, 4.65, 3.8), radius=0.09, height=0.3, segments=6))
    kids.append(mesh("Candle", "Cylinder", M_CANDLE, (-3.35, 3.95, 4.1), radius=0.14, height=0.5, segments=8))
    kids.append(mesh("Flame", "Cone", M_FLAME, (-3.35, 4.35, 4.1), radius=0.08, height=0.26, segments=6))
    kids.append(mesh("ScaleBase", "Cylinder", M_COPPER, (3.6, 3.8, 4.0), radius=0.35, height=0.2, segments=10))
    kids.append(mesh("ScalePost", "Cylinder", M_COPPER, (3.6, 4.3, 4.0), radius=0.06, height=1.0, segments=6))
    kids.append(box("ScaleArm", (1.4, 0.08, 0.08), (3.6, 4.8, 4.0), M_COPPER))
    kids.append(mesh("ScalePanLeft", "Cylinder", M_COPPER, (2.95, 4.5, 4.0), radius=0.3, height=0.06, segments=10))
    kids.append(mesh("ScalePanRight", "Cylinder", M_COPPER, (4.25, 4.5, 4.0), radius=0.3, height=0.06, segments=10))
    # The shelf on the back wall, above the counter, with decorative jars.
    kids.append(box("BackShelf", (6.4, 0.25, 1.0), (0, 8.2, 13.4), M_WOOD_LIGHT))
    kids.append(box("BackShelfHigh", (6.4, 0.25, 1.0), (0, 10.6, 13.4), M_WOOD_LIGHT))
    for i in range(6):
        x = -2.6 + i * 1.04
        kids.append(mesh("Jar", "Cylinder" if i % 2 else "Sphere", M_JARS[i], (x, 8.8, 13.3), radius=0.38, height=0.9, segments=10))
        kids.append(mesh("JarCork", "Cylinder", M_WOOD_LIGHT, (x, 9.35 if i % 2 else 9.2, 13.3), radius=0.16, height=0.2, segments=6))
        kids.append(mesh("Bottle", "Capsule", M_JARS[(i + 3) % 6], (x + 0.2, 11.25, 13.3), radius=0.26, height=1.1, segments=8))
    # Hanging herbs from the beams and a sign over the door.
    for x, z in ((-7, 9.5), (-5, 9.8), (7.5, 2), (-8, -3)):
        kids.append(mesh("Rope", "Cylinder", M_BEAM, (x, 12.6, z), radius=0.03, height=1.4, segments=4))
        kids.append(mesh("Herbs", "Cone", M_LEAF, (x, 11.6, z), rot=(180, 0, 0), radius=0.45, height=1.0, segments=6))
    kids.append(box("Sign", (3, 1, 0.2), (6, 8.2, 13.6), M_SIGN))
    kids.append(mesh("SignPotion", "Sphere", M_JARS[0], (6, 8.2, 13.45), radius=0.38, segments=10))
    # A stone hearth under the cauldron with a little fire.
    for i in range(8):
        a = i / 8 * math.tau
        kids.append(mesh("HearthStone", "Sphere", M_STONE, (math.cos(a) * 2.1, 0.25, math.sin(a) * 2.1), radius=0.45, segments=5))
    return obj("Shop", children=kids)


def shelves():
    """The two shelf units with the ingredients. Returns (scene objects, item ids in order)."""
    units, ids = [], []
    half = (len(INGREDIENTS) + 1) // 2
    for side, x, yaw in ((0, -11.0, 90), (1, 11.0, -90)):
        kids = []
        # Uprights and boards, laid along z.
        for z in (-6.6, 1.6):
            kids.append(box("Upright", (0.3, 8.2, 1.4), (0, 4.1, z), M_BEAM))
        for y in (2.6, 4.8, 7.0):
            kids.append(box("Board", (1.5, 0.22, 8.6), (0, y, -2.5), M_WOOD_LIGHT))
        kids.append(box("Back", (0.1, 8.2, 8.6), (-0.65 if side == 0 else 0.65, 4.1, -2.5), M_WOOD))
        part = INGREDIENTS[:half] if side == 0 else INGREDIENTS[half:]
        for i, entry in enumerate(part):
            row, col = i // 3, i % 3
            y = 2.71 + row * 2.2
            z = -5.2 + col * 2.7 + (0.6 if row == 2 else 0)
            kids.append(ingredient(entry, (0, y, z), yaw))
            ids.append("item_" + entry[0])
        units.append(obj("Shelf" + ("Left" if side == 0 else "Right"), pos=(x, 0, 0), children=kids))
    return units, ids


def model_ref(name):
    path = "Models/" + name
    if resource_exists(path, [".template.json"]):
        return path
    NOTES.append("no %s yet: the shelf shows the stand-in Shop/Placeholder/%s" % (path, name))
    return "Shop/Placeholder/" + name


PLACEHOLDERS = {}


def ingredient(entry, pos, yaw):
    name, rarity, starter, color, effects = entry
    model = model_ref(name)
    if model.startswith("Shop/"):
        PLACEHOLDERS[name] = color
    item = comp("Item", "itemc_" + name,
                data={"name": name, "sIcon": "Sprites/Ingredients/" + name, "rarity": rarity,
                      "effects": ["Data/Effects/" + e for e in effects]},
                isStarter=starter, color=color, model=tpl(model), _selectScale=[1.3, 1.3, 1.3])
    collider = comp("BoxCollider", center=[0, 0.6, 0], size=[1.6, 1.4, 1.6])
    return obj(name, pos=pos, rot=(0, yaw, 0), comps=[item, collider], layer=SELECT_LAYER, oid="item_" + name,
               children=[{"template": model, "name": "Model"}])


# ---------------------------------------------------------------- the cauldron
def particle(name, pid, lifetime, speed, size, color, rate, shape_kind="Cone", radius=1.0, angle=15, gravity=0.0, max_particles=80,
             alpha_end=0.0, size_curve=None):
    main = {"duration": 1, "looping": True, "startLifetime": lifetime, "startSpeed": speed, "startSize": size, "startColor": color,
            "gravityModifier": gravity, "maxParticles": max_particles, "simulationSpace": "World", "playOnAwake": True}
    fields = {"main": main, "emission": {"enabled": True, "rateOverTime": rate},
              "shape": {"enabled": True, "shape": shape_kind, "radius": radius, "angle": angle},
              "colorOverLifetime": {"enabled": True, "color": {"colorKeys": [{"color": [1, 1, 1], "time": 0}],
                                                               "alphaKeys": [{"alpha": 0, "time": 0}, {"alpha": 1, "time": 0.15},
                                                                             {"alpha": alpha_end, "time": 1}]}}}
    if size_curve:
        fields["sizeOverLifetime"] = {"enabled": True, "size": {"keys": [{"time": 0, "value": size_curve[0]}, {"time": 1, "value": size_curve[1]}]}}
    return obj(name, rot=(-90, 0, 0), comps=[comp("ParticleSystem", pid, **fields), comp("ParticleRenderer")])


def cauldron():
    # The bowl: an iron pot widening upward, a thick rim, three stubby legs and two handles.
    body = [
        mesh("Belly", "Sphere", M_IRON, (0, 1.0, 0), scale=(1, 0.62, 1), radius=2.45, segments=24, rings=12),
        mesh("Rim", "Torus", M_IRON_RIM, (0, 1.62, 0), radius=2.25, tubeRadius=0.24, segments=28, rings=8),
        mesh("Band", "Torus", M_COPPER, (0, 1.05, 0), radius=2.43, tubeRadius=0.09, segments=28, rings=6),
        mesh("Deep", "Disc", M_LIQUID, (0, 0.15, 0), radius=1.5, segments=24),
    ]
    for i in range(3):
        a = i / 3 * math.tau + 0.5
        body.append(mesh("Leg", "Cylinder", M_IRON, (math.cos(a) * 1.6, 0.2, math.sin(a) * 1.6), radius=0.3, height=0.7, segments=6))
    for x in (-2.55, 2.55):
        body.append(mesh("Handle", "Torus", M_IRON_RIM, (x, 1.45, 0), rot=(90, 0, 0), radius=0.32, tubeRadius=0.08, segments=12, rings=6))
    # Fire under the pot.
    for i in range(5):
        a = i / 5 * math.tau
        body.append(mesh("Flame", "Cone", M_FIRE, (math.cos(a) * 0.7, 0.2, math.sin(a) * 0.7), radius=0.35, height=0.9, segments=5))
    body.append(mesh("Embers", "Sphere", M_EMBER, (0, 0.05, 0), scale=(1, 0.3, 1), radius=0.9, segments=8))

    # The liquid surface: a spinning rigid body carrying the swirl picture (the picture is 5.12
    # units wide; the holder makes it 3.6 at full scale over the 2.0 inner radius).
    water = obj("WaterHolder", rot=(90, 0, 0), scale=0.7, children=[
        obj("Water", oid="water", scale=0.8,
            comps=[comp("SpriteRenderer", "waterc", sprite="Sprites/UI/Swirl", color="#3fd0c0", sortingOrder=1)])])
    surface = obj("Surface", pos=(0, 0.8, 0), oid="surface",
                  comps=[comp("Rigidbody", mass=1, useGravity=False, angularDrag=1.2, maxAngularVelocity=12,
                              constraints=["FreezePosition", "FreezeRotationX", "FreezeRotationZ"])],
                  children=[water])
    bubbles = obj("Bubbles", pos=(0, 1.3, 0), oid="bubbles",
                  comps=[comp("Bubbles", "bubblesc", _psMainBubbles=ref("ps_main"), _psEmbers=ref("ps_embers"),
                              _psTinyBubbles=ref("ps_tiny"))],
                  children=[
                      particle("MainBubbles", "ps_main", 1.4, 0.9, 0.45, [0.55, 0.95, 0.85, 1], 7, "Sphere", 1.3, 0, -0.1, 40, 0.0, (0.4, 1.2)),
                      particle("Embers", "ps_embers", 2.0, 1.6, 0.14, [1, 0.8, 0.3, 1], 10, "Cone", 1.6, 25, -0.05, 60),
                      particle("TinyBubbles", "ps_tiny", 0.9, 0.6, 0.16, [0.8, 1, 0.95, 1], 18, "Sphere", 1.6, 0, 0, 60),
                  ])
    potions = bottle_templates()
    fields = dict(surface=ref("surface"), mixTimer=6, _mixUI=ref("mixui"), _iFillMix=ref("mixfill"), _sWater=ref("waterc"),
                  _bubbles=ref("bubblesc"), _failedPot=[0.25, 0.12, 0.1, 1], _limit=ref("limit"), _limitParent=ref("gauge"),
                  _danger=ref("danger"), _dangerHard=ref("dangerhard"), _potions=[tpl(p) for p in potions],
                  _selectScale=[1.04, 1.04, 1.04])
    return obj("Cauldron", pos=(0, 0, 0), oid="cauldron", layer=SELECT_LAYER,
               comps=[comp("Cauldron", "cauldronc", **fields), comp("CapsuleCollider", center=[0, 1.1, 0], radius=2.5, height=2.4)],
               children=[obj("Body", children=body), surface, bubbles])


def bottle_templates():
    found = sorted(p.name[: -len(".template.json")] for p in (RES / "Bottles").glob("*.template.json")) if (RES / "Bottles").exists() else []
    if found:
        return ["Bottles/" + n for n in found]
    NOTES.append("no Bottles/*.template.json yet: the cauldron fills the stand-in Shop/Placeholder/Bottle")
    return ["Shop/Placeholder/Bottle"]


def fx_templates():
    out = []
    for n in ("WaterSplash", "FX_Explosion", "ConfettiExplosion"):
        if resource_exists("Effects/" + n, [".template.json"]):
            out.append("Effects/" + n)
        else:
            NOTES.append("no Effects/%s yet: the pool holds the stand-in Shop/Placeholder/%s" % (n, n))
            out.append("Shop/Placeholder/" + n)
    return out


# ---------------------------------------------------------------- the book
def book():
    """The open book on its lectern. Spread c shows the back of leaf c on the left and the front
    of leaf c + 1 on the right; each page shows an ingredient and its effects, in shelf order."""
    W, D = 1.7, 2.2  # a leaf's width (from the spine) and depth
    leaves = []
    count = (len(INGREDIENTS) + 1) // 2 + 1
    pages = []
    for c in range(count - 1):
        pages.append((c, "left", INGREDIENTS[2 * c] if 2 * c < len(INGREDIENTS) else None))
        pages.append((c + 1, "right", INGREDIENTS[2 * c + 1] if 2 * c + 1 < len(INGREDIENTS) else None))

    def page_content(entry, side):
        # Left pages face up at rest (0, 0, 0); right pages are the underside, flipped by the turn.
        rot = (90, 0, 0) if side == "left" else (-90, 180, 0)
        y = 0.03 if side == "left" else -0.03
        cx = -W / 2 if side == "left" else -W / 2
        kids = []
        if entry is None:
            kids.append(obj("Mark", pos=(cx, y, 0.1), rot=rot, scale=0.2,
                            comps=[comp("SpriteRenderer", sprite="Sprites/UI/BookIcon", color="#c89a6a")]))
            return kids
        name, _, _, color, effects = entry
        flip = 1 if side == "left" else -1  # the right page's depth runs the other way before the turn
        kids.append(obj("Glow", pos=(cx, y * 0.5, 0.35 * flip), rot=rot, scale=0.3,
                        comps=[comp("SpriteRenderer", sprite="Sprites/UI/Circle", color=color + "55")]))
        kids.append(obj("Ingredient", pos=(cx, y, 0.35 * flip), rot=rot, scale=0.2,
                        comps=[comp("SpriteRenderer", sprite="Sprites/Ingredients/" + name, sortingOrder=1)]))
        n = len(effects)
        for k, e in enumerate(effects):
            off = (k - (n - 1) / 2) * 0.52
            kids.append(obj("Effect", pos=(cx + off * (1 if side == "left" else -1), y, -0.62 * flip), rot=rot, scale=0.09,
                            comps=[comp("SpriteRenderer", sprite="Sprites/Effects/" + e, sortingOrder=1)]))
        return kids

    contents = {}
    for leaf, side, entry in pages:
        contents.setdefault(leaf, []).append((side, entry))
    contents.setdefault(count - 1, []).append(("left", None))
    for i in range(count):
        rot = (0, 0, -2) if i == 0 else ((0, 0, -165) if i == 1 else (0, 0, -180))
        kids = [box("Paper", (W, 0.04, D), (-W / 2, 0, 0), M_PAGE)]
        for side, entry in contents.get(i, []):
            kids += page_content(entry, side)
        leaves.append(obj("Leaf%d" % i, pos=(0, 0.12 + 0.012 * i, 0), rot=rot, oid="leaf%d" % i, children=kids))
    cover = [box("CoverLeft", (W + 0.15, 0.1, D + 0.2), (-W / 2 - 0.05, 0.05, 0), M_COVER),
             box("CoverRight", (W + 0.15, 0.1, D + 0.2), (W / 2 + 0.05, 0.05, 0), M_COVER),
             box("Spine", (0.25, 0.16, D + 0.2), (0, 0.05, 0), M_COVER)]
    book_fields = dict(pages=[ref("leaf%d" % i) for i in range(count)], canvas=ref("bookui"), bPrev=ref("bprev"), bNext=ref("bnext"),
                       _selectScale=[1.12, 1.12, 1.12])
    bk = obj("Book", pos=(0, 4.35, 0), rot=(-18, 0, 0), oid="book", layer=SELECT_LAYER,
             comps=[comp("Book", "bookc", **book_fields), comp("BoxCollider", center=[0, 0.2, 0], size=[3.8, 0.6, 2.6])],
             children=cover + leaves)
    lectern = [box("Post", (0.5, 3.8, 0.5), (0, 1.9, 0), M_WOOD), box("Foot", (1.8, 0.25, 1.4), (0, 0.12, 0), M_BEAM),
               box("Desk", (3.9, 0.2, 2.6), (0, 4.05, 0), M_WOOD_LIGHT, rot=(-18, 0, 0)), bk]
    return obj("Lectern", pos=(4.6, 0, -2.6), rot=(0, -40, 0), children=lectern)


# ---------------------------------------------------------------- the player
def player():
    camera = obj("Camera", oid="camera",
                 comps=[comp("Camera", "kpcamera", fieldOfView=66, nearClipPlane=0.3, farClipPlane=120, clearColor="#2a1a14", isMain=True),
                        comp("Cam", kpCamera=ref("kpcamera")), comp("AudioListener")])
    character = obj("Character", pos=(0, 7.2, -7.5), rot=(14, 0, 0), comps=[comp("Character")], children=[camera])
    spoon = obj("Spoon", pos=(2.9, 1.4, -1.2), rot=(0, 0, -28), oid="spoon", children=[
        mesh("Handle", "Cylinder", M_WOOD_LIGHT, (0, 2.0, 0), radius=0.11, height=4.0, segments=8),
        mesh("Bowl", "Sphere", M_WOOD_LIGHT, (0, 0.1, 0), scale=(1, 0.45, 1.3), radius=0.4, segments=10),
        mesh("Knob", "Sphere", M_WOOD, (0, 4.05, 0), radius=0.18, segments=8)])
    mix_pos = obj("SpoonMixPos", pos=(0.8, 1.0, -0.4), rot=(0, 0, 22), oid="spoonmix")
    fields = dict(mask=[SELECT_LAYER], spoon=ref("spoon"), spoonMixPos=ref("spoonmix"), caulron=ref("cauldronc"))
    return obj("Player", comps=[comp("Player", "playerc", **fields)], children=[character, spoon, mix_pos])


# ---------------------------------------------------------------- lights
def lighting():
    sun = obj("Sun", rot=(52, -35, 0), comps=[comp("Light", color="#ffe2b8", intensity=1.05, ambientColor="#8a6a70", groundColor="#5a3824")])
    settings = obj("RenderSettings", comps=[comp("RenderSettings", fog=True, fogColor="#3a2418", fogStart=26, fogEnd=70)])
    return [sun, settings]


# ---------------------------------------------------------------- screens
def menu_game():
    counter_children = []
    for i, t in enumerate(["3", "2", "1", "STIR!"]):
        counter_children.append(label("Step" + t.strip("!"), t, size=(1000, 500), font=330 if i < 3 else 220,
                                      color=GOLD if i < 3 else GREEN, outline_width=14, active=False))
    counter = ui("Counter", size=(1000, 600), oid="counter", active=False,
                 comps=[comp("Animator", controller="Data/Animations/Countdown"), comp("Counter")], children=counter_children)
    reticle = ui("Reticle", size=(56, 56), comps=[image("Sprites/UI/Circle", "#ffffffb0")])
    mix = button("Mix", (0.5, 0), (0, 420), (620, 260), GREEN, "MIX", "Sprites/UI/Spoon", font=120, bid="bmix", oid="mixbutton",
                 active=False, icon_size=150, icon_pos=(-200, 8), text_pos=(60, 8),
                 extra=[comp("IRewardAnim")] if has_type("IRewardAnim") else None)
    children = [
        reticle,
        button("Settings", (0, 1), (140, -170), (200, 200), "#6b8cff", None, "Sprites/UI/Gear", bid="bgamesetting"),
        coin_label("Coins", (1, 1), (-270, -170), oid="gamecoins"),
        button("Shop", (1, 0), (-170, 200), (250, 250), GOLD, None, "Sprites/UI/Cart", bid="bgameshop"),
        mix,
        counter,
    ]
    fields = dict(bSetting=ref("bgamesetting"), bShop=ref("bgameshop"), bMix=ref("bmix"), counter=ref("counter"))
    return canvas("MenuGame", 10, [comp("MenuGame", "menugame", **fields)], children, oid="menugame_o")


def hint(name, oid, text, pos, icon=None):
    kids = [ui("Bubble", size=(1000, 230), comps=[image("Sprites/UI/Panel", "#fff6e4f0", type="Sliced")],
               children=[label("Text", text, size=(940, 200), font=66, color=TEXT_DARK, outline=None)])]
    if icon:
        kids.append(ui("Hand", pos=(0, -260), size=(220, 220), comps=[image(icon)]))
    return ui(name, (0.5, 0.5), pos, (1000, 230), children=kids, oid=oid, active=False)


def menu_tutorial():
    hints = [
        hint("Look", "tuto_look", "Drag to look around", (0, 300), "Sprites/UI/Hand"),
        hint("Book", "tuto_book", "Look at the book to see what each ingredient does", (0, 700)),
        hint("Ingredients", "tuto_ingredients", "Look at an ingredient on the shelves and tap ADD", (0, 700)),
        hint("Potion", "tuto_potion", "Give the potion to your customer!", (0, 700)),
        hint("Mix", "tuto_mix", "Look at the cauldron and tap MIX", (0, 700)),
        hint("Mixing", "tuto_mixing", "Draw circles to stir the potion!", (0, -450), "Sprites/UI/Hand"),
    ]
    fields = dict(look=ref("tuto_look"), book=ref("tuto_book"), ingredients=ref("tuto_ingredients"), potion=ref("tuto_potion"),
                  mix=ref("tuto_mix"), mixing=ref("tuto_mixing"))
    return canvas("MenuTutorial", 12, [comp("MenuTutorial", "menututorial", **fields)], hints)


def menu_picker():
    card = panel("Card", (0.5, 0), (0, 430), (900, 430), children=[
        label("Name", "Herb", SPR_ANCHOR_TOP, (0, -90), (820, 120), font=84, color=TEXT_DARK, outline=None, cid="pickername"),
        ui("Stock", (0, 0), (200, 130), (300, 110), children=[
            ui("Icon", (0, 0.5), (40, 0), (90, 90), comps=[image("Sprites/UI/Square", "#e8d3b0")]),
            obj("Amount", comps=[rect((0.5, 0.5), (40, 0), (220, 110)),
                                 comp("Text", "pickeramount", text="x5", fontSize=80, alignment="MiddleCenter", color=TEXT_DARK,
                                      raycastTarget=False)])]),
        button("Add", (1, 0), (-250, 140), (380, 200), GREEN, "ADD", font=96, bid="bpickeradd"),
    ])
    fields = dict(tItemName=ref("pickername"), tTotalAmmount=ref("pickeramount"), bAdd=ref("bpickeradd"))
    return canvas("MenuItemPicker", 14, [comp("MenuItemPicker", "menupicker", **fields)], [card])


def menu_shop():
    grid = ui("Products", SPR_ANCHOR_TOP, (0, -620), (1140, 1500), oid="shopcontent", pivot=(0.5, 1),
              comps=[comp("GridLayoutGroup", cellSize=[350, 470], spacing=[30, 30], constraint="FixedColumnCount", constraintCount=3,
                          childAlignment="UpperCenter")])
    children = [
        dim(alpha="90"),
        panel("Board", (0.5, 0.5), (0, 0), (1200, 2300), children=[
            ui("Ribbon", SPR_ANCHOR_TOP, (0, -20), (820, 220), comps=[image("Sprites/UI/Button", PURPLE, type="Sliced")],
               children=[label("Title", "SHOP", size=(760, 200), font=130)]),
            coin_label("Coins", SPR_ANCHOR_TOP, (0, -330), oid="shopcoins"),
            grid,
            button("Rewarded", (0.5, 0), (160, 170), (620, 210), BLUE, "+3000", "Sprites/UI/Video", font=90, bid="bshoprewarded",
                   icon_size=130, icon_pos=(-210, 8), text_pos=(60, 8)),
            button("Back", (0, 0), (190, 170), (250, 210), RED, None, "Sprites/UI/Back", bid="bshopback"),
        ]),
    ]
    fields = dict(bBack=ref("bshopback"), bRewarded=ref("bshoprewarded"), _pfBIngredient=tpl("Shop/ProductButton"),
                  _content=ref("shopcontent"), _shop=ref("shopset"), _seller=ref("seller"))
    return canvas("MenuShop", 20, [comp("MenuShop", "menushop", **fields)], children, oid="menushop_o", active=False)


def product_button():
    """The shop's product card: ingredient picture, and a buy button with the price."""
    return ui("ProductButton", size=(350, 470), comps=[image("Sprites/UI/Panel", "#f6dfb8", type="Sliced"),
                                                     comp("BIngredient", iProduct=ref("product"), bBuy=ref("buy"), tPrice=ref("price"))],
              children=[
                  ui("Glow", SPR_ANCHOR_TOP, (0, -150), (260, 260), comps=[image("Sprites/UI/Glow", "#ffffffa0")]),
                  ui("Picture", SPR_ANCHOR_TOP, (0, -150), (230, 230), comps=[image("Sprites/Ingredients/Herb", cid="product", preserveAspect=True)]),
                  ui("Buy", (0.5, 0), (0, 95), (300, 140), comps=[image("Sprites/UI/Button", GREEN, raycast=True, type="Sliced"),
                                                                  comp("Button", "buy", pressedScale=0.92)],
                     children=[ui("Coin", (0, 0.5), (55, 6), (80, 80), comps=[image("Sprites/UI/Coin")]),
                               obj("Price", comps=[rect((0.5, 0.5), (35, 6), (200, 110)),
                                                   comp("Text", "price", text="100", fontSize=70, alignment="MiddleCenter", color=CREAM,
                                                        outlineColor=OUTLINE, outlineWidth=5, raycastTarget=False)])]),
              ])


def menu_complete():
    stars = []
    for i, (x, y, s) in enumerate([(-330, -40, 260), (0, 20, 320), (330, -40, 260)]):
        stars.append(ui("Star%d" % i, pos=(x, y), size=(s, s), comps=[image("Sprites/UI/StarEmpty", "#c8a880")],
                        children=[ui("On", stretch=(0, 0, 1, 1), size=(0, 0), comps=[image("Sprites/UI/Star", GOLD, cid="star%d" % i)])]))
    board = panel("Board", (0.5, 0.5), (0, 80), (1120, 1500), children=[
        ui("Ribbon", SPR_ANCHOR_TOP, (0, 40), (900, 230), comps=[image("Sprites/UI/Button", GREEN, type="Sliced")],
           children=[label("Level", "LEVEL 1", size=(860, 210), font=110, cid="tlevel")]),
        label("Done", "COMPLETED!", SPR_ANCHOR_TOP, (0, -280), (1000, 150), font=96, color=TEXT_DARK, outline=None),
        ui("Stars", SPR_ANCHOR_TOP, (0, -580), (1000, 360), children=stars),
        ui("Income", SPR_ANCHOR_TOP, (0, -900), (700, 200), comps=[image("Sprites/UI/Button", "#3b2a20cc", type="Sliced")],
           children=[ui("Coin", (0, 0.5), (110, 4), (150, 150), comps=[image("Sprites/UI/Coin")]),
                     obj("Amount", comps=[rect((0.5, 0.5), (70, 4), (460, 180)),
                                          comp("Text", "tincomes", text="0", fontSize=120, alignment="MiddleCenter", color=GOLD,
                                               outlineColor=OUTLINE, outlineWidth=7, raycastTarget=False)])]),
        button("Rewarded", (0.5, 0), (0, 300), (760, 250), BLUE, "x3", "Sprites/UI/Video", font=130, bid="bcompleterewarded",
               icon_size=150, icon_pos=(-220, 8), text_pos=(60, 8)),
        button("NoThanks", (0.5, 0), (0, 110), (520, 130), "#b89a7a", "No thanks", font=64, bid="bnothanks"),
    ])
    fields = dict(tLevel=ref("tlevel"), iStarsOn=[ref("star0"), ref("star1"), ref("star2")], tIncomes=ref("tincomes"),
                  bRewarded=ref("bcompleterewarded"), bNothanks=ref("bnothanks"))
    return canvas("MenuComplete", 30, [comp("MenuComplete", "menucomplete", **fields)],
                  [dim(), board, coin_label("Coins", (1, 1), (-270, -170), oid="completecoins")], active=False)


def menus():
    home_children = [dim(alpha="a0"),
                     label("Title", "Potion\nShop", SPR_ANCHOR_TOP, (0, -620), (1100, 700), font=240, color=GOLD, outline_width=16),
                     button("Play", (0.5, 0), (0, 700), (720, 300), GREEN, "PLAY", "Sprites/UI/Play", font=150, bid="bhomeplay",
                            icon_size=170, icon_pos=(-230, 8), text_pos=(70, 8)),
                     button("Settings", (0, 1), (140, -170), (200, 200), "#6b8cff", None, "Sprites/UI/Gear", bid="bhomesetting"),
                     button("RemoveAds", (1, 1), (-170, -170), (240, 200), RED, "NO ADS", font=56, bid="bhomeremoveads"),
                     coin_label("Coins", (0.5, 0), (0, 360), oid="homecoins")]
    home = canvas("MenuHome", 40, [comp("MenuHome", "menuhome", bPlay=ref("bhomeplay"), bSetting=ref("bhomesetting"),
                                        bRemoveAds=ref("bhomeremoveads"))], home_children, active=False)
    win = canvas("MenuWin", 40, [comp("MenuWin", "menuwin", bNext=ref("bwinnext"))],
                 menu_simple_children("WELL DONE!", GREEN, "Next", "NEXT", "bwinnext", "Your customer loved the potion!"), active=False)
    lose = canvas("MenuLose", 40, [comp("MenuLose", "menulose", bRetry=ref("bloseretry"))],
                  menu_simple_children("OH NO!", RED, "Retry", "RETRY", "bloseretry", "That potion went wrong..."), active=False)
    return [menu_game(), menu_tutorial(), menu_picker(), menu_shop(), menu_complete(), home, win, lose, cauldron_ui(), book_ui()]


def menu_simple_children(title, color, btn_name, btn_text, bid, subtitle):
    return [dim(alpha="c0"),
            panel("Board", (0.5, 0.5), (0, 100), (1080, 1100), children=[
                ui("Ribbon", SPR_ANCHOR_TOP, (0, 40), (860, 230), comps=[image("Sprites/UI/Button", color, type="Sliced")],
                   children=[label("Title", title, size=(820, 210), font=110)]),
                label("Subtitle", subtitle, (0.5, 0.5), (0, 60), (960, 400), font=76, color=TEXT_DARK, outline=None),
                button(btn_name, (0.5, 0), (0, 200), (640, 250), GREEN, btn_text, font=110, bid=bid),
            ])]


def cauldron_ui():
    """The stirring overlay: the mix progress bar, and the water-level gauge with its warnings."""
    mixui = ui("MixUI", SPR_ANCHOR_TOP, (0, -330), (1000, 140), oid="mixui", active=False, children=[
        ui("Back", stretch=(0, 0, 1, 1), size=(0, 0), comps=[image("Sprites/UI/Button", "#3b2a20d0", type="Sliced")]),
        ui("Fill", stretch=(0, 0, 1, 1), size=(-36, -36), comps=[image("Sprites/UI/Square", GREEN, cid="mixfill", type="Filled",
                                                                         fillMethod="Horizontal", fillAmount=0)]),
        ui("Spoon", (0, 0.5), (-20, 0), (170, 170), comps=[image("Sprites/UI/Spoon")]),
    ])
    danger_time = {"time": 0.25} if "time" in fields_of("IDanger") else {}
    gauge = ui("Gauge", (1, 0.5), (-110, 0), (130, 1000), oid="gauge", active=False, children=[
        ui("Back", stretch=(0, 0, 1, 1), size=(0, 0), comps=[image("Sprites/UI/Button", "#3b2a20d0", type="Sliced")]),
        ui("Level", stretch=(0, 0, 1, 1), size=(-40, -40), comps=[image("Sprites/UI/Square", "#3fd0c0", cid="limit")]),
        ui("Line", (0.5, 0.8), (0, 0), (150, 14), comps=[image("Sprites/UI/Square", "#ffffff")]),
        ui("Danger", (0.5, 1), (0, 90), (130, 130), oid="danger", active=False,
           comps=[image("Sprites/UI/Warning", GOLD)] + ([comp("IDanger", **danger_time)] if has_type("IDanger") else [])),
        ui("DangerHard", (0.5, 1), (0, 90), (150, 150), oid="dangerhard", active=False,
           comps=[image("Sprites/UI/Warning", RED)] + ([comp("IDanger", **danger_time)] if has_type("IDanger") else [])),
    ])
    return canvas("CauldronUI", 11, None, [mixui, gauge])


def book_ui():
    return canvas("BookUI", 13, None, [
        button("Prev", (0, 0), (200, 700), (260, 260), PURPLE, None, "Sprites/UI/Back", bid="bprev"),
        obj("Next", comps=[rect((1, 0), (-200, 700), (260, 260)), image("Sprites/UI/Button", PURPLE, raycast=True, type="Sliced"),
                           comp("Button", "bnext", pressedScale=0.92)],
            children=[obj("Icon", rot=(0, 0, 180), comps=[rect((0.5, 0.5), (0, -8), (160, 160)), image("Sprites/UI/Back")])]),
    ], oid="bookui")


# ---------------------------------------------------------------- services and registries
def services():
    kids = []
    for type_name, extra in (("KPDataManager", {}), ("AdsManager", {}), ("InAppManager", {}), ("SettingManager", {}),
                             ("NoInternetManager", {"canvas": ref("nointernet")}), ("ABTestingManager", {}), ("AnalyticsManager", {}),
                             ("RequestManager", {}), ("ConsentManager", {}), ("SoundManager", {}), ("VibrationManager", {}),
                             ("I18nManager", {}), ("AttributionManager", {}), ("Ads", {})):
        if not has_type(type_name):
            continue
        children = []
        if type_name == "NoInternetManager":
            children = [canvas("NoInternet", 90, None, [dim(alpha="d0"), panel("Board", size=(1000, 700), children=[
                label("Text", "No internet connection", size=(900, 400), font=80, color=TEXT_DARK, outline=None)])], oid="nointernet",
                active=False)]
        kids.append(obj(type_name, comps=[comp(type_name, **extra)], children=children))
    return obj("KPManager", comps=[comp("KPManager", kpConfig="Data/KPConfigData")], children=kids)


def registry(item_ids):
    effects = ["Data/Effects/%s%s" % (k, s) for k, s, _ in EFFECTS]
    fx = fx_templates()
    return [
        obj("DataManager", comps=[comp("DataManager")]),
        obj("ResourcesManager", comps=[comp("ResourcesManager", numberMaps=count_maps(), ignoreFirstMapRandom=2)]),
        obj("CoinModule", comps=[comp("CoinModule", _coinToGive=100)]),
        obj("ItemsHandler", comps=[comp("ItemsHandler", items=[ref("itemc_" + i[len("item_"):]) for i in item_ids], effects=effects)]),
        obj("FxHandler", comps=[comp("FxHandler", fxs=[tpl(p) for p in fx])]),
    ]


def count_maps():
    n = 0
    while resource_exists("Maps/Map%d" % n, [".template.json"]):
        n += 1
    if n < 5:
        NOTES.append("only %d packaged maps (Maps/Map0..): numberMaps follows the folder" % n)
    return n


def seller():
    """The shopkeeper who stands by the counter while the shop is open; bounces on each sale."""
    body = [mesh("Robe", "Cone", M_SELLER, (0, 2.2, 0), radius=1.3, height=4.4, segments=10),
            mesh("Head", "Sphere", M_SELLER_SKIN, (0, 4.7, 0), radius=0.8, segments=12),
            mesh("Hat", "Cone", M_SELLER, (0, 6.0, 0), rot=(0, 0, 8), radius=0.95, height=1.9, segments=10),
            mesh("HatBrim", "Disc", M_SELLER, (0, 5.2, 0), radius=1.25, segments=12),
            mesh("Beard", "Cone", mat("Beard", "#f4f0ea"), (0, 3.9, -0.45), rot=(180, 0, 0), radius=0.55, height=1.2, segments=8),
            mesh("EyeL", "Sphere", mat("Eye", "#2a1a14"), (-0.28, 4.85, -0.72), radius=0.1, segments=6),
            mesh("EyeR", "Sphere", "Shop/Materials/Eye", (0.28, 4.85, -0.72), radius=0.1, segments=6)]
    sell = obj("Seller", pos=(-2.6, 0, 6.2), rot=(0, 160, 0), comps=[comp("Animator", "seller", controller="Data/Animations/Seller")],
               children=[obj("Body", children=body)])
    stall = [sell,
             box("Crate", (1.6, 1.2, 1.6), (2.8, 4.3, 4.0), M_WOOD_LIGHT),
             box("ShopSign", (3.2, 1.1, 0.2), (0, 6.2, 4.8), M_SIGN),
             mesh("SignCoin", "Cylinder", M_GOLD, (0, 6.2, 4.65), rot=(90, 0, 0), radius=0.4, height=0.1, segments=12)]
    return obj("ShopSet", oid="shopset", active=False, children=stall)


# ---------------------------------------------------------------- assets
def effect_assets():
    out = {}
    for kind, status, level in EFFECTS:
        out["Data/Effects/%s%s.asset.json" % (kind, status)] = {
            "type": "Effect", "fields": {"type": kind, "status": status, "sprite": "Sprites/Effects/%s%s" % (kind, status), "lvl": level}}
    return out


def animation_assets():
    keys = lambda pairs: {"keys": [{"time": t, "value": v} for t, v in pairs]}
    tracks = []
    steps = ["Step3", "Step2", "Step1", "StepSTIR"]
    for i, s in enumerate(steps):
        t0 = i * 0.8
        tracks.append({"path": s, "property": "active", "curve": keys([(0, 0), (t0, 1), (t0 + 0.78, 0)] if t0 > 0 else [(0, 1), (0.78, 0)])})
        for axis in ("x", "y"):
            tracks.append({"path": s, "property": "localScale." + axis,
                           "curve": keys([(t0, 1.6), (t0 + 0.15, 0.9), (t0 + 0.3, 1.0), (t0 + 0.78, 1.0)])})
    countdown = {"type": "AnimationClip", "fields": {"length": 3.2, "loop": False, "tracks": tracks,
                                                     "events": [{"time": 3.2, "method": "StartMix"}]}}
    controller = {"type": "AnimatorController", "fields": {"states": [{"name": "Count", "clip": "Data/Animations/CountdownClip"}],
                                                           "defaultState": "Count"}}
    idle = {"type": "AnimationClip", "fields": {"length": 2, "loop": True, "tracks": [
        {"path": "Body", "property": "localScale.y", "curve": keys([(0, 1), (1, 1.03), (2, 1)])}]}}
    buy = {"type": "AnimationClip", "fields": {"length": 0.6, "loop": False, "tracks": [
        {"path": "Body", "property": "localPosition.y", "curve": keys([(0, 0), (0.2, 0.9), (0.4, 0), (0.6, 0)])},
        {"path": "Body", "property": "localEulerAngles.y", "curve": keys([(0, 0), (0.6, 360)])}]}}
    seller_ctl = {"type": "AnimatorController", "fields": {
        "parameters": [{"name": "Buy", "type": "Trigger"}],
        "states": [{"name": "Idle", "clip": "Data/Animations/SellerIdle"}, {"name": "Buy", "clip": "Data/Animations/SellerBuy"}],
        "defaultState": "Idle",
        "transitions": [{"from": "", "to": "Buy", "conditions": [{"parameter": "Buy"}], "canTransitionToSelf": True},
                        {"from": "Buy", "to": "Idle", "hasExitTime": True, "exitTime": 1}]}}
    return {"Data/Animations/CountdownClip.asset.json": countdown, "Data/Animations/Countdown.asset.json": controller,
            "Data/Animations/SellerIdle.asset.json": idle, "Data/Animations/SellerBuy.asset.json": buy,
            "Data/Animations/Seller.asset.json": seller_ctl}


def config_asset():
    if not has_type("KPConfig"):
        return {}
    values = {"gameKpId": "potionshop", "Name": "Potion Shop", "SoundEffect": True, "SoundMusic": True, "Vibration": True,
              "BannerDisplayOnInit": False, "InterstitialInterval": 30, "RateBoxShow": False, "ABVersion": 1,
              "ABSamples": ["A", "B"], "InAppRemoveAds": "com.kappora.potionshop.removeads"}
    known = fields_of("KPConfig")
    return {"Data/KPConfigData.asset.json": {"type": "KPConfig", "fields": {k: v for k, v in values.items() if k in known}}}


def placeholder_templates():
    """Stand-ins for models, bottles and effects that are not packaged yet (simple primitives)."""
    out = {}
    for name, color in PLACEHOLDERS.items():
        m = mat("Ingredient" + name, color)
        out["Shop/Placeholder/%s.template.json" % name] = mesh(name, "Sphere", m, (0, 0.55, 0), radius=0.55, segments=8)
    if any("Shop/Placeholder/Bottle" in n for n in NOTES):
        out["Shop/Placeholder/Bottle.template.json"] = obj("Bottle", comps=[comp("Potion"), comp("LiquidBottle", color=[0.8, 0.3, 0.9, 1])],
                                                           children=[mesh("Glass", "Sphere", M_GLASS, radius=0.7, segments=14),
                                                                     obj("Liquid", comps=[comp("LiquidVolume", level=0.6)])])
    for n in ("WaterSplash", "FX_Explosion", "ConfettiExplosion"):
        if any(("Shop/Placeholder/" + n) in note for note in NOTES):
            p = particle(n, None, 0.8, 4, 0.3, [0.5, 0.9, 1, 1] if n == "WaterSplash" else [1, 0.7, 0.2, 1], 0, "Sphere", 0.5)
            ps = p["components"][0]["fields"]
            ps["main"].update({"looping": False, "stopAction": "Destroy", "duration": 1})
            ps["emission"]["bursts"] = [{"time": 0, "count": 30}]
            p["name"] = n
            out["Shop/Placeholder/%s.template.json" % n] = p
    return out


# ---------------------------------------------------------------- checking against the sources
def prune(node, where):
    """Leaves out components and fields the game does not register yet, so the scene loads."""
    if isinstance(node, list):
        for n in node:
            prune(n, where)
        return
    if not isinstance(node, dict):
        return
    comps = node.get("components")
    if comps:
        kept = []
        for c in comps:
            t = c["type"]
            if not has_type(t):
                NOTES.append("%s: component %s is not registered yet; left out" % (where + "/" + node.get("name", "?"), t))
                continue
            known = fields_of(t)
            for f in list(c.get("fields", {})):
                if f not in known:
                    NOTES.append("%s: %s.%s is not registered yet; left out" % (where + "/" + node.get("name", "?"), t, f))
                    del c["fields"][f]
            kept.append(c)
        node["components"] = kept
    for child in node.get("children", []):
        prune(child, where + "/" + node.get("name", "?"))


def write_json(rel, data, compact_depth=None):
    path = RES / rel if not rel.startswith("Src/") else ROOT / rel
    path.parent.mkdir(parents=True, exist_ok=True)
    text = json.dumps(data, indent=1, ensure_ascii=False) + "\n"
    if not path.exists() or path.read_text() != text:
        path.write_text(text)


def main():
    shelf_units, item_ids = shelves()
    scene_objects = []
    scene_objects.append(services())
    scene_objects += registry(item_ids)
    scene_objects += lighting()
    scene_objects.append(shop_room())
    scene_objects += shelf_units
    scene_objects.append(cauldron())
    scene_objects.append(book())
    scene_objects.append(seller())
    scene_objects.append(player())
    menu_objects = menus()
    game_fields = dict(menuHome=ref("menuhome"), menuGame=ref("menugame"), menuLose=ref("menulose"), menuWin=ref("menuwin"),
                       menuItemPicker=ref("menupicker"), menuShop=ref("menushop"), menuComplete=ref("menucomplete"),
                       tutorial=ref("menututorial"))
    scene_objects.append(obj("Game", comps=[comp("Game", **game_fields)]))
    scene_objects.append(obj("Menus", children=menu_objects))
    scene = {"objects": scene_objects}

    files = {}
    files.update(effect_assets())
    files.update(animation_assets())
    files.update(config_asset())
    files["Shop/ProductButton.template.json"] = product_button()
    files.update(placeholder_templates())
    prune(scene["objects"], "Main")
    for rel, data in files.items():
        if rel.endswith(".template.json"):
            prune(data, rel)
    for name, fields in MATERIALS.items():
        files["Shop/Materials/%s.asset.json" % name] = {"type": "Material", "fields": fields}
    for rel, data in files.items():
        write_json(rel, data)
    # Stand-ins no longer needed go away.
    for stale in (RES / "Shop" / "Placeholder").glob("*.template.json") if (RES / "Shop" / "Placeholder").exists() else []:
        if "Shop/Placeholder/" + stale.name not in files:
            stale.unlink()
    write_json("Src/Scenes/Main.scene.json", scene)
    for note in sorted(set(NOTES)):
        print("note:", note, file=sys.stderr)


if __name__ == "__main__":
    main()
