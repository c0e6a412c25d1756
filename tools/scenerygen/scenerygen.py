#!/usr/bin/env python3
"""Writes the food and scenery content into assets/: the five food templates
(each a trigger root with a spinning "model" child), the 36 skyline buildings
of the backdrop with their fade material, the ten particle effects of the
effect catalogue (wind streaks among them) with their particle textures, and
the tiling rainbow texture. Run from anywhere:
    tools/scenerygen/scenerygen.py          # write the files
    tools/scenerygen/scenerygen.py --check  # exit 1 if a committed file differs
Layout numbers follow the course design: food triggers of radius 0.2 at
(0, 0.35, 0) before the builder doubles them; buildings 60 apart, towers at
x = -30 and +30, 60 below the course.
"""
import colorsys
import json
import math
import os
import random
import struct
import sys
import zlib
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "contentkit"))
from sceneobjects import object_maker  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")

BUILDING_COUNT = 36
FOOD_TRIGGER_RADIUS = 0.2
FOOD_TRIGGER_CENTRE = [0, 0.35, 0]


def r(v):
    return round(v, 4) + 0.0 if isinstance(v, float) else v


def vec(*v):
    return [r(float(x)) for x in v]


def hexcol(c, a=None):
    s = "#%02X%02X%02X" % tuple(max(0, min(255, int(round(x * 255)))) for x in c[:3])
    if a is not None:
        s += "%02X" % max(0, min(255, int(round(a * 255))))
    return s


obj = object_maker(vec)


def mesh(shape, material, name="Mesh", position=None, rotation=None, scale=None):
    return obj(name, position, rotation, scale,
               components=[{"type": "MeshRenderer", "m_Shape": shape, "m_Materials": [material]}])


# ---------------------------------------------------------------- food

FOOD_MAT = "Prefab/Food/Mat_Food_001"   # white, glossy: the shapes carry their colours


def food(name, parts):
    model = obj("model", position=(0, 0.12, 0), children=parts)
    return obj(name, components=[
        {"type": "SphereCollider", "m_IsTrigger": True, "m_Radius": FOOD_TRIGGER_RADIUS,
         "m_Center": vec(*FOOD_TRIGGER_CENTRE)}], children=[model])


def foods():
    m = FOOD_MAT
    return {
        "Food_Bagel_Sandwich_02": food("Food_Bagel_Sandwich_02", [
            mesh("cylinder radius=0.2 height=0.07 color=#E8A045 top=#F6C46A", m, "BunLow", (0, 0.04, 0)),
            mesh("cylinder radius=0.21 height=0.035 color=#5CC83C", m, "Lettuce", (0, 0.095, 0)),
            mesh("cylinder radius=0.19 height=0.04 color=#E0453A", m, "Tomato", (0, 0.13, 0)),
            mesh("torus radius=0.13 tube=0.065 color=#D98A35", m, "BunTop", (0, 0.19, 0)),
            mesh("sphere radius=0.012 segments=8 rings=6 color=#FFF6D8", m, "Seed1", (0.08, 0.25, 0.05)),
            mesh("sphere radius=0.012 segments=8 rings=6 color=#FFF6D8", m, "Seed2", (-0.07, 0.25, 0.07)),
            mesh("sphere radius=0.012 segments=8 rings=6 color=#FFF6D8", m, "Seed3", (0.02, 0.25, -0.11)),
        ]),
        "Food_Donut_02": food("Food_Donut_02", [
            obj("Ring", position=(0, 0.2, 0), rotation=(70, 0, 0), children=[
                mesh("torus radius=0.14 tube=0.075 color=#D8944A", m, "Dough"),
                mesh("torus radius=0.14 tube=0.062 color=#FF6FB5", m, "Icing", (0, 0, -0.022)),
                mesh("box size=0.04,0.012,0.012 color=#FFF34A", m, "Sprinkle1", (0.1, 0.09, -0.08)),
                mesh("box size=0.012,0.04,0.012 color=#4AD8FF", m, "Sprinkle2", (-0.12, 0.05, -0.08)),
                mesh("box size=0.04,0.012,0.012 color=#FFFFFF", m, "Sprinkle3", (0.02, -0.14, -0.08)),
            ])
        ]),
        "Food_Pie_Cherry": food("Food_Pie_Cherry", [
            mesh("cylinder radius=0.22 height=0.11 color=#D9964A top=#F0BE74", m, "Crust", (0, 0.06, 0)),
            mesh("cylinder radius=0.19 height=0.03 color=#C8102E", m, "Filling", (0, 0.12, 0)),
            mesh("sphere radius=0.05 color=#E0102E", m, "Cherry1", (0.07, 0.16, 0.03)),
            mesh("sphere radius=0.05 color=#E0102E", m, "Cherry2", (-0.06, 0.16, 0.06)),
            mesh("sphere radius=0.05 color=#E0102E", m, "Cherry3", (0.0, 0.16, -0.08)),
            mesh("box size=0.3,0.02,0.03 color=#F0BE74", m, "Lattice1", (0, 0.14, 0.0), (0, 45, 0)),
            mesh("box size=0.3,0.02,0.03 color=#F0BE74", m, "Lattice2", (0, 0.14, 0.0), (0, -45, 0)),
        ]),
        "Food_Soda_Can_02": food("Food_Soda_Can_02", [
            mesh("cylinder radius=0.1 height=0.32 color=#E8202A top=#FF5A50", m, "Can", (0, 0.18, 0)),
            mesh("cylinder radius=0.101 height=0.08 color=#FFFFFF", m, "Band", (0, 0.2, 0)),
            mesh("cylinder radius=0.085 height=0.02 color=#D8D8E0", m, "Lid", (0, 0.35, 0)),
            mesh("cylinder radius=0.085 height=0.02 color=#C0C0C8", m, "Base", (0, 0.02, 0)),
        ]),
        "Food_Sandwich_02_Half_01": food("Food_Sandwich_02_Half_01", [
            obj("Wedge", position=(0, 0.03, 0.0), rotation=(90, 0, 0), children=[
                mesh("extrude points=-0.2,-0.14,0.2,-0.14,-0.2,0.2 depth=0.05 color=#E8B868", m, "BreadLow", (0, 0, 0)),
                mesh("extrude points=-0.21,-0.15,0.21,-0.15,-0.21,0.21 depth=0.03 color=#FFD23C", m, "Cheese",
                     (0, 0, -0.04)),
                mesh("extrude points=-0.2,-0.14,0.2,-0.14,-0.2,0.2 depth=0.04 color=#F08CA0", m, "Ham", (0, 0, -0.075)),
                mesh("extrude points=-0.21,-0.15,0.21,-0.15,-0.21,0.21 depth=0.02 color=#5CC83C", m, "Lettuce",
                     (0, 0, -0.105)),
                mesh("extrude points=-0.2,-0.14,0.2,-0.14,-0.2,0.2 depth=0.05 color=#E8B868", m, "BreadTop",
                     (0, 0, -0.14)),
            ])
        ]),
    }


# ---------------------------------------------------------------- buildings

BUILDING_MAT = "Prefab/Stage/Mat_Building_001"   # blended, writes depth: fades without showing its own back faces
# Facades in clear mid tones: the stage's sun and bright ambient lift them to
# pastels, where lighter colours would burn out to white against the sky.
BUILDING_COLOURS = [(0.96, 0.56, 0.42), (0.42, 0.66, 0.95), (0.93, 0.45, 0.62), (0.45, 0.80, 0.58),
                    (0.97, 0.78, 0.35), (0.62, 0.52, 0.92), (0.35, 0.78, 0.82), (0.98, 0.64, 0.46)]


def tower_outline(x0, x1, h, step):
    """A tower from x0 to x1, h tall, with an optional set-back crown (points counter-clockwise)."""
    if step <= 0:
        return [(x0, 0), (x1, 0), (x1, h), (x0, h)]
    inset = (x1 - x0) * 0.2
    return [(x0, 0), (x1, 0), (x1, h - step), (x1 - inset, h - step), (x1 - inset, h), (x0 + inset, h),
            (x0 + inset, h - step), (x0, h - step)]


def building(k, rng):
    """Two towers, at x about -30 and +30, joined by a low plinth below the course so that one
    closed outline extruded along z makes the whole building (one mesh, one material to fade)."""
    left_w, right_w = rng.uniform(12, 20), rng.uniform(12, 20)
    # Both towers clear the course (60 above their base) so that each reads on the skyline.
    left_h, right_h = rng.uniform(72, 130), rng.uniform(72, 130)
    lx0, lx1 = -30 - left_w / 2, -30 + left_w / 2
    rx0, rx1 = 30 - right_w / 2, 30 + right_w / 2
    ls = rng.choice([0, 0, 8, 12])
    rs = rng.choice([0, 8, 12])
    plinth = 4.0
    left = tower_outline(lx0, lx1, left_h, ls)
    right = tower_outline(rx0, rx1, right_h, rs)
    # Walk: left tower's bottom-left, along the plinth's bottom, the right tower, back along the plinth top.
    pts = [(lx0, 0), (rx1, 0)] + right[2:] + [(rx0, plinth), (lx1, plinth)] + left[2:]
    # The right tower's outline ends at (rx0, h - step) or (rx0, h); go down to the plinth top.
    colour = BUILDING_COLOURS[k % len(BUILDING_COLOURS)]
    top = tuple(min(1.0, c * 0.75 + 0.2) for c in colour)
    depth = rng.uniform(14, 24)
    text = "extrude points=%s depth=%s color=%s top=%s" % (
        ",".join("%g,%g" % (round(x, 2), round(y, 2)) for x, y in pts), r(depth), hexcol(colour), hexcol(top))
    return obj("Buil_%02d" % k, layer="Backdrop", children=[
        obj("Mesh", layer="Backdrop", position=(0, 0, 0),
            components=[{"type": "MeshRenderer", "m_Shape": text, "m_Materials": [BUILDING_MAT]}])])


# ---------------------------------------------------------------- particles

TEX_DOT = "Prefab/Effect/Tex_Particle_Dot"
TEX_SQUARE = "Prefab/Effect/Tex_Particle_Square"
TEX_STAR = "Prefab/Effect/Tex_Particle_Star"
TEX_STREAK = "Prefab/Effect/Tex_Particle_Streak"


def psys(**s):
    c = {"type": "ParticleSystem", "m_PlayOnAwake": False}
    c.update(s)
    return c


CONFETTI_COLOURS = ["#FF4D6D", "#FFD23C"]
WHITE_FADE = [[1, 1, 1, 1], [1, 1, 1, 1], [1, 1, 1, 0]]


def effects():
    e = {}
    # Clash: a bright burst of stars where she hits a mob.
    e["Effect_Particle_Clash_002"] = obj("Effect_Particle_Clash_002", components=[psys(
        m_Duration=0.5, m_Looping=False, m_StartLifetime=[0.25, 0.45], m_StartSpeed=[4, 8], m_StartSize=[0.35, 0.7],
        m_StartRotation=[0, 360], m_StartColor=["#FFE14D", "#FF8A1C"], m_Drag=2.5, m_RateOverTime=0,
        m_Bursts=[[0, 18]], m_Shape=1, m_ShapeRadius=0.2, m_SizeOverLifetime=[1, 0.8, 0],
        m_Material="Prefab/Effect/Mat_Particle_Star")], children=[
        obj("Flash", components=[psys(
            m_Duration=0.2, m_Looping=False, m_StartLifetime=0.18, m_StartSpeed=0, m_StartSize=2.2,
            m_StartColor="#FFFFFFCC", m_RateOverTime=0, m_Bursts=[[0, 1]], m_Shape=0,
            m_SizeOverLifetime=[0.4, 1], m_ColorOverLifetime=WHITE_FADE, m_Material="Prefab/Effect/Mat_Particle_Dot_Add")])])
    e["Effect_Particle_Smoke_001"] = obj("Effect_Particle_Smoke_001", rotation=(-90, 0, 0), components=[psys(
        m_Duration=0.8, m_Looping=False, m_StartLifetime=[0.8, 1.2], m_StartSpeed=[0.6, 1.4], m_StartSize=[0.6, 1.1],
        m_StartColor=["#F2F2F2C0", "#D8D8D8C0"], m_RateOverTime=14, m_Shape=3, m_ShapeAngle=30, m_ShapeRadius=0.3,
        m_SizeOverLifetime=[0.6, 1.6], m_ColorOverLifetime=WHITE_FADE, m_Material="Prefab/Effect/Mat_Particle_Dot")])
    # Confetti: a pop of coloured squares that flutter down.
    confetti = dict(m_StartLifetime=[1.2, 1.8], m_StartSpeed=[5, 9], m_StartSize=[0.18, 0.3], m_StartRotation=[0, 360],
                    m_AngularVelocity=[-540, 540], m_GravityModifier=0.35, m_Drag=1.6, m_Shape=3, m_ShapeAngle=35,
                    m_ShapeRadius=0.3, m_ColorOverLifetime=[[1, 1, 1, 1], [1, 1, 1, 1], [1, 1, 1, 1], [1, 1, 1, 0]],
                    m_Material="Prefab/Effect/Mat_Particle_Square")
    colour_sets = [["#FF4D6D", "#FF9F1C"], ["#FFE14D", "#7BE36B"], ["#45C6FF", "#B46BFF"]]
    children = [obj("Confetti%d" % i, components=[psys(m_Duration=0.4, m_Looping=False, m_RateOverTime=0,
                                                       m_Bursts=[[0, 22]], m_StartColor=cs, **confetti)])
                for i, cs in enumerate(colour_sets)]
    e["Effect_Particle_Confetti_001"] = obj("Effect_Particle_Confetti_001", rotation=(-90, 0, 0), components=[psys(
        m_Duration=0.4, m_Looping=False, m_RateOverTime=0, m_Bursts=[[0, 10]], m_StartColor=["#FFFFFF", "#FFD0E0"],
        **confetti)], children=children)
    # Glitter: golden sparkles rising off eaten food. Alpha-blended: added light washes out to white
    # on the bright floor, where gold and white stars still read.
    e["Effect_Particle_Glitter_001"] = obj("Effect_Particle_Glitter_001", rotation=(-90, 0, 0), components=[psys(
        m_Duration=0.4, m_Looping=False, m_StartLifetime=[0.45, 0.75], m_StartSpeed=[1.8, 3.8], m_StartSize=[0.3, 0.6],
        m_StartRotation=[0, 360], m_AngularVelocity=[-180, 180], m_StartColor=["#FFD23C", "#FF9F1C"],
        m_GravityModifier=-0.1, m_Drag=1.5, m_RateOverTime=0, m_Bursts=[[0, 12], [0.1, 8]], m_Shape=3,
        m_ShapeAngle=40, m_ShapeRadius=0.25, m_SizeOverLifetime=[0.6, 1, 0],
        m_Material="Prefab/Effect/Mat_Particle_Star")], children=[
        obj("White", components=[psys(
            m_Duration=0.4, m_Looping=False, m_StartLifetime=[0.3, 0.5], m_StartSpeed=[1.0, 2.5],
            m_StartSize=[0.2, 0.4], m_StartRotation=[0, 360], m_StartColor="#FFFFFF", m_Drag=1.5, m_RateOverTime=0,
            m_Bursts=[[0.05, 8]], m_Shape=3, m_ShapeAngle=50, m_ShapeRadius=0.2, m_SizeOverLifetime=[1, 0],
            m_Material="Prefab/Effect/Mat_Particle_Star")])])
    # Landing: a ring of dust on the floor.
    e["Effect_Particle_Landing_001"] = obj("Effect_Particle_Landing_001", components=[psys(
        m_Duration=0.5, m_Looping=False, m_StartLifetime=[0.5, 0.8], m_StartSpeed=[3, 5], m_StartSize=[0.5, 0.9],
        m_StartColor=["#FFFFFFD0", "#EDE4D4D0"], m_Drag=3.5, m_RateOverTime=0, m_Bursts=[[0, 28]], m_Shape=3,
        m_ShapeAngle=89, m_ShapeRadius=0.5, m_SizeOverLifetime=[0.7, 1.4], m_ColorOverLifetime=WHITE_FADE,
        m_Material="Prefab/Effect/Mat_Particle_Dot")], rotation=(-90, 0, 0))
    # Wind: fast pale streaks rushing past; the camera target keeps _002 running (its start delay varies).
    for name, rate, size in (("Effect_Particle_Wind_001", 6, 1.2), ("Effect_Particle_Wind_002", 5, 1.5)):
        e[name] = obj(name, rotation=(180, 0, 0), components=[psys(
            m_Duration=2.0, m_Looping=True, m_StartLifetime=[0.35, 0.55], m_StartSpeed=[28, 36],
            m_StartSize=[size * 0.8, size], m_StartColor=["#FFFFFFE0", "#F0FAFFC0"], m_RateOverTime=rate, m_Shape=4,
            m_ShapeBox=[0.6, 0.6, 0.2], m_ShapeAngle=0, m_ColorOverLifetime=[[1, 1, 1, 0], [1, 1, 1, 1], [1, 1, 1, 0]],
            m_Material="Prefab/Effect/Mat_Particle_Streak")])
    # Glass: pale blue shards bursting and falling.
    e["Effect_Particle_Glass_001"] = obj("Effect_Particle_Glass_001", components=[psys(
        m_Duration=0.5, m_Looping=False, m_StartLifetime=[0.7, 1.1], m_StartSpeed=[3, 7], m_StartSize=[0.12, 0.3],
        m_StartRotation=[0, 360], m_AngularVelocity=[-720, 720], m_StartColor=["#CFF3FFE0", "#8FD8FFE0"],
        m_GravityModifier=1.0, m_RateOverTime=0, m_Bursts=[[0, 30]], m_Shape=1, m_ShapeRadius=0.6,
        m_ColorOverLifetime=[[1, 1, 1, 1], [1, 1, 1, 1], [1, 1, 1, 0]],
        m_Material="Prefab/Effect/Mat_Particle_Square_Add")])
    # GoalRoll: a swirl of sparkles as she starts to roll.
    e["Effect_Particle_GoalRoll_001"] = obj("Effect_Particle_GoalRoll_001", rotation=(-90, 0, 0), components=[psys(
        m_Duration=1.0, m_Looping=False, m_StartLifetime=[0.5, 0.9], m_StartSpeed=[2, 4], m_StartSize=[0.25, 0.5],
        m_StartRotation=[0, 360], m_StartColor=["#FFFFFF", "#9FE8FF"], m_Drag=1.0, m_RateOverTime=40, m_Shape=3,
        m_ShapeAngle=60, m_ShapeRadius=0.6, m_SizeOverLifetime=[1, 0], m_Material="Prefab/Effect/Mat_Particle_Star_Add")])
    # Confetti_Loop: a steady rain of confetti for a perfect grade; it lives until its holder goes.
    loop = dict(confetti)
    loop.update(m_StartSpeed=[1, 2.5], m_GravityModifier=0.15, m_Shape=4, m_ShapeBox=[8, 8, 0.5], m_Drag=0.5,
                m_StartLifetime=[2.5, 3.5])
    e["Effect_Particle_Confetti_003"] = obj("Effect_Particle_Confetti_003", rotation=(90, 0, 0), components=[psys(
        m_Duration=1.0, m_Looping=True, m_RateOverTime=24, m_StartColor=["#FF4D6D", "#FFE14D"], **loop)], children=[
        obj("Confetti%d" % i, components=[psys(m_Duration=1.0, m_Looping=True, m_RateOverTime=24, m_StartColor=cs, **loop)])
        for i, cs in enumerate(colour_sets[1:])])
    return e


def particle_materials():
    return {
        "Mat_Particle_Dot": {"color": "#FFFFFF", "queue": 3100, "shading": "unlit", "texture": TEX_DOT},
        "Mat_Particle_Dot_Add": {"color": "#FFFFFF", "queue": 3100, "shading": "unlit", "additive": True,
                                 "texture": TEX_DOT},
        "Mat_Particle_Square": {"color": "#FFFFFF", "queue": 3100, "shading": "unlit", "texture": TEX_SQUARE},
        "Mat_Particle_Square_Add": {"color": "#FFFFFF", "queue": 3100, "shading": "unlit", "additive": True,
                                    "texture": TEX_SQUARE},
        "Mat_Particle_Star": {"color": "#FFFFFF", "queue": 3100, "shading": "unlit", "texture": TEX_STAR},
        "Mat_Particle_Star_Add": {"color": "#FFFFFF", "queue": 3100, "shading": "unlit", "additive": True,
                                  "texture": TEX_STAR},
        "Mat_Particle_Streak": {"color": "#FFFFFF", "queue": 3100, "shading": "unlit", "texture": TEX_STREAK},
    }


# ---------------------------------------------------------------- textures

def png(w, h, pixel):
    """An RGBA PNG; pixel(x, y) gives 0..1 floats, y from the top."""
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            for c in pixel(x, y):
                raw.append(max(0, min(255, int(round(c * 255)))))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def smooth(e0, e1, x):
    t = max(0.0, min(1.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


def tex_dot(x, y, n=64):
    d = math.hypot(x + 0.5 - n / 2, y + 0.5 - n / 2) / (n / 2)
    return (1, 1, 1, (1 - smooth(0.0, 1.0, d)) ** 1.5)


def tex_square(x, y, n=32):
    e = min(x + 0.5, y + 0.5, n - x - 0.5, n - y - 0.5)
    return (1, 1, 1, smooth(0.5, 2.5, e))


def tex_star(x, y, n=64):
    cx, cy = x + 0.5 - n / 2, y + 0.5 - n / 2
    d = math.hypot(cx, cy) / (n / 2)
    a = math.atan2(cy, cx)
    arm = 0.35 + 0.65 * abs(math.cos(2 * a)) ** 8   # four points
    core = 1 - smooth(0.0, 0.35, d)
    rays = 1 - smooth(0.0, arm, d)
    return (1, 1, 1, max(core, rays * 0.9))


def tex_streak(x, y, n=64):
    # A thin dash from the top left to the bottom right: streaks pass the runner on her right and below
    # the camera, where the flow on screen runs that way.
    u, v = (x + 0.5) / n - 0.5, (y + 0.5) / n - 0.5
    along = (u + v) / math.sqrt(2)          # along the diagonal
    across = abs(u - v) / math.sqrt(2)      # distance from it
    return (1, 1, 1, (1 - smooth(0.0, 0.035, across)) * (1 - smooth(0.3, 0.48, abs(along))))


def tex_rainbow(x, y, n=128):
    # Diagonal bands: the hue goes round once along x + y, so the texture tiles on both axes.
    hue = ((x + y) % n) / n
    rr, gg, bb = colorsys.hsv_to_rgb(hue, 0.55, 1.0)
    return (rr, gg, bb, 1.0)


# ---------------------------------------------------------------- look-at scene

def scenery_scene():
    """"Test_Scenery": the content seen as the stage camera sees it, for screenshots at phone size:
    the food row on a floor strip, every effect firing, the skyline and a rainbow strip."""
    objs = []
    eye = (0, 5.3, -14.25)
    objs.append(obj("Main Camera", position=eye, rotation=(15, 0, 0), tag="MainCamera", components=[
        {"type": "Camera", "m_FieldOfView": 60, "m_NearClip": 0.3, "m_FarClip": 1700,
         "m_BackgroundColor": "#8ED6FF"}]))
    # The stage's light and environment, so the look matches the game's.
    objs.append(obj("Directional Light", rotation=(50, -30, 0), components=[
        {"type": "Light", "m_Intensity": 1.05},
        {"type": "RenderEnvironment", "m_AmbientSky": "#CFE9FF", "m_AmbientGround": "#F2D9E6",
         "m_AmbientIntensity": 0.75, "m_Fog": True, "m_FogColor": "#8ED6FF", "m_FogStart": 90, "m_FogEnd": 420}]))
    objs.append(obj("Floor", position=(0, -0.25, 20), components=[
        {"type": "MeshRenderer", "m_Shape": "box size=6,0.5,60 color=#F4F0FF", "m_Materials": [FOOD_MAT]}]))
    names = list(foods().keys())
    for i, name in enumerate(names):
        objs.append({"template": "Prefab/Food/" + name, "name": name, "position": vec(-2 + i, 0, -3),
                     "scale": vec(2, 2, 2), "components": [{"type": "GameFoodCtrl", "m_AddFitPoint": 2}]})
    fx = sorted(effects().keys())
    for i, name in enumerate(fx):
        x = -2.0 + (i % 5) * 1.0
        z = 1 + (i // 5) * 4
        objs.append({"template": "Prefab/Effect/" + name, "name": name, "position": vec(x, 1.0, z),
                     "components": [{"type": "GameParticleController"}]})
    buils = [{"template": "Prefab/Stage/Buil_%02d" % k, "name": "Buil_%02d" % k,
              "position": vec(0, -60, -420 + 60 * k)} for k in range(BUILDING_COUNT)]
    objs.append(obj("Buils", children=buils))
    return {"objects": objs}


# ---------------------------------------------------------------- files

def files():
    out = {}

    def put(path, data):
        out[path] = data if isinstance(data, bytes) else (json.dumps(data, indent=2, ensure_ascii=False) + "\n").encode()

    for name, t in foods().items():
        put("Prefab/Food/%s.json" % name, t)
    # Below white, so that the stage's bright sun and ambient keep the food's colours instead of burning them out.
    put(FOOD_MAT + ".json", {"color": "#C8C8C8", "floats": {"_Glossiness": 0.6}})

    rng = random.Random(20261224)
    for k in range(BUILDING_COUNT):
        put("Prefab/Stage/Buil_%02d.json" % k, building(k, rng))
    put(BUILDING_MAT + ".json", {"color": "#D8D8D8", "queue": 3000, "depthWrite": True,
                                 "floats": {"_Glossiness": 0.15}})

    for name, t in effects().items():
        put("Prefab/Effect/%s.json" % name, t)
    for name, m in particle_materials().items():
        put("Prefab/Effect/%s.json" % name, m)
    put(TEX_DOT + ".png", png(64, 64, tex_dot))
    put(TEX_SQUARE + ".png", png(32, 32, tex_square))
    put(TEX_STAR + ".png", png(64, 64, tex_star))
    put(TEX_STREAK + ".png", png(64, 64, tex_streak))
    put("UI/Textures/Rainbow_001.png", png(128, 128, tex_rainbow))
    put("scenes/Test_Scenery.json", scenery_scene())
    return out


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for rel, data in sorted(files().items()):
        path = os.path.join(ASSETS, rel)
        old = open(path, "rb").read() if os.path.exists(path) else None
        if old == data:
            continue
        if check:
            stale.append(rel)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        print("wrote", rel)
    if stale:
        print("scenerygen: out of date (run tools/scenerygen/scenerygen.py):", ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
