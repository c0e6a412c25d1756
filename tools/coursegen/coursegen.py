#!/usr/bin/env python3
"""Writes the course-piece templates and their materials into assets/:
the partition wall, the mob trigger, the five slopes with their glass panes and
holes, the goal lane and the bowling pin. The numbers follow the course design
(five lanes at x = -2..2, a 24.0844 degree ramp 36 units long, hole triggers as
capsules that never overlap). Run from the repository root:
    tools/coursegen/coursegen.py          # write the files
    tools/coursegen/coursegen.py --check  # exit 1 if a committed file differs
"""
import json
import math
import os
import sys
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "contentkit"))
from sceneobjects import object_maker  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")

RAMP_ANGLE = 24.0844          # degrees below the horizontal
RAMP_LENGTH = 36.0
RAMP_WIDTH = 5.0
DECK_HALF = 1.65              # a hole row's deck reaches this far up and down the ramp
LANES = [-2, -1, 0, 1, 2]
HOLE_SCALE = {"S": 0.7, "M": 0.85, "L": 0.95, "XL": 1.2}
# Pane n takes the grade colour n (blue, pale blue, green, yellow, amber, red).
GRADE_COLOURS = [(0, 0, 0), (0, 112, 192), (188, 215, 237), (0, 176, 79), (231, 208, 5), (255, 191, 0), (255, 0, 0)]

# Each slope: glass panes (u) and hole rows (u, size class, lanes).
SLOPES = {
    1: {"name": "Ladder", "panes": [3.5, 11.5, 18.75, 26, 32.75, 34.75],
        "rows": [(7.5, "M", LANES), (15, "L", LANES), (22.5, "L", LANES), (29.5, "XL", LANES)]},
    2: {"name": "Chicane", "panes": [3.5, 11.5, 18.75, 26, 32.75, 34.75],
        "rows": [(7.5, "L", [-1, 0, 1]), (15, "XL", [-2, -1, 1, 2]), (22.5, "XL", LANES), (29.5, "XL", LANES)]},
    # The last row lies past the fifth pane.
    3: {"name": "Zigzag", "panes": [3.5, 11.5, 18.75, 26, 29, 34.75],
        "rows": [(7.5, "XL", [-2, -1]), (15, "XL", [1, 2]), (22.5, "XL", [-2, -1]), (32, "XL", LANES)]},
    # The first row lies before the first pane. No XL row: from fit 20 she
    # can thread every row, and the roll-off is hers to take.
    4: {"name": "Sieve", "panes": [7.6, 9, 16, 23, 30, 33.5],
        "rows": [(5.25, "M", LANES), (12.5, "M", LANES), (19.5, "L", LANES), (26.5, "L", LANES)]},
    5: {"name": "Big Drop", "panes": [3, 5, 14.5, 17, 29, 33],
        "rows": [(10, "L", LANES), (24, "XL", LANES)]},
}


def r(v):
    """Rounds for stable, readable files."""
    return round(v, 5) + 0.0 if isinstance(v, float) else v


def vec(*v):
    return [r(float(x)) if isinstance(x, float) else x for x in v]


obj = object_maker(vec)


def box_collider(size, centre=(0, 0, 0), trigger=False, friction=None):
    c = {"type": "BoxCollider", "m_Size": vec(*size), "m_Center": vec(*centre)}
    if trigger:
        c["m_IsTrigger"] = True
    if friction is not None:
        c["m_Friction"] = friction
    return c


def mesh(shape, material):
    return {"type": "MeshRenderer", "m_Shape": shape, "m_Materials": [material]}


def fmt(*v):
    return ",".join(("%g" % r(float(x))) for x in v)


# ---------------------------------------------------------------------------
# Materials

MATERIALS = {
    "Prefab/Stage/Mat_Partition_001": {"color": "#FF7A59", "floats": {"_Glossiness": 0.4}},
    "Prefab/Slope/Mat_Ramp_001": {"color": "#F4F1FF"},
    "Prefab/Slope/Mat_RampRail_001": {"color": "#7B6CF6"},
    "Prefab/Slope/Mat_Hole_001": {"color": "#1B1530", "shading": "unlit"},
    "Prefab/Goal/Mat_Lane_001": {"color": "#E9C38C", "floats": {"_Glossiness": 0.8}},
    "Prefab/Goal/Mat_Gutter_001": {"color": "#5A4C7A"},
    "Prefab/Goal/Mat_Pit_001": {"color": "#2A2340", "shading": "unlit"},
    "Prefab/Goal/Mat_Kegel_001": {"color": "#FFFFFF", "floats": {"_CheckPin": 0, "_Glossiness": 0.7}},
    "Prefab/Goal/Mat_KegelStripe_001": {"color": "#E8343C"},
}
for n in range(1, 7):
    cr, cg, cb = GRADE_COLOURS[n]
    MATERIALS["Prefab/Slope/Mat_Glass_00%d" % n] = {
        "color": [r(cr / 255.0), r(cg / 255.0), r(cb / 255.0), 0.45], "queue": 3000,
        "doubleSided": True, "floats": {"_Glossiness": 1}}


# ---------------------------------------------------------------------------
# Pieces

def wall():
    # Unit length along z, pivot at the base centre; the builder stretches z.
    return obj("Prefab_Wall_001", tag="Wall",
               components=[box_collider((1, 2, 1), (0, 1, 0), trigger=True)],
               children=[
                   obj("Mesh", position=(0, 0.5, 0), scale=(0.2, 1, 1),
                       components=[mesh("roundedbox size=1,1,1 radius=0.2", "Prefab/Stage/Mat_Partition_001")]),
                   obj("Wall_FrontCheck", position=(0, 1, -0.5), tag="Wall_FrontCheck",
                       components=[box_collider((0.4, 2, 0.05), trigger=True)]),
               ])


def ene_check():
    return obj("Prefab_EneCheck_001", tag="WallE",
               components=[box_collider((6, 3, 0.5), (0, 1.5, 0), trigger=True)])


def solid_segments(rows):
    """The ramp's solid pieces: u 0..36 minus every hole row's deck."""
    cuts = sorted((u - DECK_HALF, u + DECK_HALF) for u, _, _ in rows)
    segs, at = [], 0.0
    for a, b in cuts:
        if a > at:
            segs.append((at, a))
        at = max(at, b)
    if at < RAMP_LENGTH:
        segs.append((at, RAMP_LENGTH))
    return segs


def slope(n):
    d = SLOPES[n]
    ramp_children = []
    # Rails along both sides (visual).
    for side, x in (("RailL", -RAMP_WIDTH / 2 - 0.1), ("RailR", RAMP_WIDTH / 2 + 0.1)):
        ramp_children.append(obj(side, position=(x, 0.1, RAMP_LENGTH / 2),
                                 components=[mesh("box size=%s" % fmt(0.2, 0.5, RAMP_LENGTH),
                                                  "Prefab/Slope/Mat_RampRail_001")]))
    for i, (a, b) in enumerate(solid_segments(d["rows"])):
        length = b - a
        ramp_children.append(obj("RampSeg_%d" % i, position=(0, -0.15, (a + b) / 2),
                                 components=[box_collider((RAMP_WIDTH, 0.3, length)),
                                             mesh("box size=%s" % fmt(RAMP_WIDTH, 0.3, length),
                                                  "Prefab/Slope/Mat_Ramp_001")]))
    for i, u in enumerate(d["panes"]):
        ramp_children.append(obj("GlassRow_%d" % i, position=(0, 0, u), children=[
            obj("Glass", children=[
                obj("Pane", tag="WallGreat", position=(0, 1.25, 0),
                    components=[box_collider((RAMP_WIDTH, 2.5, 0.2), trigger=True),
                                mesh("box size=%s" % fmt(RAMP_WIDTH, 2.5, 0.06),
                                     "Prefab/Slope/Mat_Glass_00%d" % (i + 1))]),
            ]),
        ]))
    for i, (u, cls, lanes) in enumerate(d["rows"]):
        s = HOLE_SCALE[cls]
        holes = []
        for k, x in enumerate(lanes):
            holes.append(obj("Hole_%d" % k, position=(x, 0.01, 0), scale=(s, s, s), children=[
                obj("Disc", components=[mesh("cylinder radius=0.4 height=0.02", "Prefab/Slope/Mat_Hole_001")]),
                # A capsule along the ramp: world radius 0.19, length 3, centred 1 above the surface.
                obj("FollHoll", tag="FollHoll", components=[{
                    "type": "CapsuleCollider", "m_IsTrigger": True, "m_Direction": 2,
                    "m_Radius": r(0.19 / s), "m_Height": r(3.0 / s), "m_Center": vec(0, r(1.0 / s), 0)}]),
            ]))
        # The deck is the holder's first child: a drop switches off its first solid box.
        deck = obj("RowDeck", position=(0, -0.15, 0), components=[box_collider((RAMP_WIDTH, 0.3, 2 * DECK_HALF)),
                                          mesh("box size=%s" % fmt(RAMP_WIDTH, 0.3, 2 * DECK_HALF),
                                               "Prefab/Slope/Mat_Ramp_001")])
        ramp_children.append(obj("HoleRow_%d" % i, position=(0, 0, u), children=[deck] + holes))
    # The end trigger sits one unit beyond the ramp's end, below it.
    end_z = 4 + RAMP_LENGTH * math.cos(math.radians(RAMP_ANGLE)) + 1.5
    end_y = -RAMP_LENGTH * math.sin(math.radians(RAMP_ANGLE))
    return obj("Slope_00%d Copy" % n,
               components=[box_collider((5, 0.5, 4), (0, -0.25, 2)), {"type": "GameSlopeInfo", "m_SlopeNo": n}],
               children=[
                   obj("Deck", position=(0, -0.25, 2),
                       components=[mesh("box size=5,0.5,4", "Prefab/Slope/Mat_Ramp_001")]),
                   obj("SlopeArea_Top", tag="SlopeArea",
                       components=[box_collider((6, 3, 0.5), (0, 1.5, 5.0), trigger=True)]),
                   obj("SlopeArea_End", tag="SlopeArea",
                       components=[box_collider((7, 6, 1), (0, r(end_y - 0.3), r(end_z)), trigger=True)]),
                   obj("Ramp", position=(0, 0, 4), rotation=(RAMP_ANGLE, 0, 0), children=ramp_children),
               ])


def goal():
    return obj("Goal_002", children=[
        obj("Goal1", tag="Goal", position=(0, 1.5, 1), scale=(6, 3, 2),
            components=[box_collider((1, 1, 1), trigger=True)]),
        # The lane grips the pins (she has no friction, so it never holds
        # her): a pin struck at its foot tips over instead of sliding away
        # upright, as on a frictionless lane.
        obj("Floor1", position=(0, -0.5, 17), scale=(5, 1, 34),
            components=[box_collider((1, 1, 1), friction=0.8), mesh("box size=1,1,1", "Prefab/Goal/Mat_Lane_001")]),
        # The lane's pin volume starts 0.6 above the lane: every standing pin
        # (0.8 to 1.6 tall) reaches into it, and a pin leaves it when it is
        # knocked over (lying, the largest is 0.5 high), tipped past about 45
        # degrees, or off the lane's sides or end; so the pins counted are
        # the pins a player sees down.
        obj("Stage", tag="Stage", position=(0, 2.3, 21), scale=(5, 3.4, 26),
            components=[box_collider((1, 1, 1), trigger=True)]),
        obj("SetRoot"),
        obj("GoalEnd", tag="Goal", position=(0, 1.5, 35), scale=(7, 3, 1),
            components=[box_collider((1, 1, 1), trigger=True)]),
        obj("Goal2", position=(0, 0, 39)),
        obj("PinPit", position=(0, -0.55, 35), components=[mesh("box size=5,0.1,2", "Prefab/Goal/Mat_Pit_001")]),
        obj("GoalDeck", position=(0, -0.5, 40), scale=(8, 1, 8),
            components=[box_collider((1, 1, 1), friction=0), mesh("box size=1,1,1", "Prefab/Goal/Mat_Gutter_001")]),
        obj("GutterL", position=(-2.9, -0.6, 17), components=[mesh("box size=0.8,0.2,34", "Prefab/Goal/Mat_Gutter_001")]),
        obj("GutterR", position=(2.9, -0.6, 17), components=[mesh("box size=0.8,0.2,34", "Prefab/Goal/Mat_Gutter_001")]),
    ])


def kegel():
    # A pin 3.2 tall and 0.5 wide at its belly, pivot at the base (the builder scales it).
    profile = [0.0, 0.0, 0.3, 0.0, 0.42, 0.35, 0.5, 0.9, 0.46, 1.4, 0.3, 1.9, 0.22, 2.25,
               0.27, 2.6, 0.3, 2.85, 0.24, 3.1, 0.0, 3.2]
    return obj("Kegel_001", tag="Pin",
               components=[{"type": "Rigidbody", "m_Mass": 1, "m_UseGravity": True, "m_ContinuousDetection": True},
                           {"type": "CapsuleCollider", "m_Radius": 0.5, "m_Height": 3.2, "m_Center": [0, 1.6, 0],
                            "m_Friction": 0.6, "m_Bounciness": 0}],
               children=[
                   obj("Mesh", components=[mesh("lathe points=%s" % fmt(*profile), "Prefab/Goal/Mat_Kegel_001")]),
                   obj("Stripe", position=(0, 2.05, 0),
                       components=[mesh("cylinder radius=0.265 height=0.16", "Prefab/Goal/Mat_KegelStripe_001")]),
               ])


def outputs():
    files = {
        "Prefab/Stage/Prefab_Wall_001": wall(),
        "Prefab/Stage/Prefab_EneCheck_001": ene_check(),
        "Prefab/Goal/Goal_002": goal(),
        "Prefab/Goal/Kegel_001": kegel(),
    }
    for n in SLOPES:
        files["Prefab/Slope/Slope_00%d Copy" % n] = slope(n)
    files.update(MATERIALS)
    return {path + ".json": json.dumps(data, indent=2, ensure_ascii=False) + "\n" for path, data in files.items()}


def main():
    check = "--check" in sys.argv[1:]
    bad = 0
    for rel, text in sorted(outputs().items()):
        path = os.path.join(ASSETS, rel)
        if check:
            try:
                old = open(path, encoding="utf-8").read()
            except OSError:
                old = None
            if old != text:
                print("coursegen: %s is not what the generator writes" % os.path.relpath(path, ROOT))
                bad += 1
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    if check and bad:
        print("coursegen: run tools/coursegen/coursegen.py to rewrite them")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
