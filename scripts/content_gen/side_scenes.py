"""The side scenes the main menu leads to, from one description and the game's facts:

  scenes/Museum.json       a fossil exhibit: the species' model with skin and its skeleton, a spoken description
  scenes/SafariScene.json  the safari walk: the play scene's rigs (the stored species walks), exhibits that
                           narrate and point the zoom camera at their animal, computer-controlled animals
  scenes/Store.json        the store catalogue: a list of items and their detail view
  scenes/MoreGames.json    the more-games page: three game buttons and the developer's page
  scenes/DinoPaint.json    the paint scene: paintable models, the colour picker, the brush and its canvas
  templates/TexturePainter-Instances.BrushEntity.json, ...DecalEntity.json  the stroke templates

Every side scene holds a copy of the router, whose Escape leads back to the
main menu (the museum, the safari and the paint scene have their own Escape
too), and a copy of the publisher bridge object, as every menu and map does. Narrations and the museum's description are clips of the catalogue.
"""
from content_gen import species as species_gen
from content_gen.common import comment, plain
from content_gen.frontend import button, camera, canvas, loading_instance, router_instance, text
from content_gen.play import listener, playable, rect, spawned
from content_gen.publisher import bridge_instance

# The species each scene shows, by word.
MUSEUM_SPECIES = "Rex"
# Exhibits of the safari walk: species, position (x, z), the zoom camera's field of view (degrees).
EXHIBITS = [
    ("Tric", (0, 60), 9),
    ("Steg", (70, 170), 12),
    ("Brach", (-60, 290), 15),
    ("Para", (20, 420), 9),
]
PAINTED = ["Rex", "Tric", "Steg", "Raptor"]

MUSEUM_FACTS = "Museum_%s_Fossil"
NARRATION = "Safari_%s_Narration"
MUSEUM_FACTS_LENGTH, NARRATION_LENGTH = 30.0, 40.0

# The model viewer's distances: the minimum below the maximum (its own
# defaults, 9 over 6, make the distance swap every frame).
VIEWER = {"minDistance": 6.0, "maxDistance": 20.0, "desiredDistance": 14.0}

STORE_ITEMS = [
    ("越野车", "驾驶越野车穿越恐龙岛。", "即将推出"),
    ("恐龙蛋", "收集稀有的恐龙蛋。", "限时"),
    ("翼龙皮肤", "为翼龙换上新的颜色。", "新品"),
    ("探险背包", "装满探险所需的一切。", "热卖"),
]

# The paint scene's layout. The canvas lies far from the models; its camera
# sees texture space, the container's local plane, with the coordinates 0..1
# across its view: an orthographic size of 0.5 centred on the container.
CANVAS_AT = [100, 0, 0]
CANVAS_SIZE = 0.5
CANVAS_PIXELS = 256
SKIN_COLOR = [0.55, 0.62, 0.45, 1]
BRUSH = {"sprite": "circle", "size": [0.04, 0.04]}
DECAL = {"sprite": "ring", "size": [0.08, 0.08], "color": [1, 0.85, 0.2, 1]}
PAINT_SURFACE = (1.5, 1.0)  # the models' paintable surface, units at the model's scale (width, height)
MODEL_SCALE = 4.0
PAINT_GRID = 4              # quads per side of it
PICKER_AT, PICKER_SCALE = [-5.2, 2.6, 0], 3.0

BRUSH_TEMPLATE = "TexturePainter-Instances.BrushEntity"
DECAL_TEMPLATE = "TexturePainter-Instances.DecalEntity"


def species_by_word(facts, word):
    return next(s for s in playable(facts) if s["word"] == word)


def still_model(sp, name, tint=None):
    """A species' player rig standing still: its play components off and
    untagged, so no play code takes it for the player."""
    play_components = [c["type"] for c in species_gen.player_rig(sp)["root"]["components"] if c["type"] != "Animator"]
    body = {"type": "MeshRenderer", "mesh": "%s_Body" % sp["word"]}
    if tint:
        body["color"] = tint
    return {"template": sp["player_template"], "name": name, "tag": "Untagged",
            "components": [{"type": t, "enabled": False} for t in play_components],
            "children": [{"name": "Model", "components": [body]}]}


def ground(size, color):
    half = size / 2
    return {"name": "Ground", "tag": "Ground", "layer": 8, "position": [-half, 0, -half],
            "components": [{"type": "TerrainCollider", "samples_x": 2, "samples_z": 2, "heights": [0, 0, 0, 0],
                            "size": [size, size]},
                           {"type": "TerrainRenderer", "low_color": color, "high_color": color}]}


def screenshot_button(name, anchor, target):
    return button(name, "截图", anchor, target, "ScreenshotController", "TakeScreenshot", size=(160, 60))


# --- the museum -----------------------------------------------------------------------------------

def museum(facts):
    scene = "Museum"
    sp = species_by_word(facts, MUSEUM_SPECIES)
    ui = canvas([
        text("Title", [0.5, 0.92], (600, 70), 40, "恐龙博物馆"),
        button("Toggle", "骨骼/皮肤", [0.2, 0.1], scene, scene, "ToggleSkinBones"),
        button("Facts", "讲解", [0.5, 0.1], scene, scene, "PlayFossilDescriptionAudio"),
        screenshot_button("Screenshot", [0.8, 0.1], scene),
        button("Back", "返回", [0.06, 0.92], scene, scene, "LoadMainScene", size=(120, 60)),
    ])
    component = {"type": scene, "SkinModel": scene + "/Exhibit/Skin", "BonesModel": scene + "/Exhibit/Bones",
                 "FossilDescriptionAudio": MUSEUM_FACTS % sp["word"], "Loading": scene + "/Loading"}
    viewer = dict({"type": "ModelViewControls", "targetObject": scene + "/Exhibit", "camObject": "/Main Camera"}, **VIEWER)
    root = {"name": scene,
            "components": [component, {"type": "AudioSource", "play_on_awake": False}, {"type": "ScreenshotController"},
                           viewer],
            "children": [
                {"name": "Exhibit", "children": [still_model(sp, "Skin"),
                                                 dict(still_model(sp, "Bones", [0.93, 0.9, 0.82, 1]),
                                                      active=False)]},
                ui, loading_instance(),
                # The stick turns the exhibit: a drag anywhere between the buttons' rows.
                {"name": "Joystick", "components": [{"type": "Joystick", "area_position": [0, 150],
                                                     "area_size": [1280, 450], "radius": 150,
                                                     "floating": True}]},
            ]}
    return {"comment": comment("the museum."),
            "objects": [camera([0, 4, -14], [15, 0, 0]), root, router_instance(), bridge_instance()]}


# --- the safari walk ----------------------------------------------------------------------------

def safari(facts):
    scene = "SafariScene"
    sc = "SafariSceneController"
    # The walk is no hunt: the survival drain and the spawner are off, the
    # exhibits' animals stand by their signs.
    overrides = {"Dinosaurs": {"position": [0, 0.5, 0]},
                 "Energy": {"components": [{"type": "EnergyController", "enabled": False}]},
                 "Spawner": {"components": [dict({"type": "SpawnManager", "enabled": False},
                                                 **{p + "SpawnSize": 0 for p, _ in spawned(facts)})]}}
    for p, _ in spawned(facts):
        overrides["Spawner/Points/%sSpawn" % p] = {"position": [0, 1, 0]}
    exhibits, wildlife = [], []
    for word, (x, z), field in EXHIBITS:
        sp = species_by_word(facts, word)
        wildlife.append({"template": sp["ai_template"], "name": word, "position": [x + 12, 0.5, z + 12]})
        exhibits.append({"name": word, "position": [x, 0, z], "components": [
            {"type": "AudioSource", "clip": NARRATION % word, "play_on_awake": False},
            {"type": "SafairContainer", "ZoomCam": "/Safari/ZoomCamera", "MainDino": "/Wildlife/" + word,
             "FieldOfView": field}]})
    first = EXHIBITS[0][0]
    zoom = {"name": "ZoomCamera", "position": [0, 25, -30],
            "components": [{"type": "Camera", "field_of_view": 9, "depth": 1,
                            "viewport": [0.7, 0.68, 0.28, 0.3]},
                           {"type": "ZoomCamera", "ZoomCam": "Safari/ZoomCamera", "Target": "/Wildlife/" + first, "Field": 9}]}
    ui = canvas([
        # Bottom centre, clear of the play HUD's stick and action buttons.
        button("Leaderboard", "排行榜", [0.43, 0.08], scene, "ShareScore", "PostAllScores", size=(160, 60)),
        screenshot_button("Screenshot", [0.57, 0.08], scene),
    ])
    root = {"name": "Safari",
            "components": [{"type": sc, "Loading": "Safari/Loading"}],
            "children": [zoom, {"name": "Exhibits", "children": exhibits}, ui, loading_instance()]}
    share = {"name": scene, "components": [{"type": "ShareScore"}, {"type": "ScreenshotController"}]}
    return {"comment": comment("the safari walk."),
            "objects": [{"template": "PlayScene", "name": "Play", "overrides": overrides},
                        ground(1200, [0.42, 0.55, 0.28, 1]), root, share,
                        {"name": "Wildlife", "children": wildlife}, router_instance(), bridge_instance()]}


# --- the store ------------------------------------------------------------------------------------

def store():
    scene = "Store"
    items = [button("Item%d" % i, title, [0.2 + 0.2 * i, 0.55], scene, scene, "PreviewItem", size=(220, 120))
             for i, (title, _, _) in enumerate(STORE_ITEMS)]
    for i, item in enumerate(items):
        item["components"][2]["on_click"][0]["argument"] = i
    detail = {"name": "Detail", "active": False, "children": [
        text("Title", [0.5, 0.75], (700, 70), 40),
        text("Description", [0.5, 0.55], (900, 160), 26),
        text("Note", [0.5, 0.35], (600, 50), 24),
    ]}
    ui = canvas([
        text("Heading", [0.5, 0.92], (600, 70), 40, "商店"),
        {"name": "List", "children": items},
        detail,
        button("Close", "关闭", [0.06, 0.92], scene, scene, "BackToMenu", size=(120, 60)),
        dict(button("Back", "返回", [0.06, 0.92], scene, scene, "BackToStoreHome", size=(120, 60)), active=False),
    ])
    at = (scene + "/%s").__mod__
    component = {"type": scene, "ItemListScreen": at("Canvas/List"), "ItemDescriptionScreen": at("Canvas/Detail"),
                 "CloseButton": at("Canvas/Close"), "BackButton": at("Canvas/Back"), "Drivers": [at("Drivers/Jeep")],
                 "ItemTitles": [t for t, _, _ in STORE_ITEMS], "ItemDescriptions": [d for _, d, _ in STORE_ITEMS],
                 "ItemNotes": [n for _, _, n in STORE_ITEMS], "ItemTitle": at("Canvas/Detail/Title"),
                 "ItemDescription": at("Canvas/Detail/Description"), "ItemNote": at("Canvas/Detail/Note"),
                 "Loading": at("Loading")}
    drivers = {"name": "Drivers", "children": [
        {"name": "Jeep", "position": [0, 0, 0], "components": [{"type": "MeshRenderer", "mesh": "Cube",
                                                                 "color": [0.3, 0.45, 0.25, 1]}]}]}
    root = {"name": scene, "components": [component], "children": [ui, drivers, loading_instance()]}
    return {"comment": comment("the store catalogue."),
            "objects": [camera([0, 1, -6], [0, 0, 0]), root, router_instance(), bridge_instance()]}


# --- the more-games page --------------------------------------------------------------------------

def more_games():
    scene = "MoreGames"
    helper = "MoreGamesHelper"
    games = [button("Game%d" % i, "游戏 %d" % i, [0.25 * i, 0.55], scene, helper, "ClickGame%d" % i,
                    size=(220, 220)) for i in (1, 2, 3)]
    ui = canvas([text("Heading", [0.5, 0.92], (600, 70), 40, "更多游戏")] + games + [
        button("EvenMore", "更多精彩", [0.5, 0.2], scene, helper, "EvenMoreGames", size=(260, 70)),
        button("Back", "返回", [0.06, 0.92], scene, helper, "BackToMenu", size=(120, 60)),
    ])
    component = {"type": helper, "GooglePlayIcon": "rounded", "iTunesIcon": "rounded",
                 "GameButtons": ["%s/Canvas/Game%d" % (scene, i) for i in (1, 2, 3)]}
    root = {"name": scene, "components": [component], "children": [ui]}
    return {"comment": comment("the more-games page."),
            "objects": [camera([0, 1, -10], [0, 0, 0]), root, router_instance(), bridge_instance()]}


# --- the paint scene ------------------------------------------------------------------------------

def paint_surface():
    """The paintable face of a model: a grid in its local x-y plane facing the
    scene camera, texture coordinates 0..1 across it (u along x, v along y)."""
    w, h = PAINT_SURFACE
    n = PAINT_GRID
    vertices, uvs, indices = [], [], []
    for j in range(n + 1):
        for i in range(n + 1):
            u, v = i / n, j / n
            vertices.append([round((u - 0.5) * w, 4), round((v - 0.5) * h, 4), 0])
            uvs.append([u, v])
    for j in range(n):
        for i in range(n):
            a = j * (n + 1) + i
            indices += [a, a + n + 1, a + 1, a + 1, a + n + 1, a + n + 2]
    return {"type": "MeshCollider", "vertices": vertices, "uvs": uvs, "indices": indices}


def paint_model(sp):
    return {"name": sp["word"], "active": False, "children": [
        {"name": "Surface", "scale": [MODEL_SCALE] * 3, "components": [
            {"type": "MeshRenderer", "mesh": "%s_Body" % sp["word"], "texture": "DinoPaint/Canvas Rig/CanvasCamera"},
            paint_surface()]}]}


def dino_paint(facts):
    scene = "DinoPaint"
    painted = [species_by_word(facts, w) for w in PAINTED]
    # The canvas camera draws nothing on screen (an empty viewport) and comes
    # after the main camera, which clears the screen to the sky.
    canvas_rig = {"name": "Canvas Rig", "position": CANVAS_AT, "children": [
        {"name": "CanvasCamera", "position": [0, 0, -1],
         "components": [{"type": "Camera", "orthographic": True, "orthographic_size": CANVAS_SIZE, "depth": 5,
                         "near_clip_plane": 0.1, "far_clip_plane": 5,
                         "viewport": [0, 0, 0, 0]},
                        {"type": "RenderTexture", "width": CANVAS_PIXELS, "height": CANVAS_PIXELS, "camera": "DinoPaint/Canvas Rig/CanvasCamera",
                         "clear_color": SKIN_COLOR}]},
        {"name": "CanvasBase", "position": [0, 0, 0.5],
         "components": [{"type": "SpriteRenderer", "size": [1, 1]}]},
        {"name": "BrushContainer"},
        {"name": "BrushCursor", "active": False,
         "components": [{"type": "SpriteRenderer", "sprite": "circle", "size": [0.04, 0.04],
                         "color": [1, 1, 1, 0.5]}]},
    ]}
    # The canvas base shows nothing until the first bake (the clear colour is
    # the bare skin); then it shows the baked texture untinted.
    painter = {"type": "TexturePainter", "brushCursor": "DinoPaint/Canvas Rig/BrushCursor",
               "brushContainer": "DinoPaint/Canvas Rig/BrushContainer", "sceneCamera": "/Main Camera",
               "canvasCam": "DinoPaint/Canvas Rig/CanvasCamera", "cursorPaint": "circle", "cursorDecal": "ring",
               "canvasTexture": "DinoPaint/Canvas Rig/CanvasCamera", "baseMaterial": "DinoPaint/Canvas Rig/CanvasBase"}
    picker_children = [
        {"name": "SelectorImage", "components": [{"type": "SpriteRenderer", "sprite": "ring", "size": [0.5, 0.5],
                                                  "color": [1, 0, 0, 1]}]},
        {"name": "OuterCursor", "components": [{"type": "SpriteRenderer", "sprite": "circle", "size": [0.03, 0.03]}]},
        {"name": "InnerCursor", "components": [{"type": "SpriteRenderer", "sprite": "circle", "size": [0.03, 0.03]}]},
        {"name": "FinalColor", "position": [0.35, -0.2, 0],
         "components": [{"type": "SpriteRenderer", "sprite": "rounded", "size": [0.12, 0.12]}]},
    ]
    picker = {"name": "Picker", "position": PICKER_AT, "scale": [PICKER_SCALE] * 3,
              "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.02]},
                             {"type": "ColorSelector", "selectorImage": "DinoPaint/ColorPanel/Picker/SelectorImage",
                              "outerCursor": "DinoPaint/ColorPanel/Picker/OuterCursor",
                              "innerCursor": "DinoPaint/ColorPanel/Picker/InnerCursor",
                              "finalColorSprite": "DinoPaint/ColorPanel/Picker/FinalColor"}],
              "children": picker_children}
    gui = "DinoPaint/GUI"
    slider = {"name": "Size", "components": [rect([0.5, 0.06], [0, 0], [400, 40]), {"type": "Image"},
                                             {"type": "Slider", "min_value": 0.5, "max_value": 3, "value": 1,
                                              "on_value_changed": [listener(gui, "GUIManager", "UpdateSizeSlider")]}]}
    paint = button("Paint", "绘画", [0.88, 0.6], gui, "GUIManager", "SetBrushMode", size=(160, 60))
    paint["components"][2]["on_click"][0]["argument"] = 1
    decal = button("Decal", "贴花", [0.88, 0.5], gui, "GUIManager", "SetBrushMode", size=(160, 60))
    decal["components"][2]["on_click"][0]["argument"] = 0
    ui = canvas([
        text("Mode", [0.88, 0.72], (260, 50), 26, "<b>模式:</b><color=orange>绘画</color>"),
        paint, decal, slider,
        button("Prev", "上一个", [0.3, 0.12], scene, "DinoPaintController", "Prev", size=(160, 60)),
        button("Next", "下一个", [0.7, 0.12], scene, "DinoPaintController", "Next", size=(160, 60)),
        screenshot_button("Screenshot", [0.88, 0.3], scene),
        button("Back", "返回", [0.06, 0.92], scene, "DinoPaintController", "LoadMainMenu", size=(120, 60)),
    ])
    controller = {"type": "DinoPaintController", "Dinosaurs": ["DinoPaint/Dinosaurs/" + s["word"] for s in painted],
                  "Loading": "DinoPaint/Loading", "ColorPanel": "DinoPaint/ColorPanel"}
    root = {"name": scene, "components": [controller, {"type": "ScreenshotController"}],
            "children": [{"name": "Dinosaurs", "children": [paint_model(s) for s in painted]},
                         {"name": "ColorPanel", "children": [picker]},
                         {"name": "Painter", "components": [painter]},
                         canvas_rig,
                         {"name": "GUI", "components": [{"type": "GUIManager", "guiTextMode": "DinoPaint/Canvas/Mode",
                                                       "sizeSlider": "DinoPaint/Canvas/Size", "painter": "DinoPaint/Painter"}]},
                         ui, loading_instance()]}
    return {"comment": comment("the paint scene."),
            "objects": [camera([0, 0, -10], [0, 0, 0]), root, router_instance(), bridge_instance()]}


def stroke_template(name, look, what):
    return {"comment": comment(what),
            "root": {"name": name, "components": [dict({"type": "SpriteRenderer"}, **look)]}}


def generate(facts, out):
    out.add_clips({MUSEUM_FACTS % MUSEUM_SPECIES: MUSEUM_FACTS_LENGTH})
    out.add_clips({NARRATION % word: NARRATION_LENGTH for word, _, _ in EXHIBITS})
    out.add("templates/%s.json" % BRUSH_TEMPLATE,
            plain(stroke_template("BrushEntity", BRUSH, "a paint stroke; the painter sets its colour."), 1))
    out.add("templates/%s.json" % DECAL_TEMPLATE,
            plain(stroke_template("DecalEntity", DECAL, "a decal stroke, shown as it is."), 1))
    out.add("scenes/Museum.json", plain(museum(facts), 1))
    out.add("scenes/SafariScene.json", plain(safari(facts), 1))
    out.add("scenes/Store.json", plain(store(), 1))
    out.add("scenes/MoreGames.json", plain(more_games(), 1))
    out.add("scenes/DinoPaint.json", plain(dino_paint(facts), 1))
