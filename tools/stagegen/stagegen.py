#!/usr/bin/env python3
"""Writes the stage content that is not a course piece into assets/:
the floor template "Stage_001", the shared floor and floor-wall materials with
their five colour variants, the seven face-icon sprites, the title overlay
scene "MenuTitle_OverRay" and the main-game scene "MainGameTest" (HUD, end
overlay, cameras, floors' parent, backdrop). Placements follow the course
design (floors at world (0, -45i, 230i), decks 6 wide, the far section with
the "WallStageCheck" trigger at z 120, buildings 60 apart). Run from anywhere:
    tools/stagegen/stagegen.py          # write the files
    tools/stagegen/stagegen.py --check  # exit 1 if a committed file differs
"""
import json
import math
import os
import struct
import sys
import zlib
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "contentkit"))
from sceneobjects import object_maker  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")

BACKDROP_LAYER = 9          # "Backdrop"
EVERYTHING_BUT_BACKDROP = -1 & ~(1 << BACKDROP_LAYER)
SKY = "#8ED6FF"
BUILDING_COUNT = 36

# The floor and its rails take one of five colour variants per stage.
FLOOR_VARIANTS = ["#FFA8CB", "#8ED3FF", "#BBA8FF", "#9BE39A", "#FFD97A"]
WALL_VARIANTS = ["#E8457F", "#2F86E0", "#6E4FE0", "#23A358", "#F08A12"]

# Face icons, index 0..6 (the grade ladder GOOD..PERFECT).
FACES = [
    ("bad", "#9AA7B8", "sad"),
    ("good", "#4FA3FF", "smile"),
    ("nice", "#37C3E8", "smile"),
    ("great", "#3CCB73", "grin"),
    ("marvelous", "#FFC93C", "grin"),
    ("exelent", "#FF9A2E", "wow"),
    ("awesome", "#FF4F6D", "star"),
]


def r(v):
    return round(v, 5) + 0.0 if isinstance(v, float) else v


def vec(*v):
    return [r(float(x)) for x in v]


obj = object_maker(vec)


def mesh(shape, material):
    return {"type": "MeshRenderer", "m_Shape": shape, "m_Materials": [material]}


def box_collider(size=(1, 1, 1), centre=(0, 0, 0), trigger=False):
    c = {"type": "BoxCollider", "m_Size": vec(*size), "m_Center": vec(*centre)}
    if trigger:
        c["m_IsTrigger"] = True
    return c


# ---------------------------------------------------------------------------
# Materials

def materials():
    m = {
        "Prefab/Stage/Mat_Stage_001": {"color": FLOOR_VARIANTS[0], "floats": {"_Glossiness": 0.25}},
        "Prefab/Stage/Mat_StageWall_001": {"color": WALL_VARIANTS[0], "floats": {"_Glossiness": 0.5}},
        "Prefab/Stage/Mat_StageLine_001": {"color": "#FFFFFF", "shading": "unlit"},
        "Prefab/Stage/Mat_StageSide_001": {"color": "#5B4F86"},
    }
    for i in range(5):
        m["Prefab/Stage/Mat_Stage_Change_00%d" % (i + 1)] = {"color": FLOOR_VARIANTS[i]}
        m["Prefab/Stage/Mat_StageWall_Change_00%d" % (i + 1)] = {"color": WALL_VARIANTS[i]}
    return m


# ---------------------------------------------------------------------------
# Floor template

def deck(name, z, length, tag=None):
    """A deck whose top is at y 0, 6 wide, centred at z, with lane lines and rails."""
    return obj(name, position=(0, -0.5, z), scale=(6, 1, length), tag=tag,
               components=[mesh("box size=1,1,1", "Prefab/Stage/Mat_Stage_001"), box_collider()])


def rails(suffix, z, length):
    out = []
    for side, x in (("L", -2.8), ("R", 2.8)):
        out.append(obj("Rail%s%s" % (side, suffix), position=(x, 0.25, z), scale=(0.4, 0.5, length),
                       components=[mesh("roundedbox size=1,1,1 radius=0.12", "Prefab/Stage/Mat_StageWall_001")]))
    return out


def lane_lines(suffix, z, length):
    # Thin lines between the five lanes, just above the deck.
    return [obj("Line%s_%d" % (suffix, i), position=(x, 0.004, z),
                components=[mesh("box size=0.05,0.008,%g" % length, "Prefab/Stage/Mat_StageLine_001")])
            for i, x in enumerate((-1.5, -0.5, 0.5, 1.5))]


def side_skirt(suffix, z, length):
    # The deck's dark underside, so a floor seen from above has a readable edge.
    return [obj("Skirt%s" % suffix, position=(0, -1.6, z),
                components=[mesh("box size=6.2,1.2,%g" % length, "Prefab/Stage/Mat_StageSide_001")])]


def stage_floor():
    far = obj("Floor2", children=[
        deck("FarDeck", 95, 70),
        *rails("2", 95, 70),
        *lane_lines("2", 95, 70),
        *side_skirt("2", 95, 70),
        obj("WallStageCheck", tag="WallStageCheck",
            components=[box_collider((6, 3, 0.5), (0, 1.5, 120), trigger=True)]),
    ])
    return obj("Stage_001", children=[
        deck("MainDeck", -20, 160, tag="FallFloor"),
        *rails("", -20, 160),
        *lane_lines("", -20, 160),
        *side_skirt("", -20, 160),
        far,
    ])


# ---------------------------------------------------------------------------
# Face icons (PNG, 256 x 256, drawn by signed distances with soft edges)

def hex_rgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def png_bytes(w, h, pixels):
    raw = b"".join(b"\x00" + bytes(pixels[y * w * 4:(y + 1) * w * 4]) for y in range(h))
    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def face_png(colour, mood, size=256):
    base = hex_rgb(colour)
    dark = (40, 34, 64)
    px = bytearray(size * size * 4)
    c = size / 2.0
    R = size * 0.46

    def cover(d):  # coverage from a signed distance (negative inside), 1.5 px soft edge
        return max(0.0, min(1.0, 0.5 - d / 1.5))

    def star(x, y, cx, cy, rad):
        a = math.atan2(y - cy, x - cx)
        k = math.cos(5 * (a + math.pi / 2)) * 0.5 + 0.5
        return math.hypot(x - cx, y - cy) - rad * (0.55 + 0.45 * k)

    for j in range(size):
        for i in range(size):
            x, y = i + 0.5, j + 0.5
            d = math.hypot(x - c, y - c)
            a_outline = cover(d - R)
            if a_outline <= 0:
                continue
            a_fill = cover(d - (R - size * 0.035))
            # Shade: lighter towards the top left.
            t = max(0.0, min(1.0, ((x - c) + (y - c)) / (2 * R) * 0.5 + 0.5))
            fill = tuple(int(v * (1.15 - 0.3 * t)) if v * (1.15 - 0.3 * t) < 255 else 255 for v in base)
            col = [dark[k] * (1 - a_fill) + fill[k] * a_fill for k in range(3)]
            # Eyes.
            ey, ex = c - size * 0.08, size * 0.15
            feat = 0.0
            for sx in (-1, 1):
                cx = c + sx * ex
                if mood == "star":
                    feat = max(feat, cover(star(x, y, cx, ey, size * 0.09)))
                elif mood == "wow":
                    feat = max(feat, cover(math.hypot(x - cx, y - ey) - size * 0.055))
                else:
                    feat = max(feat, cover(math.hypot((x - cx) / 0.8, y - ey) - size * 0.045))
            # Mouth.
            my = c + size * 0.12
            if mood == "sad":
                dd = abs(math.hypot(x - c, y - (my + size * 0.16)) - size * 0.17) - size * 0.022
                if y < my + size * 0.05:
                    feat = max(feat, cover(dd))
            elif mood == "smile":
                dd = abs(math.hypot(x - c, y - (my - size * 0.12)) - size * 0.17) - size * 0.024
                if y > my - size * 0.02:
                    feat = max(feat, cover(dd))
            elif mood == "wow":
                feat = max(feat, cover(math.hypot((x - c) / 0.8, y - (my + size * 0.02)) - size * 0.07))
            else:  # grin and star: an open half-moon
                dd = math.hypot(x - c, y - (my - size * 0.06)) - size * 0.19
                if y > my - size * 0.04:
                    feat = max(feat, cover(max(dd, (my - size * 0.04) - y)))
            col = [col[k] * (1 - feat) + dark[k] * feat for k in range(3)]
            # Cheeks.
            if mood in ("grin", "star", "smile"):
                for sx in (-1, 1):
                    ch = cover(math.hypot(x - (c + sx * size * 0.27), y - (c + size * 0.07)) - size * 0.05) * 0.35
                    col = [col[k] * (1 - ch) + (255, 120, 150)[k] * ch for k in range(3)]
            o = (j * size + i) * 4
            px[o:o + 4] = bytes([int(col[0]), int(col[1]), int(col[2]), int(255 * a_outline)])
    return png_bytes(size, size, px)


# ---------------------------------------------------------------------------
# UI helpers (canvas units: reference 1080 x 1920, matching the width)

def rect(anchor_min=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100)):
    return {"type": "RectTransform", "m_AnchorMin": vec(*anchor_min), "m_AnchorMax": vec(*(anchor_max or anchor_min)),
            "m_Pivot": vec(*pivot), "m_AnchoredPosition": vec(pos[0], pos[1], 0), "m_SizeDelta": vec(*size)}


def text(s, size, colour="#FFFFFF", align=4, raycast=False):
    return {"type": "Text", "m_Text": s, "m_FontSize": size, "m_Alignment": align, "m_Color": colour,
            "m_RaycastTarget": raycast}


def shadow(dist=(4, -4), colour="#00000080"):
    return {"type": "Shadow", "m_EffectDistance": vec(*dist), "m_EffectColor": colour}


def outline(dark="#2B2150C0", light="#FFFFFFC0"):
    # Two offset shadows read as an outline: the black grade colour on a dark
    # backdrop and the yellow ones on the sky both stay legible.
    return [{"type": "Shadow", "m_EffectDistance": [-4, 4], "m_EffectColor": light},
            {"type": "Shadow", "m_EffectDistance": [5, -5], "m_EffectColor": dark}]


def bold_outline(width=7, colour="#2B2150"):
    # A solid dark rim all round and a drop shadow under it: the grade words and
    # the pin count stay readable on the pale sky and the pale floor alike,
    # whatever their own colour (GREAT's pale blue, GOOD's black on a dark rim
    # still shows by its drop shadow's offset). The rim is drawn first, so the
    # drop shadow (the later effect) sits behind it.
    return [{"type": "Shadow", "m_EffectDistance": [width, width], "m_EffectColor": colour, "m_Outline": True},
            {"type": "Shadow", "m_EffectDistance": [0, -10], "m_EffectColor": "#00000070"}]


def image(colour="#FFFFFF", sprite="UI/Builtin/RoundedRect", sliced=True, raycast=True):
    c = {"type": "Image", "m_Color": colour, "m_RaycastTarget": raycast}
    if sprite:
        c["m_Sprite"] = sprite
        if sliced:
            c["m_Type"] = 1
    return c


def button(target, method):
    return {"type": "Button", "m_OnClick": [{"target": target, "method": method}]}


def ui(name, r_, comps=(), children=None, active=None):
    return obj(name, components=[r_, *comps], children=children, active=active)


def full(name, comps=(), children=None, active=None):
    return ui(name, rect((0, 0), (1, 1), size=(0, 0)), comps, children, active)


def rainbow_child():
    # The repeating rainbow overlay of a grade text: a raw image the rainbow controller switches on.
    return ui("Rainbow", rect((0, 0), (1, 1), size=(0, 0)),
              [{"type": "RawImage", "m_Texture": "UI/Textures/Rainbow_001", "m_UVRect": [0, 0, 1, 1],
                "m_Color": "#FFFFFF00", "m_RaycastTarget": False}])


# ---------------------------------------------------------------------------
# Scene "MainGameTest"

def hud_canvas():
    c = "AppCanvas"
    progress = ui("StageProgress", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -150), size=(760, 110)), [], [
        ui("Text_Level", rect((0, 0.5), pivot=(0.5, 0.5), pos=(0, 0), size=(110, 110)),
           [text("1", 62, "#FFFFFF"), shadow((3, -3))]),
        ui("Bar", rect((0, 0.5), (1, 0.5), pos=(0, 0), size=(-150, 40)),
           [image("#2B2150B0"), {"type": "Slider", "m_FillRect": "AppCanvas/StageProgress/Bar/Fill Area/Fill",
                                 "m_Interactable": False, "m_Value": 0}],
           [ui("Fill Area", rect((0, 0), (1, 1), size=(-10, -10)), [], [
               ui("Fill", rect((0, 0), (1, 1), size=(0, 0)), [image("#FF5C8A", raycast=False)])])]),
        ui("GoalMark", rect((1, 0.5), pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100)),
           [image("#FFD23F", "UI/Builtin/Circle", sliced=False, raycast=False)],
           [ui("Text", rect((0, 0), (1, 1), size=(0, 0)), [text("GOAL", 26, "#5A3A00")])]),
    ])
    # The level badge behind the stage number.
    progress["children"].insert(0, ui("Badge", rect((0, 0.5), pivot=(0.5, 0.5), size=(110, 110)),
                                      [image("#FF5C8A", "UI/Builtin/Circle", sliced=False, raycast=False)]))
    # The end overlay: one solid panel in the band between the grade word (upper
    # third) and the runner (lower third), so the course never shows through its
    # texts and her victory dance stays in sight under it. "STAGE" and the number
    # share a line; "01\n" and "\nCOMPLETE!" keep their blank lines, so their
    # rects sit half a line off the line they show. The reason line is filled
    # only when the stage is lost.
    end = full("Button_End", [image("#00000066", sprite=None, raycast=True)], [
        ui("Panel", rect((0.5, 0.5), size=(940, 540)), [image("#FFFFFF", raycast=False)], [
            ui("Fill", rect((0, 0), (1, 1), size=(-16, -16)), [image("#2B2150", raycast=False)])]),
        ui("Image_Clear", rect((0.5, 0.5), size=(900, 420)), [image("#FFFFFF00", raycast=False)]),
        ui("Image_GameOver", rect((0.5, 0.5), size=(900, 420)), [image("#FFFFFF00", raycast=False)]),
        ui("Image_Finish", rect((0.5, 0.5), size=(900, 420)), [image("#FFFFFF00", raycast=False)]),
        ui("Text_Title", rect((0.5, 0.5), pivot=(1, 0.5), pos=(80, 185), size=(500, 110)),
           [text("STAGE", 80, "#FFFFFF", align=5), shadow((4, -4))]),
        ui("Text_Title_Num", rect((0.5, 0.5), pivot=(0, 0.5), pos=(100, 122), size=(400, 220)),
           [text("01\n", 96, "#FFFFFF", align=3), shadow((4, -4))]),
        ui("Text_Title_Grade", rect((0.5, 0.5), pos=(0, 131), size=(1000, 300)),
           [text("\nCOMPLETE!", 120, "#FFFFFF"), shadow((6, -6))]),
        ui("Text_Reason", rect((0.5, 0.5), pos=(0, -72), size=(900, 80)),
           [text("", 54, "#FFD23F"), shadow((3, -3))]),
        ui("Button", rect((0.5, 0.5), pos=(0, -190), size=(560, 130)),
           [image("#FF5C8A"), button(c, "OnClick_Button_End")],
           [ui("Text", rect((0, 0), (1, 1), size=(0, 0)), [text("NEXT", 80, "#FFFFFF"), shadow((3, -3))])]),
    ], active=False)
    return obj("AppCanvas", components=[
        {"type": "Canvas", "m_SortingOrder": 0},
        {"type": "CanvasScaler", "m_ReferenceResolution": [1080, 1920], "m_MatchWidthOrHeight": 0},
        {"type": "MainGameTest"},
    ], children=[
        ui("Image_Time_BG", rect((0, 1), pivot=(0, 1), pos=(40, -40), size=(240, 90)), [image("#00000055")],
           [ui("Text", rect((0, 0), (1, 1), size=(0, 0)), [text("1 : 00", 48)])], active=False),
        ui("Text_Start", rect((0.5, 0.5), pos=(0, 0), size=(800, 200)), [text("Start", 100)], active=False),
        ui("Image_Start", rect((0.5, 0.5), size=(10, 10)), [image("#FFFFFF00", raycast=False)], active=False),
        ui("Text_Tutorial", rect((0.5, 0.3), size=(900, 200)), [text("", 60)], active=False),
        progress,
        ui("PinText", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -330), size=(900, 180)), [], [
            ui("Text_Pin", rect((0, 0), (1, 1), size=(0, 0)), [text("  0 / 100", 120), *bold_outline()],
               [rainbow_child()])], active=False),
        ui("GradeText", rect((0.5, 0.5), pos=(0, 380), size=(1000, 220)), [], [
            ui("Text", rect((0, 0), (1, 1), size=(0, 0)), [text("GREAT", 140), *bold_outline(8)],
               [rainbow_child()])], active=False),
        ui("Button_StageAllReset", rect((1, 1), pivot=(1, 1), pos=(-40, -40), size=(200, 90)),
           [image("#00000066"), button(c, "OnClick_Buttn_ResetStage")],
           [ui("Text", rect((0, 0), (1, 1), size=(0, 0)), [text("RESET", 40)])], active=False),
        ui("Slider_CameraRot", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 200), size=(700, 50)),
           [image("#00000066"), {"type": "Slider", "m_Value": 0.13,
                                 "m_OnValueChanged": [{"target": c, "method": "OnValueChanged_RotateX"}]}],
           [ui("Text", rect((1, 0.5), pivot=(0, 0.5), pos=(20, 0), size=(120, 60)), [text("15", 40)])], active=False),
        ui("CameraSetting", rect((0, 0), pivot=(0, 0), pos=(20, 20), size=(600, 60)), [],
           [ui("Text", rect((0, 0), (1, 1), size=(0, 0)), [text("", 32, align=3)])], active=False),
        # The tap area check a debug throw mode reads (off in normal play).
        full("Image_TapAreaCheck", [image("#FFFFFF00", sprite=None, raycast=True), {"type": "TestIsCheckDrawArea"}],
             active=False),
        ui("Debug", rect((0, 0.5), pivot=(0, 0.5), pos=(20, 0), size=(400, 600)), [], [
            ui("Proc", rect((0, 0), (1, 1), size=(0, 0)), [], [
                ui("Button_ChangeThrowProc", rect((0.5, 0.5), size=(380, 120)),
                   [image("#00000088"), button(c, "OnClick_Button_Debug_ChangeThrowProc")],
                   [ui("Text", rect((0, 0), (1, 1), size=(0, 0)), [text("", 28)])])], active=False)], active=False),
        end,
    ])


def stage_root():
    buildings = [obj("Buil_%02d" % k, template="Prefab/Stage/Buil_%02d" % k, position=(0, -60, -420 + 60 * k),
                     layer=BACKDROP_LAYER)
                 for k in range(BUILDING_COUNT)]
    icon = obj("UI_Fall_Icon_001", active=False, scale=(0.01, 0.01, 0.01), components=[
        rect(size=(400, 300)),
        {"type": "Canvas", "m_RenderMode": 2, "m_DepthTest": False, "m_DynamicPixelsPerUnit": 3},
    ], children=[
        ui("Groop", rect((0, 0), (1, 1), size=(0, 0)), [], [
            ui("faceIcon", rect((0.5, 0.5), pos=(0, 40), size=(200, 200)),
               [image("#FFFFFF", sprite="UI/Textures/FaceIcon/good", sliced=False, raycast=False)]),
            ui("Text", rect((0.5, 0.5), pos=(0, -100), size=(640, 90)),
               [text("GREAT", 72), *bold_outline(5)], [rainbow_child()]),
        ]),
    ])
    return obj("StageRoot", children=[obj("Buils", children=buildings), icon])


def camera_ctrl(target):
    # Raised above the orbit without re-aiming, so she runs in the lower third with more course ahead.
    return {"type": "GameCameraController", "m_Dist": 12, "m_RotX": 15, "m_RotY": 0, "m_AddHeightDist": 3.0,
            "m_AddHorizontalDist": 0, "m_CameraMode": 1, "m_Target": target, "DefaultTargetPos": [0, 0.5, 0]}


def main_game_test():
    target = "Root/FrontRoot/StageCameraTarget"
    front = obj("FrontRoot", children=[
        obj("StageCamera", components=[
            {"type": "Camera", "m_FieldOfView": 60, "m_NearClip": 0.3, "m_FarClip": 1700, "m_Depth": 0,
             "m_ClearFlags": 0, "m_BackgroundColor": SKY, "m_CullingMask": EVERYTHING_BUT_BACKDROP},
            camera_ctrl(target)]),
        obj("StageCamera_Tooi", components=[
            {"type": "Camera", "m_FieldOfView": 60, "m_NearClip": 0.3, "m_FarClip": 1700, "m_Depth": 1,
             "m_ClearFlags": 2, "m_CullingMask": 1 << BACKDROP_LAYER},
            camera_ctrl(target)]),
        obj("StageCameraTarget"),
    ])
    root = obj("Root", children=[obj("SetRoot"), stage_root(), front])
    bg = obj("BGRoot", children=[
        obj("BGCameraCanvas", components=[
            {"type": "Canvas", "m_SortingOrder": -1},
            {"type": "CanvasScaler", "m_ReferenceResolution": [1080, 1920], "m_MatchWidthOrHeight": 0},
        ], children=[full("Image_BlackBack", [image("#00000066", sprite=None, raycast=False)], active=False)]),
    ])
    return {"objects": [
        obj("Main Camera", tag="MainCamera", position=(0, 3, -10), components=[
            {"type": "Camera", "m_Depth": -10, "m_ClearFlags": 1, "m_CullingMask": 0}]),
        obj("Directional Light", rotation=(50, -30, 0), components=[
            {"type": "Light", "m_Intensity": 0.8},
            {"type": "RenderEnvironment", "m_AmbientSky": "#CFE9FF", "m_AmbientGround": "#F2D9E6",
             "m_AmbientIntensity": 0.45, "m_Fog": True, "m_FogColor": SKY, "m_FogStart": 150, "m_FogEnd": 900}]),
        root,
        hud_canvas(),
        bg,
    ]}


# ---------------------------------------------------------------------------
# Scene "MenuTitle_OverRay"

def round_button(name, pos, size, colour, method, label, label_size=48, children=(), label_room=0):
    # label_room: width kept free at the right end (for badges), the label centred in the rest.
    return ui(name, rect((0.5, 0.5), pos=pos, size=size), [image(colour), button("AppCanvas", method)],
              [ui("Text", rect((0, 0), (1, 1), pos=(-label_room / 2, 0), size=(-label_room, 0)),
                  [text(label, label_size), shadow((3, -3))]),
               *children])


def state_badges(what):
    # "ON" and "OFF" at the button's right end; the overlay shows the one that holds.
    def badge(state, colour):
        return ui("Image_%s%s" % (what, state), rect((1, 0.5), pivot=(1, 0.5), pos=(-16, 0), size=(120, 100)),
                  [image(colour, raycast=False)],
                  [ui("Text", rect((0, 0), (1, 1), size=(0, 0)), [text(state.upper(), 40), shadow((2, -2))])])
    return [badge("On", "#2DB35A"), badge("Off", "#FF4F6D")]


def title_overlay():
    c = "AppCanvas"
    option_panel = ui("OptionPanel", rect((0.5, 0.5), size=(860, 1000)), [image("#FFFFFF", raycast=True)], [
        ui("Text", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -40), size=(800, 110)), [text("OPTIONS", 76, "#5B4F86")]),
        round_button("Button_SoundOn", (0, 260), (640, 130), "#3FA9F5", "OnClick_Button_Sound", "SOUND",
                     children=state_badges("Sound"), label_room=140),
        round_button("Button_VibrationOn", (0, 105), (640, 130), "#3FA9F5", "OnClick_Button_Vibration", "VIBRATION",
                     children=state_badges("Vibration"), label_room=140),
        round_button("Button_TermsOfUse", (0, -50), (640, 130), "#8C6CF2", "OnClick_Button_TermsOfUse", "TERMS OF USE"),
        round_button("Button_PrivacyPolicy", (0, -205), (640, 130), "#8C6CF2", "OnClick_Button_PrivacyPolicy",
                     "PRIVACY POLICY"),
        round_button("Button_Credit", (0, -360), (640, 130), "#37C06B", "OnClick_Button_Credit", "CREDITS"),
    ])
    # A full-screen dim under a solid box, as the options panel has: nothing of
    # the title shows through the credits.
    credit = ui("Daialog_Credit", rect((0, 0), (1, 1), size=(0, 0)), [image("#00000080", sprite=None)], [
        ui("Box", rect((0.5, 0.5), size=(860, 1000)), [image("#FFFFFF")], [
            ui("Text", rect((0, 0), (1, 1), size=(-80, -80)),
               [text("CREDITS\n\nGame design and code\nthe fitrun team\n\nSounds and music\nmade in code by the team\n\n"
                     "Font: M+ 1 Bold\n(M+ FONTS, free licence)", 48, "#5B4F86")])])], active=False)
    conn = ui("ConnectionError", rect((0.5, 0.5), size=(860, 500)), [image("#FFFFFFF2")], [
        ui("Text", rect((0, 0), (1, 1), size=(-80, -80)),
           [text("No connection.\nPlease check your network.", 52, "#5B4F86")])], active=False)
    back = ui("Button_OptionBack", rect((0.5, 0.5), pos=(0, -640), size=(420, 140)),
              [image("#FF5C8A"), button(c, "OnClick_Button_OptionBack")],
              [ui("Text", rect((0, 0), (1, 1), size=(0, 0)), [text("CLOSE", 56), shadow((3, -3))])], active=False)
    stage_select = ui("DebugStageSelect", rect((0.5, 0.5), size=(700, 600)), [image("#000000C0")],
                      [ui("Text", rect((0, 0), (1, 1), size=(0, 0)), [text("", 40)])], active=False)
    return {"objects": [
        obj("Main Camera", tag="MainCamera", components=[{"type": "Camera", "m_ClearFlags": 1, "m_CullingMask": 0}]),
        obj("AppCanvas", components=[
            {"type": "Canvas", "m_SortingOrder": 20},
            {"type": "CanvasScaler", "m_ReferenceResolution": [1080, 1920], "m_MatchWidthOrHeight": 0},
            {"type": "MenuTitleOverRay"},
        ], children=[
            ui("Logo", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -260), size=(1000, 260)), [], [
                ui("Text", rect((0, 0), (1, 1), size=(0, 0)), [text("FIT RUN", 170, "#FF5C8A"), *outline("#5B4F86", "#FFFFFF")])]),
            ui("Stage", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -560), size=(700, 200)), [], [
                ui("Label", rect((0.5, 1), pivot=(0.5, 1), size=(700, 90)),
                   [text("STAGE", 64, "#FFFFFF"), *bold_outline(5, "#5B4F86")]),
                ui("Text_StageNo", rect((0.5, 0), pivot=(0.5, 0), pos=(0, -90), size=(700, 200)),
                   [text("01", 170, "#FFFFFF"), *bold_outline(8, "#5B4F86")]),
            ]),
            ui("TapToStart", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 300), size=(760, 150)),
               [image("#2B2150D9", raycast=False)], [
                ui("Text", rect((0, 0), (1, 1), size=(0, 0)),
                   [text("TAP TO START", 80, "#FFFFFF"), shadow((4, -4), "#FF5C8A")])]),
            ui("Button_Option", rect((1, 1), pivot=(1, 1), pos=(-40, -60), size=(150, 150)),
               [image("#FFFFFFE0", "UI/Builtin/Circle", sliced=False), button(c, "OnClick_Button_Option")],
               [ui("Text", rect((0, 0), (1, 1), size=(0, 0)), [text("...", 70, "#5B4F86")])]),
            ui("Button_Skins", rect((0, 1), pivot=(0, 1), pos=(40, -60), size=(150, 150)),
               [image("#FFFFFFE0", "UI/Builtin/Circle", sliced=False), button(c, "OnClick_Button_Skins")],
               [ui("Text", rect((0, 0), (1, 1), size=(0, 0)), [text("SKIN", 38, "#5B4F86")])]),
            ui("Option", rect((0, 0), (1, 1), size=(0, 0)), [image("#00000080", sprite=None)], [option_panel],
               active=False),
            credit,
            conn,
            back,
            ui("Debug", rect((0, 0), pivot=(0, 0), pos=(20, 20), size=(200, 80)), [], [], active=False),
            stage_select,
        ]),
    ]}


# ---------------------------------------------------------------------------

def outputs():
    files = {}
    for path, m in materials().items():
        files[path + ".json"] = json.dumps(m, indent=1, ensure_ascii=False) + "\n"
    files["Prefab/Stage/Stage_001.json"] = json.dumps(stage_floor(), indent=1, ensure_ascii=False) + "\n"
    files["scenes/MainGameTest.json"] = json.dumps(main_game_test(), indent=1, ensure_ascii=False) + "\n"
    files["scenes/MenuTitle_OverRay.json"] = json.dumps(title_overlay(), indent=1, ensure_ascii=False) + "\n"
    for name, colour, mood in FACES:
        files["UI/Textures/FaceIcon/%s.png" % name] = face_png(colour, mood)
    return files


def main():
    check = "--check" in sys.argv[1:]
    bad = 0
    for rel, content in outputs().items():
        path = os.path.join(ASSETS, rel)
        data = content if isinstance(content, bytes) else content.encode("utf-8")
        if check:
            try:
                with open(path, "rb") as f:
                    if f.read() != data:
                        print("differs:", rel)
                        bad += 1
            except OSError:
                print("missing:", rel)
                bad += 1
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    if check and bad:
        sys.exit(1)


if __name__ == "__main__":
    main()
