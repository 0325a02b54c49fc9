#!/usr/bin/env python3
"""Writes the main scene (Src/Scenes/Main.scene.json) and the content only it uses.

Run from anywhere: python3 Tools/make_scene.py [--worktree]. Outputs:
  Src/Scenes/Main.scene.json               the shop, the cauldron, the player rig, every screen, the services
  Src/Resources/Data/Effects/*.asset.json  one Effect per kind and direction (icon, unlock level)
  Src/Resources/Data/Animations/*.json     the countdown clip and controller, the seller's bounce
  Src/Resources/KPConfigData               the services' settings
  Src/Resources/Shop/Materials/*           the shop's flat-shaded materials
  Src/Resources/Shop/*.template.json       the product button and stand-ins for content not yet packaged

World layout (left-handed, Y up, +z forward; people are about 2.2 units tall, so one unit is
about 0.8 m; the cauldron is a big witch's pot):
  - The cauldron stands at the world origin, 4.0 across, its lip at 1.6; its liquid surface
    moves between local heights 0.2 and 1.4 while the water picture scales 0.5..1.1 (the pot's
    inside widens upward to match).
  - The player's view rig starts at (0, 4.2, -6.6) looking toward +z, pitched down 16 degrees,
    over the cauldron at the customers' counter stop point, about z = 5.8. The counter runs
    across x = -4.5..4.5 at z = 4.0 (3.45..4.55 deep), its top at y = 1.3.
  - Stirring view: (0, 12, 0) looking straight down (90, 0, 0). Shop view: (0, 7.4, -7), (14, 0, 0).
    The finished potion appears at (0, 5.5, 0).
  - Walls: the back wall at z = 14 with a door opening 4 wide centred at x = 6 (x = 4..8, 3.4
    high) and a window at x = -6 (x = -8..-4, y = 1.4..3.6); side walls at x = -12 and x = +12;
    the front wall behind the player at z = -12. Floor at y = 0, ceiling at y = 14 (above the
    stirring view). Everything beyond the door and the window (street, garden, queue path)
    belongs to the level maps; inside, the customers walk between the counter and the back wall.
  - Two shelf units of ingredients flank the player (x = -5.4 and +5.4, z = -6..-1.2, boards at
    y = 0.5, 1.45, 2.4, 3.35); the book lies open on a lectern right of the cauldron at
    (2.7, 1.6, -2.9).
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
import subprocess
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
def source_files():
    """(path, text) of the engine's and the game's sources as committed (HEAD), so that the scene
    written matches the code it is committed with; --worktree reads the files on disk instead."""
    if "--worktree" in sys.argv:
        for folder in ("Engine", "Src"):
            for path in (ROOT / folder).rglob("*"):
                if path.suffix in (".h", ".cpp"):
                    yield str(path), path.read_text(errors="ignore")
        return
    names = subprocess.run(["git", "-C", str(ROOT), "ls-tree", "-r", "--name-only", "HEAD", "Engine", "Src"],
                           check=True, capture_output=True, text=True).stdout.split()
    names = [n for n in names if n.endswith((".h", ".cpp"))]
    batch = subprocess.run(["git", "-C", str(ROOT), "cat-file", "--batch"], input="".join("HEAD:%s\n" % n for n in names).encode(),
                           check=True, capture_output=True).stdout
    pos = 0
    for n in names:
        header_end = batch.index(b"\n", pos)
        size = int(batch[pos:header_end].split()[2])
        yield n, batch[header_end + 1: header_end + 1 + size].decode(errors="ignore")
        pos = header_end + 1 + size + 1


def registered_types():
    """Type name -> [base name, own field names, method names, registered], read from the sources."""
    types = {}
    files = list(source_files())
    for path, text in files:
        if path.endswith(".h"):
            for name, base in re.findall(r"ENGINE_OBJECT\((\w+),\s*([\w:]+)\)", text):
                types.setdefault(name, ["", set(), set(), False])[0] = base.split("::")[-1]
    for path, text in files:
        if path.endswith(".cpp"):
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


def committed_resources():
    if "--worktree" in sys.argv:
        return None
    out = subprocess.run(["git", "-C", str(ROOT), "ls-tree", "-r", "--name-only", "HEAD", "Src/Resources"],
                         check=True, capture_output=True, text=True).stdout.split()
    return {n[len("Src/Resources/"):] for n in out}


COMMITTED = committed_resources()


def resource_exists(path, exts):
    """Whether packaged content other people make is there (committed, unless --worktree)."""
    if COMMITTED is None:
        return any((RES / (path + e)).exists() for e in exts)
    return any(path + e in COMMITTED for e in exts)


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
M_IRON = mat("Iron", "#4a4356", smoothness=0.45, flatShading=False)
M_IRON_RIM = mat("IronRim", "#55505c", smoothness=0.6, flatShading=False)
M_COPPER = mat("Copper", COPPER, smoothness=0.7, flatShading=False)
M_GOLD = mat("Gold", GOLD, smoothness=0.7)
M_LIQUID = mat("LiquidDeep", "#2f6f8a", smoothness=0.8, flatShading=False)
M_PAGE = mat("Page", "#fbf0d8", doubleSided=True)
M_COVER = mat("Cover", "#7a2e3a")
M_RUG = mat("Rug", "#a8343a")
M_RUG_EDGE = mat("RugEdge", "#e8b04a")
M_GLASS = mat("Glass", "#bfe8f0", transparent=True, smoothness=0.9, flatShading=False)
M_FIRE = mat("Fire", "#ff7a1e", unlit=True)
M_EMBER = mat("Ember", "#ffd23c", emission="#ffb02e", unlit=True)
M_STONE = mat("Stone", "#8a8290")
M_LEAF = mat("Leaf", "#4f9a44")
M_CANDLE = mat("Candle", "#fff4d8")
M_FLAME = mat("Flame", "#ffd06a", emission="#ffc04a", unlit=True)
M_SKY = mat("Window", "#bfe4f5", unlit=True)
M_SELLER = mat("SellerRobe", "#6a4fc0")
M_SELLER_SKIN = mat("SellerSkin", "#f0c08a")
M_SIGN = mat("Sign", "#f7e2b0")
# Soft round shadows on the floor: the glow picture, dark and see-through, unlit so it only darkens.
M_SHADOW = mat("FloorShadow", "#1a0f0a99", texture="Sprites/UI/Glow", transparent=True, unlit=True, flatShading=False,
             doubleSided=True)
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


SLICED = {"Sprites/UI/Panel": "Data/UI/Panel", "Sprites/UI/Button": "Data/UI/Button"}


def image(sprite=None, color="#ffffff", cid=None, raycast=False, **kw):
    """An image; sliced ones use the nine-slice sprite assets of Data/UI so corners keep their round."""
    if kw.get("type") == "Sliced" and sprite in SLICED:
        sprite = SLICED[sprite]
    f = {"color": color, "raycastTarget": raycast}
    if sprite:
        f["sprite"] = sprite
    f.update(kw)
    return comp("Image", cid, **f)


def label(name, text, anchor=(0.5, 0.5), pos=(0, 0), size=(900, 160), font=90, color=CREAM, align="MiddleCenter", outline=OUTLINE,
          outline_width=6, cid=None, oid=None, active=True, min_font=None):
    f = {"text": text, "fontSize": font, "alignment": align, "color": color, "raycastTarget": False}
    if min_font:  # one line, shrinking down to min_font until it fits its rect
        f["bestFit"] = True
        f["wrap"] = False
        f["minFontSize"] = min_font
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
    # Floor planks and a round rug under the cauldron.
    kids.append(box("Floor", (24, 0.4, 26), (0, -0.2, 1), M_FLOOR))
    for i in range(-6, 6):
        kids.append(box("Plank", (1.0, 0.02, 26), (i * 2 + 1, 0.01, 1), M_FLOOR_DARK))
    # The rug's edge is a flat ring, not a disc under the rug: nothing is drawn only to be hidden.
    kids.append(mesh("RugEdge", "Torus", M_RUG_EDGE, (0, 0.03, 0), scale=(1, 0.12, 1), radius=3.15, tubeRadius=0.15, segments=12, rings=4))
    kids.append(mesh("Rug", "Disc", M_RUG, (0, 0.05, 0), radius=3.0, segments=12))
    # Walls: the back wall with the door (x 4..8, 3.4 high) and the window (x -8..-4, y 1.4..3.6).
    H = 14
    kids.append(box("BackWallLeft", (4, H, 0.6), (-10, H / 2, 14), M_WALL))
    kids.append(box("BackWallMid", (8, H, 0.6), (0, H / 2, 14), M_WALL))
    kids.append(box("BackWallRight", (4, H, 0.6), (10, H / 2, 14), M_WALL))
    kids.append(box("UnderWindow", (4, 1.4, 0.6), (-6, 0.7, 14), M_WALL_LOW))
    kids.append(box("OverWindow", (4, H - 3.6, 0.6), (-6, 3.6 + (H - 3.6) / 2, 14), M_WALL))
    kids.append(box("OverDoor", (4, H - 3.4, 0.6), (6, 3.4 + (H - 3.4) / 2, 14), M_WALL))
    for n, x, w in (("SkirtLeft", -10, 4), ("SkirtMid", 0, 8), ("SkirtRight", 10, 4)):
        kids.append(box(n, (w, 1.1, 0.7), (x, 0.55, 13.9), M_WALL_LOW))
    kids.append(box("Wainscot", (24, 0.12, 0.75), (0, 1.12, 13.88), M_BEAM))
    # Frames of the window (with its cross) and of the door.
    for (n, sz, ps) in [("WindowTop", (4.6, 0.3, 0.8), (-6, 3.7, 14)), ("WindowSill", (4.8, 0.25, 1.1), (-6, 1.35, 13.8)),
                        ("WindowLeft", (0.3, 2.4, 0.8), (-8.05, 2.5, 14)), ("WindowRight", (0.3, 2.4, 0.8), (-3.95, 2.5, 14)),
                        ("WindowBarV", (0.12, 2.2, 0.3), (-6, 2.5, 14)), ("WindowBarH", (4, 0.12, 0.3), (-6, 2.5, 14)),
                        ("DoorTop", (4.7, 0.35, 0.9), (6, 3.55, 14)), ("DoorLeft", (0.35, 3.6, 0.9), (3.9, 1.8, 14)),
                        ("DoorRight", (0.35, 3.6, 0.9), (8.1, 1.8, 14))]:
        kids.append(box(n, sz, ps, M_BEAM))
    kids.append(mesh("FlowerBox", "Box", M_WOOD, (-6, 1.55, 13.5), size=[3.6, 0.4, 0.5]))
    for i in range(5):
        kids.append(mesh("Flower", "Sphere", M_JARS[i], (-7.4 + i * 0.7, 1.85, 13.5), radius=0.22, segments=6))
    kids.append(box("SideWallLeft", (0.6, H, 26), (-12, H / 2, 1), M_WALL))
    kids.append(box("SideWallRight", (0.6, H, 26), (12, H / 2, 1), M_WALL))
    kids.append(box("FrontWall", (24, H, 0.6), (0, H / 2, -12), M_WALL))
    for n, x in (("SideSkirtLeft", -11.9), ("SideSkirtRight", 11.9)):
        kids.append(box(n, (0.7, 1.1, 26), (x, 0.55, 1), M_WALL_LOW))
    kids.append(box("FrontSkirt", (24, 1.1, 0.7), (0, 0.55, -11.9), M_WALL_LOW))
    kids.append(box("Ceiling", (24, 0.4, 26), (0, H + 0.2, 1), M_BEAM))
    for z in (-9, 9):
        kids.append(box("Beam", (24, 0.5, 0.5), (0, 6.5, z), M_WOOD))
    for x in (-11.4, 11.4):
        for z in (-11.4, 13.4):
            kids.append(box("Post", (0.6, H, 0.6), (x, H / 2, z), M_BEAM))
    # The counter between the cauldron and the customers.
    kids.append(box("Counter", (9, 1.15, 1.1), (0, 0.575, 4.0), M_WOOD))
    kids.append(box("CounterTop", (9.5, 0.16, 1.4), (0, 1.23, 4.0), M_WOOD_LIGHT))
    for x in (-3.3, -1.1, 1.1, 3.3):
        kids.append(box("CounterPanel", (1.8, 0.75, 0.06), (x, 0.58, 3.43), M_BEAM))
    # Things on the counter: candles, a copper scale, a jar of sweets.
    for x, z, h in ((-4.0, 3.9, 0.5), (-3.65, 4.15, 0.32)):
        kids.append(mesh("Candle", "Cylinder", M_CANDLE, (x, 1.31 + h / 2, z), radius=0.09, height=h, segments=8))
        kids.append(mesh("Flame", "Cone", M_FLAME, (x, 1.31 + h + 0.09, z), radius=0.05, height=0.17, segments=6))
    kids.append(mesh("ScaleBase", "Cylinder", M_COPPER, (3.7, 1.37, 4.0), radius=0.22, height=0.12, segments=10))
    kids.append(mesh("ScalePost", "Cylinder", M_COPPER, (3.7, 1.7, 4.0), radius=0.04, height=0.6, segments=6))
    kids.append(box("ScaleArm", (0.9, 0.05, 0.05), (3.7, 2.0, 4.0), M_COPPER))
    kids.append(mesh("ScalePanLeft", "Cylinder", M_COPPER, (3.28, 1.8, 4.0), radius=0.2, height=0.04, segments=10))
    kids.append(mesh("ScalePanRight", "Cylinder", M_COPPER, (4.12, 1.8, 4.0), radius=0.2, height=0.04, segments=10))
    kids.append(mesh("SweetJar", "Sphere", M_GLASS, (-2.9, 1.6, 4.1), radius=0.3, segments=12))
    for i in range(4):
        kids.append(mesh("Sweet", "Sphere", M_JARS[i], (-2.95 + (i % 2) * 0.14, 1.45 + (i // 2) * 0.13, 4.1), radius=0.09, segments=6))
    # Shelves on the back wall above the door line, with decorative jars and bottles.
    for y in (4.6, 6.2):
        kids.append(box("BackShelf", (6.4, 0.18, 0.8), (0, y, 13.5), M_WOOD_LIGHT))
        for x in (-3, 3):
            kids.append(box("Bracket", (0.15, 0.5, 0.7), (x, y - 0.3, 13.5), M_BEAM))
    for i in range(6):
        x = -2.6 + i * 1.04
        kids.append(mesh("Jar", "Cylinder" if i % 2 else "Sphere", M_JARS[i], (x, 5.05, 13.4), radius=0.3, height=0.7, segments=10))
        kids.append(mesh("JarCork", "Cylinder", M_WOOD_LIGHT, (x, 5.5 if i % 2 else 5.38, 13.4), radius=0.12, height=0.16, segments=6))
        kids.append(mesh("Bottle", "Capsule", M_JARS[(i + 3) % 6], (x + 0.15, 6.75, 13.4), radius=0.2, height=0.9, segments=8))
    # The wall between the counter and those shelves, seen over the customers' heads from the
    # player's place: a sign with a flask in the middle, a small shelf of jars each side, and a
    # garland of drying herbs under the lower shelf. All in the shop's materials, so the merged
    # shop still draws one mesh per material.
    kids.append(box("WallSignFrame", (3.1, 1.35, 0.1), (0, 3.1, 13.66), M_BEAM))
    kids.append(box("WallSign", (2.8, 1.1, 0.14), (0, 3.1, 13.6), M_SIGN))
    kids.append(mesh("SignFlask", "Sphere", M_JARS[2], (0, 2.95, 13.5), radius=0.34, segments=10))
    kids.append(mesh("SignFlaskNeck", "Cylinder", M_JARS[2], (0, 3.38, 13.5), radius=0.1, height=0.32, segments=8))
    kids.append(mesh("SignFlaskCork", "Cylinder", M_WOOD_LIGHT, (0, 3.58, 13.5), radius=0.12, height=0.12, segments=6))
    for x in (-0.85, 0.85):
        kids.append(mesh("SignStar", "Sphere", M_GOLD, (x, 3.1, 13.52), radius=0.12, segments=6))
    for x in (-1.2, 1.2):
        kids.append(mesh("SignChain", "Cylinder", M_BEAM, (x, 4.1, 13.62), radius=0.025, height=0.7, segments=4))
    for side in (-1, 1):
        x0 = side * 2.9
        kids.append(box("WallShelf", (2.0, 0.12, 0.6), (x0, 2.3, 13.45), M_WOOD_LIGHT))
        for dx in (-0.8, 0.8):
            kids.append(box("WallShelfBracket", (0.1, 0.4, 0.5), (x0 + dx, 2.05, 13.5), M_BEAM))
        for k, dx in enumerate((-0.6, 0.0, 0.6)):
            jar = M_JARS[(k + (3 if side > 0 else 0)) % len(M_JARS)]
            if k == 1:
                kids.append(mesh("WallBottle", "Capsule", jar, (x0 + dx, 2.68, 13.4), radius=0.15, height=0.64, segments=8))
            else:
                kids.append(mesh("WallJar", "Cylinder", jar, (x0 + dx, 2.56, 13.4), radius=0.2, height=0.4, segments=8))
                kids.append(mesh("WallJarLid", "Cylinder", M_WOOD_LIGHT, (x0 + dx, 2.8, 13.4), radius=0.22, height=0.08, segments=8))
    kids.append(mesh("GarlandRope", "Cylinder", M_BEAM, (0, 4.38, 13.5), rot=(0, 0, 90), radius=0.025, height=7.6, segments=4))
    for i in range(9):
        x = -3.6 + i * 0.9
        kids.append(mesh("GarlandHerbs", "Cone", M_LEAF if i % 2 == 0 else M_WOOD_LIGHT, (x, 4.12, 13.5), rot=(180, 0, 0),
                         radius=0.17, height=0.46, segments=6))
    kids.append(box("Sign", (2.6, 0.8, 0.15), (6, 4.3, 13.6), M_SIGN))
    kids.append(mesh("SignPotion", "Sphere", M_JARS[0], (6, 4.3, 13.48), radius=0.3, segments=10))
    # Bunches of herbs hanging from the beams.
    for x, z in ((-6, 9), (-3.5, 9), (3.5, 9), (-5, -9), (5, -9)):
        kids.append(mesh("Rope", "Cylinder", M_BEAM, (x, 5.9, z), radius=0.02, height=1.0, segments=4))
        kids.append(mesh("Herbs", "Cone", M_LEAF, (x, 5.1, z), rot=(180, 0, 0), radius=0.3, height=0.7, segments=6))
    # Barrels and crates in the corners near the counter.
    for x, z in ((-6.2, 4.6), (-7.1, 5.4), (6.6, 3.2)):
        kids.append(mesh("Barrel", "Cylinder", M_WOOD, (x, 0.65, z), radius=0.5, height=1.3, segments=10))
        kids.append(mesh("Hoop", "Torus", M_IRON_RIM, (x, 0.9, z), radius=0.5, tubeRadius=0.04, segments=14, rings=4))
    kids.append(box("Crate", (1.0, 0.8, 1.0), (-6.6, 1.7, 4.9), M_WOOD_LIGHT, rot=(0, 20, 0)))
    # The stone hearth ring around the cauldron's feet.
    for i in range(10):
        a = i / 10 * math.tau
        kids.append(mesh("HearthStone", "Sphere", M_STONE, (math.cos(a) * 2.35, 0.12, math.sin(a) * 2.35), radius=0.3, segments=5))
    # None of it moves: merged into a few meshes, one per material.
    return obj("Shop", comps=[comp("StaticBatch")], children=kids)


def shelves():
    """The two shelf units with the ingredients, left and right of the player. Returns (scene
    objects, item ids in order)."""
    units, ids = [], []
    half = (len(INGREDIENTS) + 1) // 2
    for side, x, yaw in ((0, -5.4, 90), (1, 5.4, -90)):
        kids = []
        sign = -1 if side == 0 else 1
        for z in (-2.4, 2.4):
            kids.append(box("Upright", (0.9, 3.9, 0.16), (0, 1.95, z), M_BEAM))
        for y in (0.5, 1.45, 2.4, 3.35):
            kids.append(box("Board", (0.9, 0.1, 4.9), (0, y, 0), M_WOOD_LIGHT))
        kids.append(box("Back", (0.06, 3.9, 4.8), (sign * 0.45, 1.95, 0), M_WOOD))
        kids.append(box("Crown", (1.1, 0.25, 5.1), (0, 3.95, 0), M_BEAM))
        part = INGREDIENTS[:half] if side == 0 else INGREDIENTS[half:]
        for i, entry in enumerate(part):
            row, col = i // 3, i % 3
            y = 0.55 + row * 0.95
            z = (-1.5 + col * 1.5) * (1 if side == 1 else -1)
            kids.append(ingredient(entry, (0, y, z), yaw))
            ids.append("item_" + entry[0])
        # The boards merge; the ingredients on them (run by their own behaviour) stay apart.
        units.append(obj("Shelf" + ("Left" if side == 0 else "Right"), pos=(x, 0, -3.6), comps=[comp("StaticBatch")], children=kids))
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
    shown = re.sub(r"(?<=[a-z])(?=[A-Z])", " ", name)  # "GoldenApple" -> "Golden Apple"
    if model.startswith("Shop/"):
        PLACEHOLDERS[name] = color
    item = comp("Item", "itemc_" + name,
                data={"name": shown, "sIcon": "Sprites/Ingredients/" + name, "rarity": rarity,
                      "effects": ["Data/Effects/" + e for e in effects]},
                isStarter=starter, color=color, model=tpl(model), _selectScale=[1.25, 1.25, 1.25])
    collider = comp("BoxCollider", center=[0, 0.35, 0], size=[0.9, 0.8, 1.2])
    return obj(shown, pos=pos, rot=(0, yaw, 0), comps=[item, collider], layer=SELECT_LAYER, oid="item_" + name,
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


def lathe_gltf(profile, segments):
    """A glTF 2.0 mesh turning a profile of (radius, height) points about the Y axis, with the
    normals of the profile's slopes; the data rides in a base64 URI."""
    import base64
    import struct
    pos, nrm, idx = [], [], []
    rings = len(profile)
    for i, (r, y) in enumerate(profile):
        a0 = profile[max(i - 1, 0)]
        a1 = profile[min(i + 1, rings - 1)]
        dr, dy = a1[0] - a0[0], a1[1] - a0[1]
        ln = math.hypot(dr, dy) or 1
        nr, ny = dy / ln, -dr / ln  # the profile runs outside-bottom -> rim -> inside: its right-hand side faces out
        for k in range(segments + 1):
            t = k / segments * math.tau
            c, s_ = math.cos(t), math.sin(t)
            pos += [r * c, y, r * s_]
            nrm += [nr * c, ny, nr * s_]
    for i in range(rings - 1):
        for k in range(segments):
            a_ = i * (segments + 1) + k
            b_ = a_ + segments + 1
            idx += [a_, b_, a_ + 1, a_ + 1, b_, b_ + 1]
    pb = struct.pack("<%df" % len(pos), *pos)
    nb = struct.pack("<%df" % len(nrm), *nrm)
    ib = struct.pack("<%dI" % len(idx), *idx)
    data = pb + nb + ib
    xs, ys, zs = pos[0::3], pos[1::3], pos[2::3]
    count = len(pos) // 3
    return {
        "asset": {"version": "2.0", "generator": "Tools/make_scene.py"},
        "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1}, "indices": 2}]}],
        "buffers": [{"byteLength": len(data), "uri": "data:application/octet-stream;base64," + base64.b64encode(data).decode()}],
        "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": len(pb)},
                        {"buffer": 0, "byteOffset": len(pb), "byteLength": len(nb)},
                        {"buffer": 0, "byteOffset": len(pb) + len(nb), "byteLength": len(ib)}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "count": count, "type": "VEC3",
                       "min": [min(xs), min(ys), min(zs)], "max": [max(xs), max(ys), max(zs)]},
                      {"bufferView": 1, "componentType": 5126, "count": count, "type": "VEC3"},
                      {"bufferView": 2, "componentType": 5125, "count": len(idx), "type": "SCALAR"}],
    }


def shadow_quads_gltf(spots):
    """A glTF 2.0 mesh of flat squares facing up, one per (x, y, z, radius), each mapped to the whole
    picture and each a primitive of its own: every soft round shadow of the shop is one object, and
    each square is culled, sorted and cached apart, so a customer walking over one leaves the others
    in the cached picture of still surfaces."""
    import base64
    import struct
    data = b""
    views, accessors, primitives = [], [], []

    def add(values, fmt, kind, count, bounds=None):
        nonlocal data
        packed = struct.pack("<%d%s" % (len(values), fmt), *values)
        views.append({"buffer": 0, "byteOffset": len(data), "byteLength": len(packed)})
        accessor = {"bufferView": len(views) - 1, "componentType": 5125 if fmt == "I" else 5126, "count": count, "type": kind}
        if bounds:
            accessor["min"], accessor["max"] = bounds
        accessors.append(accessor)
        data += packed
        return len(accessors) - 1

    for x, y, z, r in spots:
        pos, nrm, uv = [], [], []
        for u, v in ((0, 0), (1, 0), (1, 1), (0, 1)):
            pos += [x + (u - 0.5) * 2 * r, y, z + (v - 0.5) * 2 * r]
            nrm += [0, 1, 0]
            uv += [u, v]
        xs, ys, zs = pos[0::3], pos[1::3], pos[2::3]
        primitives.append({"attributes": {"POSITION": add(pos, "f", "VEC3", 4, ([min(xs), min(ys), min(zs)], [max(xs), max(ys), max(zs)])),
                                          "NORMAL": add(nrm, "f", "VEC3", 4), "TEXCOORD_0": add(uv, "f", "VEC2", 4)},
                           "indices": add([0, 2, 1, 0, 3, 2], "I", "SCALAR", 6)})
    return {
        "asset": {"version": "2.0", "generator": "Tools/make_scene.py"},
        "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
        "meshes": [{"primitives": primitives}],
        "buffers": [{"byteLength": len(data), "uri": "data:application/octet-stream;base64," + base64.b64encode(data).decode()}],
        "bufferViews": views,
        "accessors": accessors,
    }


# Where the things standing loose on the floor cast their soft shadow: (x, height, z, radius). The
# cauldron's lies on the rug, the others on the planks.
FLOOR_SHADOWS = [(0, 0.07, 0, 2.3), (2.7, 0.035, -2.9, 0.8),
                 (-6.2, 0.035, 4.6, 0.85), (-7.1, 0.035, 5.4, 0.85), (6.6, 0.035, 3.2, 0.85)]


def floor_shadows():
    GLTF["Shop/FloorShadows.gltf"] = shadow_quads_gltf(FLOOR_SHADOWS)
    return obj("FloorShadows", comps=[comp("MeshFilter", model="Shop/FloorShadows"),
                                      comp("MeshRenderer", materials=[M_SHADOW] * len(FLOOR_SHADOWS))])


# The pot: outside from the foot up to the lip, then down the inside to the bottom. The inside
# widens upward so that the water picture (0.5..1.1 of 3.17 units across) fills it at each level.
POT_PROFILE = [(0.0, 0.12), (0.8, 0.1), (1.35, 0.28), (1.72, 0.7), (1.84, 1.1), (1.8, 1.3), (1.92, 1.38), (2.0, 1.48),
               (1.93, 1.6), (1.72, 1.61), (1.66, 1.48), (1.62, 1.3), (1.46, 0.85), (1.1, 0.45), (0.7, 0.22), (0.0, 0.16)]
GLTF = {}


def cauldron():
    GLTF["Shop/Cauldron.gltf"] = lathe_gltf(POT_PROFILE, 28)
    body = [
        obj("Pot", comps=[comp("MeshFilter", model="Shop/Cauldron"), comp("MeshRenderer", materials=[M_IRON])]),
        mesh("Band", "Torus", M_COPPER, (0, 0.95, 0), radius=1.82, tubeRadius=0.07, segments=28, rings=6),
        mesh("Deep", "Disc", M_LIQUID, (0, 0.18, 0), radius=0.8, segments=20),
    ]
    for i in range(3):
        a = i / 3 * math.tau + 0.5
        body.append(mesh("Leg", "Cylinder", M_IRON, (math.cos(a) * 1.25, 0.12, math.sin(a) * 1.25), radius=0.22, height=0.4, segments=6))
    for x in (-2.0, 2.0):
        body.append(mesh("Handle", "Torus", M_IRON_RIM, (x, 1.2, 0), rot=(90, 0, 0), radius=0.26, tubeRadius=0.06, segments=12, rings=6))
    for i in range(6):
        a = i / 6 * math.tau
        body.append(mesh("Flame", "Cone", M_FIRE, (math.cos(a) * 1.55, 0.15, math.sin(a) * 1.55), radius=0.16, height=0.34, segments=5))

    # The liquid surface: a spinning rigid body carrying the swirl picture (5.12 units wide,
    # 3.17 in its holder; the cauldron scales it 0.5..1.1 with the water level).
    water = obj("WaterHolder", rot=(90, 0, 0), scale=0.57, children=[
        obj("Water", oid="water", comps=[comp("SpriteRenderer", "waterc", sprite="Sprites/UI/Swirl", color="#7ff0e0", sortingOrder=1)],
            children=[mesh("Brew", "Disc", M_LIQUID, (0, 0, 0.02), rot=(-90, 0, 0), radius=2.5, segments=24)])])
    surface = obj("Surface", pos=(0, 0.8, 0), oid="surface",
                  comps=[comp("Rigidbody", mass=1, useGravity=False, angularDrag=1.2, maxAngularVelocity=12,
                              constraints=["FreezePosition", "FreezeRotationX", "FreezeRotationZ"])],
                  children=[water])
    bubbles = obj("Bubbles", pos=(0, 1.0, 0), oid="bubbles",
                  comps=[comp("Bubbles", "bubblesc", _psMainBubbles=ref("ps_main"), _psEmbers=ref("ps_embers"),
                              _psTinyBubbles=ref("ps_tiny"))],
                  children=[
                      particle("MainBubbles", "ps_main", 1.2, 0.5, 0.28, [0.55, 0.95, 0.85, 1], 6, "Sphere", 0.9, 0, -0.1, 30, 0.0, (0.4, 1.2)),
                      particle("Embers", "ps_embers", 1.8, 1.0, 0.08, [1, 0.8, 0.3, 1], 8, "Cone", 1.1, 25, -0.05, 50),
                      particle("TinyBubbles", "ps_tiny", 0.8, 0.35, 0.1, [0.8, 1, 0.95, 1], 14, "Sphere", 1.1, 0, 0, 50),
                  ])
    potions = bottle_templates()
    fields = dict(surface=ref("surface"), mixTimer=6, _mixUI=ref("mixui"), _iFillMix=ref("mixfill"), _sWater=ref("waterc"),
                  _bubbles=ref("bubblesc"), _failedPot=[0.25, 0.12, 0.1, 1], _limit=ref("limit"), _limitParent=ref("gauge"),
                  _danger=ref("danger"), _dangerHard=ref("dangerhard"), _potions=[tpl(p) for p in potions],
                  _selectScale=[1.04, 1.04, 1.04])
    return obj("Cauldron", pos=(0, 0, 0), oid="cauldron", layer=SELECT_LAYER,
               comps=[comp("Cauldron", "cauldronc", **fields), comp("CapsuleCollider", center=[0, 0.8, 0], radius=1.9, height=1.7)],
               children=[obj("Body", children=body), surface, bubbles,
                         # Where the count of units thrown in is shown: over the front of the rim, left of the middle
                         # (the portrait view from the start pose is narrower than the pot).
                         obj("CountAnchor", pos=(-0.8, 2.2, -1.7), oid="potcountanchor")])


def bottle_templates():
    found = sorted(p.name[: -len(".template.json")] for p in (RES / "Bottles").glob("*.template.json")) if (RES / "Bottles").exists() else []
    found = [n for n in found if resource_exists("Bottles/" + n, [".template.json"])]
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
    W, D = 0.72, 0.96  # a leaf's width (from the spine) and depth
    leaves = []
    count = (len(INGREDIENTS) + 1) // 2 + 1
    pages = []
    for c in range(count - 1):
        pages.append((c, "left", INGREDIENTS[2 * c] if 2 * c < len(INGREDIENTS) else None))
        pages.append((c + 1, "right", INGREDIENTS[2 * c + 1] if 2 * c + 1 < len(INGREDIENTS) else None))

    def page_content(entry, side):
        # Left pages face up at rest (0, 0, 0); right pages are the underside, flipped by the turn.
        rot = (90, 0, 0) if side == "left" else (-90, 180, 0)
        y = 0.014 if side == "left" else -0.014
        cx = -W / 2 if side == "left" else -W / 2
        kids = []
        if entry is None:
            kids.append(obj("Mark", pos=(cx, y, 0.0), rot=rot, scale=0.09,
                            comps=[comp("SpriteRenderer", sprite="Sprites/UI/BookIcon", color="#c89a6a")]))
            return kids
        name, _, _, color, effects = entry
        flip = 1 if side == "left" else -1  # the right page's depth runs the other way before the turn
        kids.append(obj("Glow", pos=(cx, y * 0.5, 0.16 * flip), rot=rot, scale=0.11,
                        comps=[comp("SpriteRenderer", sprite="Sprites/UI/Circle", color=color + "55")]))
        kids.append(obj("Ingredient", pos=(cx, y, 0.16 * flip), rot=rot, scale=0.085,
                        comps=[comp("SpriteRenderer", sprite="Sprites/Ingredients/" + name, sortingOrder=1)]))
        n = len(effects)
        for k, e in enumerate(effects):
            # As large as three side by side allow on the page (about 18 pixels seen from the start pose at 468 x 1012).
            off = (k - (n - 1) / 2) * 0.205
            kids.append(obj("Effect", pos=(cx + off * (1 if side == "left" else -1), y, -0.27 * flip), rot=rot, scale=0.068,
                            comps=[comp("SpriteRenderer", sprite="Sprites/Effects/" + e, sortingOrder=1)]))
        return kids

    contents = {}
    for leaf, side, entry in pages:
        contents.setdefault(leaf, []).append((side, entry))
    contents.setdefault(count - 1, []).append(("left", None))
    for i in range(count):
        rot = (0, 0, -2) if i == 0 else ((0, 0, -165) if i == 1 else (0, 0, -180))
        kids = [box("Paper", (W, 0.016, D), (-W / 2, 0, 0), M_PAGE)]
        for side, entry in contents.get(i, []):
            kids += page_content(entry, side)
        leaves.append(obj("Leaf%d" % i, pos=(0, 0.06 + 0.005 * i, 0), rot=rot, oid="leaf%d" % i, children=kids))
    cover = [box("CoverLeft", (W + 0.06, 0.05, D + 0.08), (-W / 2 - 0.02, 0.025, 0), M_COVER),
             box("CoverRight", (W + 0.06, 0.05, D + 0.08), (W / 2 + 0.02, 0.025, 0), M_COVER),
             box("Spine", (0.1, 0.07, D + 0.08), (0, 0.03, 0), M_COVER)]
    book_fields = dict(pages=[ref("leaf%d" % i) for i in range(count)], canvas=ref("bookui"), bPrev=ref("bprev"), bNext=ref("bnext"),
                       _selectScale=[1.12, 1.12, 1.12])
    bk = obj("Book", pos=(0, 1.62, 0), rot=(-20, 0, 0), oid="book", layer=SELECT_LAYER,
             comps=[comp("Book", "bookc", **book_fields), comp("BoxCollider", center=[0, 0.1, 0], size=[1.6, 0.3, 1.1])],
             children=cover + leaves)
    lectern = [box("Post", (0.22, 1.5, 0.22), (0, 0.75, 0), M_WOOD), box("Foot", (0.8, 0.12, 0.6), (0, 0.06, 0), M_BEAM),
               box("Desk", (1.7, 0.08, 1.15), (0, 1.55, 0), M_WOOD_LIGHT, rot=(-20, 0, 0)), bk]
    return obj("Lectern", pos=(2.7, 0, -2.9), rot=(0, -38, 0), children=lectern)


# ---------------------------------------------------------------- the player
def player():
    camera = obj("Camera", oid="camera",
                 comps=[comp("Camera", "kpcamera", fieldOfView=55, nearClipPlane=0.1, farClipPlane=120, clearColor="#2a1a14", isMain=True),
                        comp("Cam", kpCamera=ref("kpcamera")), comp("AudioListener")])
    character = obj("Character", pos=(0, 4.2, -6.6), rot=(16, 0, 0), comps=[comp("Character")], children=[camera])
    spoon = obj("Spoon", pos=(1.2, 0.8, -0.8), rot=(0, 0, -30), oid="spoon", children=[
        mesh("Handle", "Cylinder", M_WOOD_LIGHT, (0, 1.2, 0), radius=0.06, height=2.4, segments=8),
        mesh("Bowl", "Sphere", M_WOOD_LIGHT, (0, 0.05, 0), scale=(1, 0.45, 1.3), radius=0.22, segments=10),
        mesh("Knob", "Sphere", M_WOOD, (0, 2.42, 0), radius=0.1, segments=8)])
    mix_pos = obj("SpoonMixPos", pos=(0.5, 0.8, -0.3), rot=(0, 0, 20), oid="spoonmix")
    fields = dict(mask=[SELECT_LAYER], spoon=ref("spoon"), spoonMixPos=ref("spoonmix"), caulron=ref("cauldronc"))
    return obj("Player", comps=[comp("Player", "playerc", **fields)], children=[character, spoon, mix_pos])


# ---------------------------------------------------------------- lights
def lighting():
    sun = obj("Sun", rot=(52, -35, 0), comps=[comp("Light", color="#ffe2b8", intensity=1.05, ambientColor="#8a6a70", groundColor="#5a3824")])
    settings = obj("RenderSettings", comps=[comp("RenderSettings", fog=True, fogColor="#3a2418", fogStart=45, fogEnd=120)])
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
    # The units in the cauldron, on a small badge kept beside its rim (placed each frame from its anchor).
    badge = ui("Badge", (0, 0), (0, 0), (240, 150), oid="potcount", active=False,
               comps=[image("Sprites/UI/Button", "#3b2a20d8", type="Sliced")],
               children=[ui("Last", (0, 0.5), (72, 0), (110, 110), comps=[image("Sprites/Ingredients/Herb", cid="potcountlast",
                                                                                preserveAspect=True)]),
                         label("Count", "0", (1, 0.5), (-62, 4), (110, 140), font=88, color=CREAM, outline_width=5, cid="potcounttext")])
    pot_count = ui("CauldronCount", stretch=(0, 0, 1, 1), size=(0, 0), children=[badge],
                   comps=[comp("CauldronCount", cauldron=ref("cauldronc"), anchor=ref("potcountanchor"), badge=ref("potcount"),
                               tCount=ref("potcounttext"), **({"iLast": ref("potcountlast")} if "iLast" in fields_of("CauldronCount") else {}))]
                   if has_type("CauldronCount") else [])
    children = [
        reticle,
        pot_count,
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
               children=[label("Text", text, size=(940, 200), font=62, color=TEXT_DARK, outline=None)])]
    if icon:
        kids.append(ui("Hand", pos=(0, -260), size=(220, 220), comps=[image(icon)]))
    return ui(name, (0.5, 0.5), pos, (1000, 230), children=kids, oid=oid, active=False)


HINT_POS = (0, -330)


def menu_tutorial():
    hints = [
        hint("Look", "tuto_look", "Drag to look around", (0, 300), "Sprites/UI/Hand"),
        # Below the customer's wish bubble and face, above the ingredient card.
        hint("Book", "tuto_book", "Look at the book to see what each ingredient does", HINT_POS),
        hint("Ingredients", "tuto_ingredients", "Look at an ingredient on the shelves and tap ADD", HINT_POS),
        hint("Potion", "tuto_potion", "Give the potion to your customer!", HINT_POS),
        hint("Mix", "tuto_mix", "Look at the cauldron and tap MIX", HINT_POS),
        hint("Mixing", "tuto_mixing", "Draw circles to stir the potion!", (0, -450), "Sprites/UI/Hand"),
    ]
    fields = dict(look=ref("tuto_look"), book=ref("tuto_book"), ingredients=ref("tuto_ingredients"), potion=ref("tuto_potion"),
                  mix=ref("tuto_mix"), mixing=ref("tuto_mixing"))
    return canvas("MenuTutorial", 12, [comp("MenuTutorial", "menututorial", **fields)], hints)


def menu_picker():
    # The ingredient's effects under its name, the same icons (with their marks) as in the book.
    effects = ui("Effects", SPR_ANCHOR_TOP, (0, -222), (480, 130), children=[
        ui("Effect%d" % i, pos=((i - 1) * 165, 0), size=(130, 130), comps=[image("Sprites/Effects/ForcePositive", cid="pickereffect%d" % i)])
        for i in range(3)])
    card = panel("Card", (0.5, 0), (0, 625), (980, 540), children=[
        label("Name", "Herb", SPR_ANCHOR_TOP, (0, -85), (900, 120), font=88, color=TEXT_DARK, outline=None, cid="pickername"),
        effects,
        label("StockLabel", "In stock", (0, 0), (230, 200), (360, 90), font=56, color="#8a6a50", outline=None),
        obj("Amount", comps=[rect((0, 0), (230, 120), (360, 124)),
                             comp("Text", "pickeramount", text="x5", fontSize=92, alignment="MiddleCenter", color=TEXT_DARK,
                                  raycastTarget=False)]),
        button("Add", (1, 0), (-260, 140), (400, 210), GREEN, "ADD", font=104, bid="bpickeradd"),
        label("OutOfStock", "Out of stock", (1, 0), (-260, 140), (420, 200), font=66, color=RED, outline=None, oid="pickerout",
              active=False),
    ])
    fields = dict(tItemName=ref("pickername"), tTotalAmmount=ref("pickeramount"), bAdd=ref("bpickeradd"),
                  iEffects=[ref("pickereffect%d" % i) for i in range(3)], outOfStock=ref("pickerout"))
    return canvas("MenuItemPicker", 14, [comp("MenuItemPicker", "menupicker", **fields)], [card])


def menu_shop():
    grid = ui("Products", SPR_ANCHOR_TOP, (0, -540), (1140, 1480), oid="shopcontent", pivot=(0.5, 1),
              comps=[comp("GridLayoutGroup", cellSize=[262, 350], spacing=[20, 24], constraint="FixedColumnCount", constraintCount=4,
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
    """The shop's product card, pressed as a whole to buy: ingredient picture, and the price tag."""
    return ui("ProductButton", size=(262, 350), comps=[image("Sprites/UI/Panel", "#f6dfb8", raycast=True, type="Sliced"),
                                                     comp("Button", "buy", pressedScale=0.95),
                                                     comp("BIngredient", iProduct=ref("product"), bBuy=ref("buy"), tPrice=ref("price"))],
              children=[
                  ui("Glow", SPR_ANCHOR_TOP, (0, -115), (210, 210), comps=[image("Sprites/UI/Glow", "#ffffffa0")]),
                  ui("Picture", SPR_ANCHOR_TOP, (0, -115), (180, 180), comps=[image("Sprites/Ingredients/Herb", cid="product", preserveAspect=True)]),
                  ui("Buy", (0.5, 0), (0, 72), (236, 116), comps=[image("Sprites/UI/Button", GREEN, type="Sliced")],
                     children=[ui("Coin", (0, 0.5), (44, 6), (64, 64), comps=[image("Sprites/UI/Coin")]),
                               obj("Price", comps=[rect((0.5, 0.5), (28, 6), (160, 100)),
                                                   comp("Text", "price", text="100", fontSize=58, alignment="MiddleCenter", color=CREAM,
                                                        outlineColor=OUTLINE, outlineWidth=5, raycastTarget=False)])]),
              ])


def menu_complete():
    stars = []
    for i, (x, y, s) in enumerate([(-330, -40, 260), (0, 20, 320), (330, -40, 260)]):
        stars.append(ui("Star%d" % i, pos=(x, y), size=(s, s), comps=[image("Sprites/UI/StarEmpty", "#c8a880")],
                        children=[ui("On", stretch=(0, 0, 1, 1), size=(0, 0), comps=[image("Sprites/UI/Star", GOLD, cid="star%d" % i)])]))
    board = panel("Board", (0.5, 0.5), (0, 80), (1120, 1500), children=[
        ui("Ribbon", SPR_ANCHOR_TOP, (0, 40), (900, 230), comps=[image("Sprites/UI/Button", GREEN, type="Sliced")],
           children=[label("Level", "LEVEL 1", size=(860, 210), font=80, cid="tlevel")]),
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
                     button("RemoveAds", (1, 1), (-170, -170), (240, 200), RED, "NO ADS", font=50, bid="bhomeremoveads"),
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
                             ("RequestManager", {}), ("GdprManager", {}), ("SoundManager", {}), ("VibrationManager", {}),
                             ("I18nManager", {}), ("AttributionManager", {}), ("MmpManager", {}), ("FBManager", {}),
                             ("FirebaseManager", {}), ("PushNotificationManager", {}), ("RateManager", {}), ("Ads", {})):
        if not has_type(type_name):
            continue
        children = []
        if type_name == "NoInternetManager":
            children = [canvas("NoInternet", 90, None, [dim(alpha="d0"), panel("Board", size=(1000, 700), children=[
                i18n_label("Title", "NOINTERNET_TITLE", pos=(0, 190), size=(900, 160), font=80, color=TEXT_DARK, outline=None),
                i18n_label("Text", "NOINTERNET_TEXT", pos=(0, -70), size=(880, 360), font=56, color=TEXT_DARK, outline=None)])],
                oid="nointernet", active=False)]
        if type_name == "I18nManager":
            extra = {"i18NResourcesManager": {"ref": "i18nresources", "component": "I18nResourcesManager"}}
            children = [obj("I18nResourcesManager", oid="i18nresources", comps=[comp("I18nResourcesManager")])]
        if type_name == "AdsManager":
            extra, children = ads_overlay()
        if type_name == "GdprManager":
            extra, children = gdpr_dialog()
        if type_name == "Ads":
            kids.append(cross_promo())
            continue
        if type_name == "SettingManager" and "bClose" in fields_of("SettingManager"):
            kids.append(settings_panel())
            continue
        if type_name == "MmpManager":
            # The attribution services wake when advertisements have started.
            extra = {"adjustManager": {"ref": "adjust", "component": "AdjustManager"},
                     "tenjinManager": {"ref": "tenjin", "component": "TenjinManager"}}
            children = [obj("AdjustManager", oid="adjust", comps=[comp("AdjustManager")], active=False),
                        obj("TenjinManager", oid="tenjin", comps=[comp("TenjinManager")], active=False)]
        kids.append(obj(type_name, comps=[comp(type_name, **extra)], children=children))
    return obj("KPManager", comps=[comp("KPManager", kpConfig="KPConfigData")], children=kids)


def cross_promo():
    """The cross-promotion box: a small button in the top-left corner, over the shop, that plays the promoted game's video
    with its name below. The box moves its button off screen while hidden."""
    box = ui("CrossPromo", (0, 1), (124, -255), (200, 250), children=[
        ui("CrossPromoBox", size=(200, 250), comps=[image("Sprites/UI/Button", PURPLE, raycast=True, type="Sliced"),
                                                    comp("Button", "promobutton", pressedScale=0.95)], children=[
            ui("View", pos=(0, 22), size=(180, 180), comps=[comp("RawImage", "promoview", raycastTarget=False)]),
            label("Name", "", pos=(0, -96), size=(196, 46), font=27, cid="promoname", outline_width=3),
        ]),
    ])
    fields = dict(utilsAds=ref("promoutils"), videoPlayer=ref("promovideo"), view=ref("promoview"), nameGame=ref("promoname"),
                  button=ref("promobutton"))
    return obj("Ads", comps=[comp("Ads", **fields), comp("UtilsAds", "promoutils"), comp("VideoPlayer", "promovideo", isLooping=True)],
               children=[canvas("CrossPromoCanvas", 25, None, [box])])


def settings_panel():
    """The settings panel: the switches and the language flag in one group, data privacy, and the version label."""
    def text_button(name, key, pos, bid, color="#ffffff", active=True):
        node = button(name, (0.5, 0.5), pos, (760, 150), color, bid=bid, active=active)
        node["children"] = [i18n_label("Label", key, pos=(0, 8), size=(700, 120), font=64, color=TEXT_DARK, outline=None)]
        return node
    switches = ui("Switches", pos=(0, 170), size=(800, 640), oid="settingsswitches", children=[
        text_button("Sound", "SETTINGS_SOUND", (0, 240), "bsettingssound"),
        text_button("Music", "SETTINGS_MUSIC", (0, 70), "bsettingsmusic"),
        text_button("Vibration", "SETTINGS_VIBRATION", (0, -100), "bsettingsvibration"),
        i18n_label("LanguageLabel", "SETTINGS_LANGUAGE", pos=(-120, -260), size=(480, 120), font=60, color=TEXT_DARK, outline=None),
        obj("Language", comps=[rect((0.5, 0.5), (250, -260), (210, 140)), image("Sprites/I18n/EN", "#ffffff", raycast=True),
                               comp("Button", "bsettingslang", pressedScale=0.92)])])
    version = obj("Version", comps=[rect((0.5, 0.5), (0, -560), (760, 90)), image(None, "#ffffff00", raycast=True),
                                    comp("Button", "bsettingsversion")],
                  children=[label("Text", "v", size=(760, 90), font=40, color=TEXT_DARK, outline=None, cid="tsettingsversion")])
    board = panel("Board", size=(940, 1400), oid="settingsboard", children=[
        # Clear of the close button; a longer title shrinks to stay on its line.
        i18n_label("Title", "SETTINGS_TITLE", pos=(0, 580), size=(600, 140), font=84, color=TEXT_DARK, outline=None, min_font=40),
        button("Close", (0.5, 0.5), (380, 600), (140, 140), RED, icon="Sprites/UI/Cross", bid="bsettingsclose"),
        switches,
        text_button("Restore", "SETTINGS_RESTORE", (0, -260), "bsettingsrestore", BLUE, active=False),
        text_button("Privacy", "SETTINGS_PRIVACY", (0, -400), "bsettingsprivacy", BLUE),
        version])
    fields = dict(bClose=ref("bsettingsclose"), bRestorePurchase=ref("bsettingsrestore"), bDataPrivacy=ref("bsettingsprivacy"),
                  bSoundEffect=ref("bsettingssound"), bSoundMusic=ref("bsettingsmusic"), bVibration=ref("bsettingsvibration"),
                  panelBts=ref("settingsswitches"), content=ref("settingsboard"), bLang=ref("bsettingslang"),
                  tVersion=ref("tsettingsversion"), bVersion=ref("bsettingsversion"))
    known = fields_of("SettingManager")
    fields = {k: v for k, v in fields.items() if k in known}
    # The panel's object starts hidden; the menus' gear buttons show it.
    return canvas("SettingManager", 85, [comp("SettingManager", **fields)], [dim(alpha="c0"), board], active=False)


def i18n_label(name, key, **kw):
    """A label whose text is a translation key, shown in the player's language."""
    node = label(name, key, **kw)
    if has_type("I18nElement"):
        node["components"].append(comp("I18nElement"))
    return node


def game_audio():
    """What each moment of play sounds and feels like; clip names are the files of Sounds/Effects."""
    def cue(clip, volume=1.0, **kw):
        c = {"clip": clip, "volume": volume}
        c.update(kw)
        return c
    fields = dict(
        button=cue("Button", 0.7),
        drop=cue("Drop", 0.9, delta=0.05, spatialDistance=30, haptic="LightImpact"),
        stir=cue("Stir", 0.6),
        potionPop=cue("PotionPop", 1.0, spatialDistance=30),
        star=cue("Star", 0.8, pitchStep=0.12, haptic="MediumImpact"),
        incomeTick=cue("Tick", 0.4, delta=0.06),
        coinsPaid=cue("Coins", 0.9),
        purchase=cue("Purchase", 0.9, haptic="Success"),
        goose=cue("Goose", 1.0, delta=0.3, spatialDistance=40),
        happy=cue("Happy", 0.9, spatialDistance=40),
        music="Theme", musicVolume=0.45, stirHold=0.15)
    return obj("GameAudio", comps=[comp("GameAudio", **fields)])


def ads_overlay():
    """The advertisement manager's own pieces: the veil shown while an interstitial is on its way
    (with the turning loader), the bar that reserves the banner's place and the remove-ads button."""
    veil = ui("Interstitial", stretch=(0, 0, 1, 1), size=(0, 0), comps=[image(None, "#1a0f0ad8", "adsveil", raycast=True)], children=[
        ui("Loader", pos=(0, 80), size=(260, 260), comps=[image("Sprites/UI/Swirl", GOLD, "adsloader")]),
        label("Text", "Advertisement", pos=(0, -160), size=(1000, 160), font=80)])
    bar = ui("Banner", anchor=(0.5, 0), pos=(0, 85), size=(1248, 170), comps=[image(None, "#3b2a20", "adsbanner")])
    remove = button("RemoveAds", (1, 0), (-150, 300), (240, 160), RED, "NO ADS", font=52, bid="adsremove")
    fields = dict(iInterstitial=ref("adsveil"), iLoader=ref("adsloader"), iBanner=ref("adsbanner"), bRemoveAds=ref("adsremove"))
    return fields, [canvas("AdsOverlay", 95, None, [bar, remove, veil])]


GDPR_TEXTS = []


def gdpr_text(name, key, pos, size, font=60):
    """A translated dialog label; its id goes to the dialog's texts, where "[GAME]" becomes the product name."""
    lid = "gdprt%d" % len(GDPR_TEXTS)
    GDPR_TEXTS.append(lid)
    return i18n_label(name, key, pos=pos, size=size, font=font, color=TEXT_DARK, outline=None, cid=lid)


def i18n_button(name, pos, size, color, key, font, bid):
    node = button(name, (0.5, 0.5), pos, size, color, key, font=font, bid=bid)
    if has_type("I18nElement"):
        for child in node.get("children", []):
            if child["name"] == "Label":
                child["components"].append(comp("I18nElement"))
    return node


def gdpr_toggle(name, key, pos, tid):
    box = ui("Box", anchor=(0, 0.5), pos=(90, 0), size=(130, 130), comps=[image("Sprites/UI/Button", "#ffffff", raycast=True, type="Sliced")],
             children=[ui("Check", size=(100, 100), comps=[image("Sprites/UI/Check", GREEN, tid + "check")])])
    return ui(name, pos=pos, size=(900, 150), comps=[comp("Toggle", tid, graphic=ref(tid + "check"), isOn=True)], children=[
        box, i18n_label("Label", key, anchor=(0, 0.5), pos=(540, 0), size=(660, 140), font=56, color=TEXT_DARK, outline=None,
                        align="MiddleLeft")])


def shrink_to_fit(node, share=0.6):
    """Lets every label below node shrink, still wrapping, down to share of its size until it fits
    its box: the translations run longer than the English texts."""
    for c in node.get("components", []):
        if c["type"] == "Text":
            c["fields"]["bestFit"] = True
            c["fields"]["minFontSize"] = round(c["fields"]["fontSize"] * share)
    for child in node.get("children", []):
        shrink_to_fit(child, share)


def gdpr_dialog():
    """The consent dialog in the services' style: three pages on a cream board over a dark veil."""
    GDPR_TEXTS.clear()
    grey = "#b0a090"
    step1 = ui("Step1", stretch=(0, 0, 1, 1), size=(0, 0), oid="gdprstep1", children=[
        gdpr_text("Title", "GDPR_TITLE", (0, 620), (900, 150), 84),
        gdpr_text("Body", "GDPR_PAGE1_TEXT", (0, 160), (920, 700), 58),
        i18n_button("Accept", (0, -400), (760, 180), GREEN, "GDPR_ACCEPT_ALL", 70, "gdprs1accept"),
        i18n_button("No", (0, -620), (760, 160), grey, "GDPR_NO", 64, "gdprs1no")])
    row = button("PrivacyRow", (0.5, 0.5), (0, 0), (280, 100), BLUE, "Partner", font=44, bid="gdprrow", active=False)
    grid = ui("Partners", pos=(0, -90), size=(900, 600), oid="gdprgrid",
              comps=[comp("GridLayoutGroup", cellSize=[280, 100], spacing=[20, 20], constraint="FixedColumnCount", constraintCount=3)])
    step2 = ui("Step2", stretch=(0, 0, 1, 1), size=(0, 0), oid="gdprstep2", children=[
        gdpr_text("Title", "GDPR_TITLE", (0, 660), (900, 130), 80),
        gdpr_text("Body", "GDPR_PAGE2_TEXT", (0, 440), (920, 300), 50),
        gdpr_text("Partners", "GDPR_PARTNERS", (0, 250), (920, 100), 50),
        grid,
        i18n_button("Accept", (-230, -640), (420, 170), GREEN, "GDPR_ACCEPT_ALL", 58, "gdprs2accept"),
        i18n_button("Next", (230, -640), (420, 170), BLUE, "GDPR_CHOOSE", 58, "gdprs2next")])
    step3 = ui("Step3", stretch=(0, 0, 1, 1), size=(0, 0), oid="gdprstep3", children=[
        gdpr_text("Title", "GDPR_TITLE", (0, 620), (900, 150), 84),
        gdpr_text("Body", "GDPR_PAGE3_TEXT", (0, 360), (920, 360), 54),
        gdpr_toggle("Analytics", "GDPR_ANALYTICS", (0, 60), "gdprtoganalytics"),
        gdpr_toggle("Ads", "GDPR_ADS", (0, -140), "gdprtogads"),
        i18n_button("Save", (230, -620), (420, 170), GREEN, "GDPR_SAVE", 58, "gdprs3accept"),
        i18n_button("Back", (-230, -620), (420, 170), grey, "GDPR_BACK", 58, "gdprs3back")])
    for step in (step1, step2, step3):
        shrink_to_fit(step)
    board = panel("Board", size=(1080, 1600), children=[step1, step2, step3])
    dialog = canvas("Gdpr", 100, None, [dim(alpha="d8"), board, row], oid="gdprcanvas", active=False)
    fields = dict(canvas=ref("gdprcanvas"), pfBPrivacy=ref("gdprrow"), gridPrivacies=ref("gdprgrid"),
                  step1=ref("gdprstep1"), step2=ref("gdprstep2"), step3=ref("gdprstep3"),
                  bS1Accept=ref("gdprs1accept"), bS1No=ref("gdprs1no"), bS2Accept=ref("gdprs2accept"), bS2Next=ref("gdprs2next"),
                  bS3Accept=ref("gdprs3accept"), bS3Back=ref("gdprs3back"),
                  togAnalytics=ref("gdprtoganalytics"), togAds=ref("gdprtogads"), texts=[ref(t) for t in GDPR_TEXTS])
    return fields, [dialog]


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
    sell = obj("Seller", pos=(-1.6, 1.31, 4.0), rot=(0, 180, 0), scale=0.3, comps=[comp("Animator", "seller", controller="Data/Animations/Seller")],
               children=[obj("Body", children=body)])
    stall = [sell,
             box("Crate", (0.7, 0.5, 0.7), (1.6, 1.56, 4.0), M_WOOD_LIGHT),
             box("ShopSign", (2.4, 0.8, 0.12), (0, 3.0, 4.4), M_SIGN),
             mesh("SignCoin", "Cylinder", M_GOLD, (0, 3.0, 4.3), rot=(90, 0, 0), radius=0.3, height=0.06, segments=12)]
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
        # Steps, not ramps: a linear ramp of 0 to 1 is on from half way, so the numbers overlapped.
        shown = [(0, 0), (t0, 1), (t0 + 0.78, 0)] if t0 > 0 else [(0, 1), (0.78, 0)]
        tracks.append({"path": s, "property": "active",
                       "curve": {"keys": [{"time": t, "value": v, "tangent": "Constant"} for t, v in shown]}})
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
        "transitions": [{"from": "*", "to": "Buy", "conditions": [{"parameter": "Buy"}], "canTransitionToSelf": True},
                        {"from": "Buy", "to": "Idle", "hasExitTime": True, "exitTime": 1}]}}
    return {"Data/Animations/CountdownClip.asset.json": countdown, "Data/Animations/Countdown.asset.json": controller,
            "Data/Animations/SellerIdle.asset.json": idle, "Data/Animations/SellerBuy.asset.json": buy,
            "Data/Animations/Seller.asset.json": seller_ctl}


def ui_sprite_assets():
    """Nine-slice versions of the round interface pieces (96-unit pictures drawn at twice the size)."""
    return {"Data/UI/Panel.asset.json": {"type": "Sprite", "fields": {"texture": "Sprites/UI/Panel", "border": [72, 72, 72, 72]}},
            "Data/UI/Button.asset.json": {"type": "Sprite", "fields": {"texture": "Sprites/UI/Button", "border": [64, 72, 64, 64]}}}


# The partners' privacy-policy pages shown in the consent dialog.
PRIVACY_LINKS = [
    ("AdColony", "https://www.adcolony.com/privacy-policy/"), ("Amazon", "https://www.amazon.com/privacy"),
    ("AppLovin", "https://www.applovin.com/privacy/"), ("Facebook", "https://www.facebook.com/privacy/policy/"),
    ("Fyber", "https://www.digitalturbine.com/privacy-policy/"), ("Google", "https://policies.google.com/privacy"),
    ("InMobi", "https://www.inmobi.com/privacy-policy/"), ("IronSource", "https://developers.is.com/ironsource-mobile/air/ironsource-mobile-privacy-policy/"),
    ("Line", "https://line.me/en/terms/policy/"), ("Mintegral", "https://www.mintegral.com/en/privacy/"),
    ("MyTarget", "https://legal.my.com/us/mytarget/privacy/"), ("ByteDance", "https://www.bytedance.com/en/privacy"),
    ("Smaato", "https://www.smaato.com/privacy/"), ("TapJoy", "https://www.tapjoy.com/legal/players/privacy-policy/"),
    ("Tenjin", "https://www.tenjin.com/privacy/"), ("TikTok", "https://www.tiktok.com/legal/privacy-policy"),
    ("Unity Ads", "https://unity.com/legal/privacy-policy"), ("Vungle", "https://liftoff.io/privacy-policy/"),
]


def config_asset():
    if not has_type("KPConfig"):
        return {}
    values = {"gameKpId": "potionshop", "Name": "Potion Shop", "SoundEffect": True, "SoundMusic": True, "Vibration": True,
              "BannerDisplayOnInit": False, "InterstitialInterval": 30, "RateBoxShow": False, "ABVersion": 1,
              "ABSamples": ["A", "B"], "InAppRemoveAds": "com.kappora.potionshop.removeads",
              # No production backend is set up for this game yet: requests to it fail at once without being sent.
              "RequestUrlProd": "", "RequestUrlDev": "http://127.0.0.1:8787/v", "RequestDevMode": False,
              # Unit ids of the desktop test network; a maker's build puts its own here.
              "AndroidInterstitial": "test-interstitial", "AndroidRewarded": "test-rewarded", "AndroidBanner": "test-banner",
              "DataPrivacyUrl": "https://www.kappora.com/privacy", "PrivacyOtherNetwork": "Unity Ads",
              "PrivacyLinks": [{"label": k, "link": v} for k, v in PRIVACY_LINKS],
              # No attribution accounts yet: the first SDK stays off; the desktop's second one answers an organic install.
              # Keys and tokens are never here: they come from the build's secrets (environment or Secrets/).
              "MmpAdjust": False, "MmpTenjin": True,
              "TenjinDeeplinkAnswer": [{"key": "ad_network", "value": "organic"}, {"key": "clicked_tenjin_link", "value": "false"},
                                       {"key": "is_first_session", "value": "true"}]}
    known = fields_of("KPConfig")
    return {"KPConfigData.asset.json": {"type": "KPConfig", "fields": {k: v for k, v in values.items() if k in known}}}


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
    scene_objects.append(game_audio())
    scene_objects += registry(item_ids)
    scene_objects += lighting()
    scene_objects.append(shop_room())
    scene_objects.append(floor_shadows())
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
    files.update(ui_sprite_assets())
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
    for rel, data in GLTF.items():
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
