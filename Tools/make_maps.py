#!/usr/bin/env python3
"""Writes the level maps: Src/Resources/Maps/Map0..Map4, their scenery pieces and materials.

Each map is the outside seen through the shop's door (x = 6, 4 wide) and window (x = -6) in the
back wall at z = 14, and the customers' queue path: from outside, through the door, to the counter
at z = 5.5 facing the player, then back out through the door's other half and away.
Trigger positions are computed on the same centripetal Catmull-Rom curve the engine builds.
"""
import json
import math
import os
import sys

ROOT = os.path.join(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."), "Src/Resources/Maps")
FULL_QUEUE = "--no-queue-refs" not in sys.argv

# ---------------------------------------------------------------- the engine's curve, in Python


def knot(a, b):
    return max(math.sqrt(math.dist(a, b)), 1e-4)


def lerp(a, b, wa, wb):
    return [a[i] * wa + b[i] * wb for i in range(3)]


def catmull(p0, p1, p2, p3, t):
    t0 = 0
    t1 = t0 + knot(p0, p1)
    t2 = t1 + knot(p1, p2)
    t3 = t2 + knot(p2, p3)
    s = t1 + (t2 - t1) * t
    a1 = lerp(p0, p1, (t1 - s) / (t1 - t0), (s - t0) / (t1 - t0))
    a2 = lerp(p1, p2, (t2 - s) / (t2 - t1), (s - t1) / (t2 - t1))
    a3 = lerp(p2, p3, (t3 - s) / (t3 - t2), (s - t2) / (t3 - t2))
    b1 = lerp(a1, a2, (t2 - s) / (t2 - t0), (s - t0) / (t2 - t0))
    b2 = lerp(a2, a3, (t3 - s) / (t3 - t1), (s - t1) / (t3 - t1))
    return lerp(b1, b2, (t2 - s) / (t2 - t1), (s - t1) / (t2 - t1))


class Curve:
    SAMPLES = 32

    def __init__(self, points):
        self.p = points
        self.seg = len(points) - 1
        self.samples = [self.at(i / self.SAMPLES) for i in range(self.seg * self.SAMPLES + 1)]
        self.dist = [0.0]
        for a, b in zip(self.samples, self.samples[1:]):
            self.dist.append(self.dist[-1] + math.dist(a, b))
        self.length = self.dist[-1]

    def at(self, u):
        u = min(max(u, 0), self.seg)
        s = min(int(u), self.seg - 1)
        t = u - s
        p1, p2 = self.p[s], self.p[s + 1]
        p0 = self.p[s - 1] if s > 0 else [2 * p1[i] - p2[i] for i in range(3)]
        p3 = self.p[s + 2] if s + 2 < len(self.p) else [2 * p2[i] - p1[i] for i in range(3)]
        return catmull(p0, p1, p2, p3, t)

    def percent_near(self, point):
        best = min(range(len(self.samples)), key=lambda i: math.dist(self.samples[i], point))
        return self.dist[best] / self.length

    def position(self, percent):
        d = percent * self.length
        for i in range(1, len(self.dist)):
            if self.dist[i] >= d:
                f = (d - self.dist[i - 1]) / max(self.dist[i] - self.dist[i - 1], 1e-9)
                return lerp(self.samples[i - 1], self.samples[i], 1 - f, f)
        return self.samples[-1]


# ---------------------------------------------------------------- writing helpers


def write(path, data):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write(dumps(data) + "\n")


def dumps(data, indent=0):
    """JSON with short arrays and small objects on one line, so the files read well."""
    flat = json.dumps(data)
    if len(flat) + indent <= 110:
        return flat
    pad = " " * (indent + 2)
    if isinstance(data, dict):
        items = [pad + json.dumps(k) + ": " + dumps(v, indent + 2) for k, v in data.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    if isinstance(data, list):
        return "[\n" + ",\n".join(pad + dumps(v, indent + 2) for v in data) + "\n" + " " * indent + "]"
    return flat


def r(v):
    return [round(x, 3) for x in v]


MATERIALS = {}


def material(name, color, flat=True, smooth=0.15, emission=None, unlit=False, double=False, transparent=False):
    fields = {"color": color, "flatShading": flat, "smoothness": smooth}
    if transparent:
        fields["transparent"] = True
    if emission:
        fields["emission"] = emission
    if unlit:
        fields["unlit"] = True
    if double:
        fields["doubleSided"] = True
    MATERIALS[name] = {"type": "Material", "fields": fields}
    return "Maps/Materials/" + name


def mat(name):
    assert name in MATERIALS, name
    return "Maps/Materials/" + name


def shape(kind, **p):
    d = {"primitive": kind}
    d.update(p)
    return d


def part(name, mesh, material_name, pos=(0, 0, 0), rot=None, scale=None, children=None):
    t = {"position": r(pos)}
    if rot:
        t["rotation"] = r(rot)
    if scale:
        t["scale"] = r(scale)
    o = {"name": name, "transform": t,
         "components": [{"type": "MeshFilter", "fields": {"mesh": mesh}},
                        {"type": "MeshRenderer", "fields": {"materials": [mat(material_name)]}}]}
    if children:
        o["children"] = children
    return o


def group(name, children, pos=(0, 0, 0), rot=None, scale=None):
    t = {"position": r(pos)}
    if rot:
        t["rotation"] = r(rot)
    if scale:
        t["scale"] = r(scale)
    return {"name": name, "transform": t, "children": children}


EYE = (0.0, 7.4, -7.0)
SKY_Z = 33.0      # the backdrop: near enough that the shop's distance fog leaves it its colours
NEAR_D = 27.0     # distance from the eye up to which scenery keeps its place
FAR_K = 0.3       # how much of the distance beyond that is kept


def squeeze(pos, scale):
    """Moves a ground piece toward the eye along its line of sight (keeping its direction and its
    apparent size), so that far scenery sits in front of the backdrop."""
    d = pos[2] - EYE[2]
    if d <= NEAR_D:
        return pos, scale
    k = (NEAR_D + (d - NEAR_D) * FAR_K) / d
    s = [v * k for v in scale] if isinstance(scale, (list, tuple)) else scale * k
    return (pos[0] * k, pos[1], EYE[2] + d * k), s


def sky_squeeze(obj):
    """Brings a sky piece authored at about z = 70 onto the backdrop, keeping where it is seen."""
    t = obj["transform"]
    x, y, z = t["position"]
    k = (SKY_Z - 0.8 - EYE[2]) / (z - EYE[2])
    t["position"] = r((x * k, EYE[1] + (y - EYE[1]) * k, SKY_Z - 0.8))
    t["scale"] = r([v * k for v in t.get("scale", [1, 1, 1])])
    return obj


def place(piece, pos, rot_y=0, scale=1.0, name=None):
    if pos[1] == 0:
        pos, scale = squeeze(pos, scale)
    o = {"template": "Maps/Scenery/" + piece}
    if name:
        o["name"] = name
    t = {"position": r(pos)}
    if rot_y:
        t["rotation"] = [0, rot_y, 0]
    if scale != 1.0:
        s = scale if isinstance(scale, (list, tuple)) else [scale] * 3
        t["scale"] = r(s)
    o["transform"] = t
    return o


# ---------------------------------------------------------------- materials

def make_materials():
    # Shared outdoors.
    material("Bark", "#7a4a2b")
    material("Leaf", "#5db043")
    material("LeafLight", "#8fd155")
    material("LeafDeep", "#3f8f3c")
    material("Pine", "#2f7d4f")
    material("Stone", "#a9a39a")
    material("StoneDark", "#7e776f")
    material("Wood", "#9c6434")
    material("WoodLight", "#c48a52")
    material("Cloud", "#ffffff", unlit=True)
    material("White", "#fff7ea")
    material("Iron", "#3a3440", smooth=0.5)
    # Map0: the sunny village street.
    material("SkyDay", "#6cc8fa", unlit=True)
    material("SkyDayLow", "#b4ecff", unlit=True)
    material("Sun", "#fff0a0", unlit=True)
    material("Grass", "#86c95a")
    material("GrassDark", "#6cb54b")
    material("Cobble", "#d8bd92")
    material("WallCream", "#f6e6c6")
    material("WallPeach", "#f2c29b")
    material("RoofRed", "#cf5a3e")
    material("RoofBlue", "#4f7fc4")
    material("GlassDay", "#9fd4ee", smooth=0.8)
    material("FlowerPink", "#f28cb7")
    material("FlowerYellow", "#ffd84d")
    # Map1: the forest path.
    material("SkyForest", "#a8efb8", unlit=True)
    material("SkyForestLow", "#e6f5c9", unlit=True)
    material("Moss", "#5f9f45")
    material("ForestFloor", "#7aa84a")
    material("Dirt", "#b58553")
    material("MushroomRed", "#e2453a", smooth=0.4)
    material("MushroomBlue", "#4d86e3", smooth=0.4)
    material("MushroomStem", "#f4e4c6")
    material("Spot", "#fff9ef")
    material("Firefly", "#f6ff9a", emission="#c8d850", unlit=True)
    # Map2: the snowy mountain pass.
    material("SkySnow", "#a6d6ff", unlit=True)
    material("SkySnowLow", "#e6f1fb", unlit=True)
    material("Snow", "#e6eefa", smooth=0.3)
    material("SnowShade", "#dbe6f5")
    material("Ice", "#a9def2", smooth=0.9)
    material("Mountain", "#8c90ab")
    material("MountainFar", "#aab3cf", unlit=True)
    material("Carrot", "#f08a2c")
    material("Coal", "#2b2a33")
    material("Scarf", "#d9434f")
    material("SnowPath", "#b9c6dc")
    # Map3: the desert market.
    material("SkyDesert", "#ffc46a", unlit=True)
    material("SkyDesertLow", "#ffe6b8", unlit=True)
    material("SunDesert", "#fff4c2", unlit=True)
    material("Sand", "#efcf8c")
    material("SandDark", "#ddb06c")
    material("Dune", "#e8b66f", unlit=False)
    material("Clay", "#d98b5c")
    material("ClayLight", "#e9b48a")
    material("Cactus", "#58a55a")
    material("ClothRed", "#d9504a", double=True)
    material("ClothTeal", "#2ea69a", double=True)
    material("ClothYellow", "#f2c14e", double=True)
    material("ClothPurple", "#8e5bb8", double=True)
    material("Fruit", "#f59a2c", smooth=0.4)
    material("Melon", "#5cbf58", smooth=0.4)
    material("PalmLeaf", "#4aa64a", double=True)
    # Map4: the night street with lanterns.
    material("SkyNight", "#1c2250", unlit=True)
    material("SkyNightLow", "#36336d", unlit=True)
    material("Moon", "#fff2c2", unlit=True)
    material("Star", "#fff8dc", unlit=True)
    material("CobbleNight", "#4a4c6e")
    material("GrassNight", "#2f4d4a")
    material("WallNight", "#5b5680")
    material("WallNightWarm", "#6d5a7a")
    material("RoofNight", "#39305e")
    material("LanternGlow", "#ffd77a", emission="#ffb84a", unlit=True)
    material("WindowGlow", "#ffcf70", emission="#ffa93a", unlit=True)
    material("Glow", "#ffcc6650", unlit=True, transparent=True)
    for name, data in MATERIALS.items():
        write("Materials/%s.asset.json" % name, data)


# ---------------------------------------------------------------- scenery pieces

SCENERY = {}


def piece(name, children):
    SCENERY[name] = {"name": name, "children": children}


def low(kind, seg=7, **p):
    return shape(kind, segments=seg, rings=max(seg // 2 + 1, 3), **p)


def make_scenery():
    piece("Tree", [
        part("Trunk", low("Cylinder", 6, radius=0.45, height=3.6), "Bark", (0, 1.8, 0)),
        part("Crown", low("Sphere", 7, radius=2.2), "Leaf", (0, 4.8, 0)),
        part("CrownSide", low("Sphere", 6, radius=1.5), "LeafLight", (1.2, 4.3, -0.7)),
        part("CrownTop", low("Sphere", 6, radius=1.4), "LeafLight", (-0.6, 6.3, -0.2)),
    ])
    piece("PineTree", [
        part("Trunk", low("Cylinder", 6, radius=0.4, height=2.4), "Bark", (0, 1.2, 0)),
        part("Low", low("Cone", 7, radius=2.6, height=3.4), "Pine", (0, 3.6, 0)),
        part("Middle", low("Cone", 7, radius=2.0, height=3.0), "Pine", (0, 5.4, 0)),
        part("Top", low("Cone", 7, radius=1.3, height=2.6), "Pine", (0, 7.1, 0)),
    ])
    piece("SnowPine", [
        part("Trunk", low("Cylinder", 6, radius=0.4, height=2.4), "Bark", (0, 1.2, 0)),
        part("Low", low("Cone", 7, radius=2.6, height=3.4), "Pine", (0, 3.6, 0)),
        part("LowSnow", low("Cone", 7, radius=1.9, height=1.6), "Snow", (0, 4.75, 0)),
        part("Middle", low("Cone", 7, radius=2.0, height=3.0), "Pine", (0, 5.4, 0)),
        part("MiddleSnow", low("Cone", 7, radius=1.4, height=1.4), "Snow", (0, 6.45, 0)),
        part("Top", low("Cone", 7, radius=1.3, height=2.6), "Snow", (0, 7.1, 0)),
    ])
    piece("Bush", [
        part("Big", low("Sphere", 6, radius=1.1), "LeafDeep", (0, 0.7, 0)),
        part("Small", low("Sphere", 6, radius=0.8), "Leaf", (0.9, 0.55, -0.3)),
        part("Side", low("Sphere", 6, radius=0.7), "Leaf", (-0.9, 0.5, 0.2)),
    ])
    piece("FlowerBush", [
        part("Bush", low("Sphere", 6, radius=1.0), "LeafDeep", (0, 0.6, 0)),
        part("FlowerA", low("Sphere", 5, radius=0.28), "FlowerPink", (0.4, 1.4, -0.5)),
        part("FlowerB", low("Sphere", 5, radius=0.28), "FlowerYellow", (-0.5, 1.2, -0.6)),
        part("FlowerC", low("Sphere", 5, radius=0.28), "FlowerPink", (-0.2, 1.55, 0.3)),
        part("FlowerD", low("Sphere", 5, radius=0.25), "FlowerYellow", (0.7, 0.9, -0.8)),
    ])
    piece("Rock", [
        part("Stone", low("Sphere", 6, radius=1.0), "Stone", (0, 0.35, 0), scale=(1.3, 0.7, 1.0)),
        part("Pebble", low("Sphere", 5, radius=0.5), "StoneDark", (1.1, 0.2, 0.4), scale=(1, 0.7, 1)),
    ])
    piece("Mushroom", [
        part("Stem", low("Cylinder", 8, radius=0.45, height=2.0), "MushroomStem", (0, 1.0, 0)),
        part("Cap", low("Sphere", 9, radius=1.5), "MushroomRed", (0, 2.1, 0), scale=(1, 0.6, 1)),
        part("SpotA", low("Sphere", 5, radius=0.26), "Spot", (0.6, 2.8, -0.8)),
        part("SpotB", low("Sphere", 5, radius=0.22), "Spot", (-0.7, 2.7, -0.7)),
        part("SpotC", low("Sphere", 5, radius=0.24), "Spot", (0.1, 3.0, 0.1)),
        part("SpotD", low("Sphere", 5, radius=0.2), "Spot", (-1.1, 2.4, 0.3)),
        part("SpotE", low("Sphere", 5, radius=0.22), "Spot", (1.2, 2.4, 0.2)),
    ])
    piece("MushroomBlue", [
        part("Stem", low("Cylinder", 8, radius=0.3, height=1.4), "MushroomStem", (0, 0.7, 0)),
        part("Cap", low("Cone", 9, radius=1.0, height=1.1), "MushroomBlue", (0, 1.8, 0)),
        part("SmallStem", low("Cylinder", 6, radius=0.18, height=0.8), "MushroomStem", (0.9, 0.4, -0.4)),
        part("SmallCap", low("Cone", 7, radius=0.55, height=0.6), "MushroomBlue", (0.9, 1.05, -0.4)),
    ])
    piece("Log", [
        part("Wood", low("Cylinder", 7, radius=0.6, height=4.0), "Bark", (0, 0.6, 0), rot=(0, 0, 90)),
        part("Moss", low("Sphere", 5, radius=0.5), "Moss", (0.8, 1.05, 0), scale=(1.4, 0.5, 1)),
    ])
    piece("House", [
        part("Walls", low("Box", size=[7, 5, 6]), "WallCream", (0, 2.5, 0)),
        part("Roof", low("Cone", 4, radius=5.6, height=3.6), "RoofRed", (0, 6.8, 0), rot=(0, 45, 0), scale=(1, 1, 0.85)),
        part("Door", low("Box", size=[1.6, 2.8, 0.2]), "Wood", (0.8, 1.4, -3.05)),
        part("WindowL", low("Box", size=[1.4, 1.3, 0.2]), "GlassDay", (-2.0, 3.0, -3.05)),
        part("WindowFrame", low("Box", size=[1.7, 0.25, 0.3]), "WoodLight", (-2.0, 2.25, -3.1)),
        part("Chimney", low("Box", size=[0.9, 2.2, 0.9]), "StoneDark", (2.0, 7.3, 1.0)),
    ])
    piece("HousePeach", [
        part("Walls", low("Box", size=[6, 6, 6]), "WallPeach", (0, 3, 0)),
        part("Roof", low("Cone", 4, radius=5.0, height=3.2), "RoofBlue", (0, 7.6, 0), rot=(0, 45, 0)),
        part("Door", low("Box", size=[1.6, 2.8, 0.2]), "Wood", (-1.2, 1.4, -3.05)),
        part("WindowA", low("Box", size=[1.2, 1.2, 0.2]), "GlassDay", (1.4, 4.2, -3.05)),
        part("WindowB", low("Box", size=[1.2, 1.2, 0.2]), "GlassDay", (-1.4, 4.4, -3.05)),
    ])
    piece("Fence", [
        part("PostA", low("Box", size=[0.35, 1.6, 0.35]), "WoodLight", (-2, 0.8, 0)),
        part("PostB", low("Box", size=[0.35, 1.6, 0.35]), "WoodLight", (0, 0.8, 0)),
        part("PostC", low("Box", size=[0.35, 1.6, 0.35]), "WoodLight", (2, 0.8, 0)),
        part("RailTop", low("Box", size=[4.6, 0.25, 0.18]), "WoodLight", (0, 1.25, 0)),
        part("RailLow", low("Box", size=[4.6, 0.25, 0.18]), "WoodLight", (0, 0.6, 0)),
    ])
    piece("Cloud", [
        part("Middle", low("Sphere", 7, radius=2.6), "Cloud", (0, 0, 0)),
        part("Left", low("Sphere", 7, radius=1.9), "Cloud", (-2.6, -0.5, 0.3)),
        part("Right", low("Sphere", 7, radius=2.0), "Cloud", (2.7, -0.4, 0.2)),
    ])
    piece("Snowman", [
        part("Base", low("Sphere", 8, radius=1.3), "Snow", (0, 1.1, 0)),
        part("Body", low("Sphere", 8, radius=0.95), "Snow", (0, 2.85, 0)),
        part("Head", low("Sphere", 8, radius=0.7), "Snow", (0, 4.1, 0)),
        part("Nose", low("Cone", 6, radius=0.15, height=0.8), "Carrot", (0, 4.1, -0.95), rot=(-90, 0, 0)),
        part("EyeL", low("Sphere", 4, radius=0.1), "Coal", (-0.25, 4.35, -0.62)),
        part("EyeR", low("Sphere", 4, radius=0.1), "Coal", (0.25, 4.35, -0.62)),
        part("Scarf", low("Torus", 10, radius=0.72, tubeRadius=0.2), "Scarf", (0, 3.55, 0)),
        part("Hat", low("Cylinder", 8, radius=0.5, height=0.8), "Coal", (0, 4.95, 0)),
        part("Brim", low("Cylinder", 8, radius=0.75, height=0.1), "Coal", (0, 4.6, 0)),
    ])
    piece("Mountain", [
        part("Rock", low("Cone", 6, radius=14, height=20), "Mountain", (0, 10, 0)),
        part("Cap", low("Cone", 6, radius=5.6, height=8), "Snow", (0, 16.05, 0)),
    ])
    piece("MountainFar", [
        part("Rock", low("Cone", 5, radius=22, height=28), "MountainFar", (0, 14, 0)),
        part("Cap", low("Cone", 5, radius=8, height=10.2), "Snow", (0, 22.9, 0)),
    ])
    piece("SnowDrift", [
        part("Big", low("Sphere", 7, radius=1.6), "Snow", (0, 0.1, 0), scale=(1.6, 0.55, 1.1)),
        part("Small", low("Sphere", 6, radius=1.0), "SnowShade", (1.7, 0.05, 0.6), scale=(1.3, 0.5, 1)),
    ])
    piece("IceCrystal", [
        part("Tall", low("Cone", 5, radius=0.6, height=3.0), "Ice", (0, 1.5, 0)),
        part("Side", low("Cone", 5, radius=0.4, height=2.0), "Ice", (0.6, 0.9, 0.2), rot=(0, 0, -25)),
        part("Other", low("Cone", 5, radius=0.35, height=1.6), "Ice", (-0.5, 0.7, -0.1), rot=(10, 0, 30)),
    ])
    piece("Cactus", [
        part("Body", low("Capsule", 8, radius=0.7, height=5.0), "Cactus", (0, 2.5, 0)),
        part("ArmR", low("Capsule", 8, radius=0.45, height=2.2), "Cactus", (1.1, 3.2, 0)),
        part("ArmRBase", low("Capsule", 8, radius=0.42, height=1.4), "Cactus", (0.7, 2.3, 0), rot=(0, 0, 90)),
        part("ArmL", low("Capsule", 8, radius=0.4, height=1.8), "Cactus", (-1.0, 2.4, 0)),
        part("ArmLBase", low("Capsule", 8, radius=0.38, height=1.2), "Cactus", (-0.6, 1.7, 0), rot=(0, 0, 90)),
    ])
    for colour in ("Red", "Teal", "Yellow", "Purple"):
        piece("Stall" + colour, [
            part("PostFL", low("Cylinder", 6, radius=0.15, height=4.2), "Wood", (-2.2, 2.1, -1.4)),
            part("PostFR", low("Cylinder", 6, radius=0.15, height=4.2), "Wood", (2.2, 2.1, -1.4)),
            part("PostBL", low("Cylinder", 6, radius=0.15, height=4.6), "Wood", (-2.2, 2.3, 1.4)),
            part("PostBR", low("Cylinder", 6, radius=0.15, height=4.6), "Wood", (2.2, 2.3, 1.4)),
            part("Awning", low("Box", size=[5.2, 0.15, 3.6]), "Cloth" + colour, (0, 4.45, 0), rot=(-10, 0, 0)),
            part("Fringe", low("Box", size=[5.2, 0.6, 0.1]), "Cloth" + colour, (0, 3.9, -1.8)),
            part("Table", low("Box", size=[4.6, 1.5, 1.6]), "WoodLight", (0, 0.75, -0.6)),
            part("FruitA", low("Sphere", 6, radius=0.4), "Fruit", (-1.4, 1.8, -0.8)),
            part("FruitB", low("Sphere", 6, radius=0.4), "Fruit", (-0.7, 1.8, -0.6)),
            part("FruitC", low("Sphere", 6, radius=0.4), "Fruit", (-1.05, 2.3, -0.7)),
            part("MelonA", low("Sphere", 7, radius=0.55), "Melon", (0.9, 1.95, -0.6), scale=(1.2, 1, 1)),
            part("Jar", low("Cylinder", 7, radius=0.4, height=0.9), "Clay", (1.9, 1.95, -0.9)),
        ])
    piece("Pot", [
        part("Body", low("Sphere", 8, radius=0.8), "Clay", (0, 0.75, 0), scale=(1, 1.1, 1)),
        part("Neck", low("Cylinder", 8, radius=0.4, height=0.6), "ClayLight", (0, 1.75, 0)),
    ])
    piece("Palm", [
        part("Trunk", low("Cylinder", 6, radius=0.42, height=6.2), "Bark", (-0.3, 3.0, 0), rot=(0, 0, 6)),
        part("Ring", low("Torus", 6, radius=0.42, tubeRadius=0.1), "WoodLight", (-0.24, 2.2, 0), rot=(0, 0, 6)),
        part("LeafA", low("Box", size=[4.2, 0.12, 1.1]), "PalmLeaf", (1.3, 5.9, 0), rot=(0, 0, -22)),
        part("LeafB", low("Box", size=[4.2, 0.12, 1.1]), "PalmLeaf", (-2.5, 5.9, 0), rot=(0, 0, 22)),
        part("LeafC", low("Box", size=[1.1, 0.12, 4.2]), "PalmLeaf", (-0.6, 5.9, 1.9), rot=(22, 0, 0)),
        part("LeafD", low("Box", size=[1.1, 0.12, 4.2]), "PalmLeaf", (-0.6, 5.9, -1.9), rot=(-22, 0, 0)),
        part("Crown", low("Sphere", 6, radius=0.6), "Bark", (-0.6, 6.1, 0)),
        part("Coconut", low("Sphere", 5, radius=0.3), "Bark", (-0.2, 5.6, -0.4)),
    ])
    piece("Dune", [part("Sand", low("Sphere", 9, radius=10), "Dune", (0, -3.5, 0), scale=(2.2, 0.6, 1))])
    piece("ClayHouse", [
        part("Walls", low("Box", size=[7, 5, 6]), "Clay", (0, 2.5, 0)),
        part("Top", low("Box", size=[7.4, 0.5, 6.4]), "ClayLight", (0, 5.2, 0)),
        part("Dome", low("Sphere", 8, radius=2.0), "ClayLight", (1.2, 5.4, 0.5), scale=(1, 0.8, 1)),
        part("Door", low("Box", size=[1.6, 3.0, 0.2]), "Wood", (-1.2, 1.5, -3.05)),
        part("Window", low("Box", size=[1.0, 1.0, 0.2]), "Coal", (1.6, 3.2, -3.05)),
        part("Awning", low("Box", size=[2.6, 0.1, 1.4]), "ClothTeal", (-1.2, 3.4, -3.6), rot=(-15, 0, 0)),
    ])
    piece("Lantern", [
        part("Post", low("Cylinder", 8, radius=0.18, height=6.0), "Iron", (0, 3.0, 0)),
        part("Foot", low("Cylinder", 8, radius=0.4, height=0.5), "Iron", (0, 0.25, 0)),
        part("Arm", low("Box", size=[1.4, 0.14, 0.14]), "Iron", (0.6, 5.9, 0)),
        part("Light", low("Box", size=[0.7, 0.9, 0.7]), "LanternGlow", (1.2, 5.3, 0)),
        part("Cap", low("Cone", 4, radius=0.65, height=0.5), "Iron", (1.2, 5.95, 0), rot=(0, 45, 0)),
        part("Halo", low("Sphere", 8, radius=1.0), "Glow", (1.2, 5.3, 0), scale=(0.6, 0.6, 0.6)),
    ])
    piece("HouseNight", [
        part("Walls", low("Box", size=[7, 6, 6]), "WallNight", (0, 3, 0)),
        part("Roof", low("Cone", 4, radius=5.6, height=3.4), "RoofNight", (0, 7.7, 0), rot=(0, 45, 0), scale=(1, 1, 0.85)),
        part("Door", low("Box", size=[1.6, 2.8, 0.2]), "Wood", (1.4, 1.4, -3.05)),
        part("WindowA", low("Box", size=[1.4, 1.4, 0.2]), "WindowGlow", (-1.6, 4.0, -3.05)),
        part("WindowB", low("Box", size=[1.2, 1.2, 0.2]), "WindowGlow", (1.6, 4.4, -3.05)),
    ])
    piece("HouseNightTall", [
        part("Walls", low("Box", size=[6, 9, 6]), "WallNightWarm", (0, 4.5, 0)),
        part("Roof", low("Cone", 4, radius=4.6, height=3.0), "RoofNight", (0, 10.5, 0), rot=(0, 45, 0)),
        part("WindowA", low("Box", size=[1.2, 1.4, 0.2]), "WindowGlow", (-1.3, 6.5, -3.05)),
        part("WindowB", low("Box", size=[1.2, 1.4, 0.2]), "WindowGlow", (1.3, 3.2, -3.05)),
        part("Door", low("Box", size=[1.6, 2.8, 0.2]), "Wood", (-1.3, 1.4, -3.05)),
    ])
    piece("Star", [part("Dot", low("Sphere", 4, radius=0.35), "Star", (0, 0, 0))])
    for name, data in SCENERY.items():
        write("Scenery/%s.template.json" % name, data)


# ---------------------------------------------------------------- maps

COUNTER = [0.0, 0.0, 5.95]
DOOR_Z = 14.0
REMOVE_AT = 0.985


def path_strip(curve, material_name, width, from_z=14.3):
    """Flat stones along the outside part of the path, so the road reads through the door."""
    parts = []
    step = 1.6
    d = 0.0
    i = 0
    while d < curve.length:
        a = curve.position(d / curve.length)
        b = curve.position(min(d + step, curve.length) / curve.length)
        d += step
        mid = [(a[k] + b[k]) / 2 for k in range(3)]
        if mid[2] < from_z + 0.9:
            continue
        yaw = math.degrees(math.atan2(b[0] - a[0], b[2] - a[2]))
        parts.append(part("Step%d" % i, shape("Box", size=[width, 0.06, step + 0.25]), material_name,
                          (mid[0], -0.0, mid[2]), rot=(0, yaw, 0)))
        i += 1
    return group("Road", parts)


def sky(top, low, extra):
    return group("Sky", [
        part("Top", shape("Box", size=[120, 50, 0.5]), top, (0, 33, SKY_Z + 0.4)),
        part("Horizon", shape("Box", size=[120, 10, 0.5]), low, (0, 4, SKY_Z)),
    ] + [sky_squeeze(o) for o in extra])


def ground(material_name):
    return part("Ground", shape("Plane", size=[120, 1, 20]), material_name, (0, -0.03, 23.5))


WALL_OUT_Z = 14.3   # the back wall's outer face
SHOP_HALF_X = 12.3  # the side walls' outer faces


def footprint(o):
    """Half extents (x, z) on the ground of a placed scenery piece, turned and scaled as placed."""
    def walk(parts, ox, oz):
        ex = ez = 0.0
        for p in parts:
            px, _, pz = p["transform"]["position"]
            px, pz = px + ox, pz + oz
            s = max(p["transform"].get("scale", [1, 1, 1]))
            hx = hz = 0.0
            for c in p.get("components", []):
                m = c["fields"].get("mesh")
                if not m:
                    continue
                size = m.get("size")
                h = m.get("radius", 0.0)
                if size:
                    hx, hz = size[0] / 2, size[2] / 2
                if "rotation" in p["transform"] or not size:
                    h = max(h, m.get("height", 0.0) / 2, max(size) / 2 if size else 0.0)
                    hx, hz = max(hx, h), max(hz, h)
            ex, ez = max(ex, abs(px) + hx * s), max(ez, abs(pz) + hz * s)
            cx, cz = walk(p.get("children", []), px, pz)
            ex, ez = max(ex, cx), max(ez, cz)
        return ex, ez

    ex, ez = walk(SCENERY[o["template"].split("/")[-1]]["children"], 0.0, 0.0)
    t = o["transform"]
    scale = t.get("scale", [1, 1, 1])
    yaw = math.radians(t.get("rotation", [0, 0, 0])[1])
    ex, ez = ex * scale[0], ez * scale[2]
    c, s = abs(math.cos(yaw)), abs(math.sin(yaw))
    return ex * c + ez * s, ex * s + ez * c


INNER_ENTRY = [[7.0, 0, 13.5], [5.6, 0, 11.0], [1.8, 0, 9.4], [0, 0, 7.15]]
INNER_EXIT = [[0, 0, 5.65], [-1.4, 0, 5.5], [-3.4, 0, 6.4], [-4.3, 0, 8.8], [-1.4, 0, 11.4], [4.4, 0, 13.2], [4.6, 0, 16.0]]


def make_map(index, theme, outside_entry, outside_exit, scenery, road_material, road_width=3.4):
    entry = outside_entry + INNER_ENTRY
    exit_points = INNER_EXIT + outside_exit
    points = entry + [COUNTER] + exit_points
    curve = Curve(points)
    counter = curve.percent_near(COUNTER)
    # The exit's crossing of the back wall: the first sample past the counter with z >= 14.
    ci = int(counter * (len(curve.samples) - 1))
    door = next(curve.dist[i] / curve.length for i in range(ci, len(curve.samples)) if curve.samples[i][2] >= DOOR_Z)
    assert counter - 0.335 > 0.05, (index, counter)
    # Pieces standing on the way are pushed off it, so that customers never walk through them, and
    # pieces that would reach into the shop are moved out behind the back wall, where the wall
    # would otherwise cut them (seen from inside, the part within the wall showed through it).
    for o in scenery:
        if "template" not in o:
            continue
        pos = o["transform"]["position"]
        reach = footprint(o)
        for _ in range(80):
            near = min(curve.samples, key=lambda q: math.hypot(q[0] - pos[0], q[2] - pos[2]))
            dx, dz = pos[0] - near[0], pos[2] - near[2]
            dist = math.hypot(dx, dz)
            inside = abs(pos[0]) - reach[0] < SHOP_HALF_X and pos[2] - reach[1] < WALL_OUT_Z
            if dist >= 2.6 and not inside:
                break
            if inside:
                pos = [pos[0], pos[1], WALL_OUT_Z + reach[1] + 0.05]
                continue
            if dist < 1e-6:
                dx, dz, dist = 1.0, 0.0, 1.0
            moved = [pos[0] + dx / dist * 0.5, pos[1], pos[2] + dz / dist * 0.5]
            if abs(moved[0]) - reach[0] < SHOP_HALF_X and moved[2] - reach[1] < WALL_OUT_Z:
                moved = [pos[0], pos[1], near[2] + 2.65]  # caught between the path and the wall: across the path
            pos = moved
        else:
            raise SystemExit("Map%d: %s at %s stays on the path or in the shop" % (index, o["template"], pos))
        o["transform"]["position"] = r(pos)
    queue_ref = {"ref": "queue", "component": "ClientHandler"}
    remove = {"name": "Remove", "position": REMOVE_AT,
              "onCross": [{"target": queue_ref, "method": "DestroyFollower"}] if FULL_QUEUE else []}
    handler_fields = {"maxClient": 5}
    if FULL_QUEUE:
        handler_fields = {"pfsClient": [{"template": "Customers/Customer%d" % i} for i in range(3)], "maxClient": 5}
    queue = {
        "name": "Queue", "id": "queue",
        "components": [
            {"type": "SplinePath", "fields": {
                "points": [r(p) for p in points],
                "triggerGroups": [
                    {"name": "Arriving", "triggers": [{"name": "Counter", "position": round(counter, 4)}, remove]},
                    {"name": "Leaving", "triggers": [{"name": "Door", "position": round(door, 4)}, remove]},
                ]}},
            {"type": "ClientHandler", "fields": handler_fields},
        ]}
    spacing = 0.1 * curve.length
    print("Map%d %-22s length %.1f counter %.3f door %.3f spacing %.1f waiting at %s" % (
        index, theme, curve.length, counter, door, spacing,
        [r(curve.position(counter - k)) for k in (0.135, 0.235, 0.335, 0.01 - counter + counter)]))
    data = {
        "name": "Map%d" % index,
        "components": [{"type": "Map", "fields": {}}],
        "children": [group("Outside", scenery + [path_strip(curve, road_material, road_width)]), queue],
    }
    write("Map%d.template.json" % index, data)


def particles(name, pos, rot, main, emission, shape_module, fade=False):
    fields = {"main": main, "emission": emission, "shape": shape_module}
    if fade:
        fields["colorOverLifetime"] = {"enabled": True, "color": {
            "colorKeys": [{"color": "#ffffff", "time": 0}, {"color": "#ffffff", "time": 1}],
            "alphaKeys": [{"alpha": 0, "time": 0}, {"alpha": 1, "time": 0.3}, {"alpha": 1, "time": 0.7}, {"alpha": 0, "time": 1}]}}
    return {"name": name, "transform": {"position": r(pos), "rotation": r(rot)},
            "components": [{"type": "ParticleSystem", "fields": fields}, {"type": "ParticleRenderer", "fields": {}}]}


def snowfall():
    # Flakes falling over the outside seen through the door and window (the emitter faces down).
    return particles("Snowfall", (0, 13, 23), (90, 0, 0),
                     {"startLifetime": 11, "startSpeed": 1.2, "startSize": 0.55, "startColor": "#ffffff", "maxParticles": 500,
                      "simulationSpace": "World"},
                     {"rateOverTime": 45}, {"shape": "Box", "boxSize": [40, 16, 13]}, fade=True)


def fireflies(pos, spread):
    return particles("Fireflies", pos, (-90, 0, 0),
                     {"startLifetime": 4, "startSpeed": 0.35, "startSize": 0.3, "startColor": "#f3ff8a", "maxParticles": 60,
                      "simulationSpace": "World"},
                     {"rateOverTime": 9}, {"shape": "Sphere", "radius": spread}, fade=True)


def scatter(piece_name, spots):
    return [place(piece_name, (x, 0, z), rot, s) for x, z, rot, s in spots]


def make_maps():
    # Map0: a sunny village street; customers come up the street from the right, leave to the left.
    make_map(0, "village street",
             [[22, 0, 21.5], [14, 0, 19.2], [8.2, 0, 16.8]],
             [[2.0, 0, 17.0], [-6, 0, 17.2], [-15.5, 0, 16.8]],
             [ground("Grass"), sky("SkyDay", "SkyDayLow", [
                 part("Sun", low("Sphere", 12, radius=4.5), "Sun", (26, 40, 72)),
                 place("Cloud", (-22, 32, 70)), place("Cloud", (18, 27, 70), 0, 1.3), place("Cloud", (48, 36, 70), 0, 0.9)]),
              place("House", (20, 0, 36), -15), place("HousePeach", (-18, 0, 34), 20), place("House", (-36, 0, 44), 10, 1.1),
              place("HousePeach", (40, 0, 46), -25, 1.1)]
             + scatter("Tree", [(12, 30, 0, 1), (28, 26, 40, 1.15), (-10, 27, 80, 1.05), (-26, 30, 20, 1.2), (4, 40, 10, 1.3),
                                (-4, 46, 50, 1.2), (30, 52, 0, 1.4)])
             + scatter("FlowerBush", [(9.5, 16.5, 0, 1), (-8.5, 17.5, 40, 1), (14, 24, 90, 0.9), (-14, 22, 10, 1.1)])
             + scatter("Bush", [(2.5, 16.2, 30, 0.9), (-3, 17, 0, 1), (17, 20, 60, 1)])
             + scatter("Fence", [(-6, 15.6, 0, 1), (-10.6, 15.6, 0, 1), (11.5, 15.2, 10, 1)])
             + scatter("Rock", [(-16, 18, 30, 1), (24, 30, 0, 1.2)]),
             "Cobble")
    # Map1: a forest path with mushrooms; customers wind in from the left, leave to the right.
    make_map(1, "forest path",
             [[-14, 0, 27], [-6, 0, 24.5], [1.5, 0, 21.5], [6.6, 0, 17.4]],
             [[2.2, 0, 16.8], [-5, 0, 16.6], [-15.5, 0, 17.0]],
             [ground("ForestFloor"), fireflies((8, 2.5, 20), 5), fireflies((-7, 2.5, 20), 5), sky("SkyForest", "SkyForestLow", [place("Cloud", (-30, 34, 70), 0, 0.8)])]
             + scatter("PineTree", [(12, 28, 0, 1.2), (20, 34, 30, 1.5), (-12, 32, 10, 1.3), (-22, 24, 45, 1.1), (3, 38, 0, 1.6),
                                    (-4, 30, 20, 1.25), (28, 44, 0, 1.7), (-30, 42, 0, 1.6), (10, 48, 0, 1.8), (-14, 50, 0, 1.9)])
             + scatter("Tree", [(16, 20, 20, 0.9), (-16, 38, 0, 1.2), (26, 22, 60, 1.0)])
             + scatter("Mushroom", [(10, 18, 0, 1.1), (-7, 19.5, 40, 1.3), (15, 25, 10, 0.8), (-17, 22, 70, 0.9)])
             + scatter("MushroomBlue", [(-3.6, 17, 20, 1.1), (12.5, 16, 70, 1), (4, 27, 0, 1.2), (-10, 28, 30, 1)])
             + scatter("Log", [(-12, 18, 15, 1), (20, 26, 80, 1)])
             + scatter("Bush", [(9, 22, 0, 0.9), (-19, 19, 50, 1.1), (0, 25, 0, 0.8)])
             + scatter("Rock", [(2.5, 16.5, 0, 0.7), (-8.5, 24, 40, 0.9)]),
             "Dirt", 3.0)
    # Map2: a snowy mountain pass; customers come down the pass from far away, leave to the left.
    make_map(2, "snowy mountain pass",
             [[12.5, 0, 30], [11, 0, 25], [8.4, 0, 19]],
             [[1.8, 0, 17.2], [-6, 0, 17.6], [-15.5, 0, 17.4]],
             [ground("Snow"), snowfall(), sky("SkySnow", "SkySnowLow", [place("Cloud", (10, 38, 71), 0, 1.1)]),
              place("MountainFar", (-30, 0, 66)), place("MountainFar", (28, 0, 68), 30, 1.2), place("Mountain", (2, 0, 58), 10, 1.2),
              place("Mountain", (34, 0, 52), 40), place("Mountain", (-26, 0, 50), 20, 0.9)]
             + scatter("SnowPine", [(20, 24, 0, 1.1), (24, 32, 30, 1.3), (-10, 28, 10, 1.2), (-20, 36, 20, 1.4), (4, 34, 0, 1.1),
                                    (30, 40, 0, 1.5), (-4, 42, 0, 1.3), (12, 42, 0, 1.4)])
             + scatter("Snowman", [(12.5, 17.5, 20, 1)])
             + scatter("SnowDrift", [(-8, 17, 0, 1), (15, 22, 40, 1.2), (2, 18.5, 10, 0.9), (-16, 21, 0, 1.3)])
             + scatter("IceCrystal", [(-3.5, 16.5, 0, 0.9), (18, 19, 30, 1.1)])
             + scatter("Rock", [(-12, 24, 0, 1.1), (8, 30, 0, 1.3)]),
             "SnowPath", 3.2)
    # Map3: a desert market; customers come through the stalls from the right, leave to the left.
    make_map(3, "desert market",
             [[21, 0, 27], [13.5, 0, 23], [8.6, 0, 18]],
             [[2.0, 0, 16.9], [-6.5, 0, 16.9], [-15.5, 0, 16.6]],
             [ground("Sand"), sky("SkyDesert", "SkyDesertLow", [part("Sun", low("Sphere", 12, radius=5.5), "SunDesert", (-24, 38, 72))]),
              place("Dune", (30, 0, 60), 0, 1.2), place("Dune", (-28, 0, 58)), place("Dune", (0, 0, 66), 0, 1.4)]
             + [place("StallRed", (13, 0, 19.5), -20), place("StallTeal", (20, 0, 26), -35), place("StallYellow", (-9, 0, 19), 15),
                place("StallPurple", (4, 0, 28), 5)]
             + scatter("ClayHouse", [(26, 38, -20, 1), (-20, 32, 25, 1.1), (-2, 40, 0, 1.2), (36, 28, -50, 1)])
             + scatter("Palm", [(10, 31, 0, 1.1), (-14, 26, 60, 1.2), (28, 20, 20, 1), (-26, 40, 0, 1.3)])
             + scatter("Cactus", [(-4, 16.6, 0, 0.9), (16, 15.8, 40, 0.8), (-18, 18, 80, 1)])
             + scatter("Pot", [(9.5, 16.2, 0, 1), (10.6, 17.0, 40, 0.8), (-6, 17, 0, 0.9)]),
             "SandDark", 3.4)
    # Map4: a night street with lanterns; customers come from the left under the lanterns, leave right.
    stars = [place("Star", (x, y, 71), 0, s) for x, y, s in
             [(-40, 40, 1), (-28, 50, 0.8), (-15, 36, 1.2), (-6, 52, 0.9), (6, 42, 1), (14, 56, 0.8), (24, 38, 1.1), (36, 50, 1),
              (46, 34, 0.9), (-48, 30, 1), (0, 30, 0.7), (30, 28, 0.8), (-22, 26, 0.7), (52, 46, 0.8), (-34, 58, 0.9)]]
    make_map(4, "night street",
             [[-16, 0, 25], [-6, 0, 23.5], [2.5, 0, 21.0], [6.8, 0, 17.2]],
             [[2.2, 0, 16.7], [-5.5, 0, 16.9], [-15.5, 0, 16.9]],
             [ground("GrassNight"), sky("SkyNight", "SkyNightLow", [part("Moon", low("Sphere", 12, radius=4), "Moon", (-20, 42, 72))] + stars),
              place("HouseNight", (18, 0, 32), -10), place("HouseNightTall", (8, 0, 36), 5), place("HouseNight", (-16, 0, 31), 15),
              place("HouseNightTall", (-28, 0, 36), 20, 1.1), place("HouseNight", (32, 0, 38), -30, 1.1),
              place("HouseNightTall", (-6, 0, 40), 0, 1.2)]
             + scatter("Lantern", [(10.6, 16.0, 180, 1), (-3.5, 19.6, 0, 1), (14.5, 30, 180, 1), (19, 21, 180, 1), (-16, 21, 0, 1), (1.5, 24.5, 0, 1)])
             + scatter("Bush", [(13, 25, 0, 0.9), (-10, 24, 0, 1)]),
             "CobbleNight", 3.6)


make_materials()
make_scenery()
make_maps()
