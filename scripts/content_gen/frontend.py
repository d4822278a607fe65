"""The front end's scenes, from one description and the game's facts:

  scenes/MainMenu.json        the main menu hub (the scene the game starts in)
  scenes/DinoMenu.json        the species selection: a model slot per species
  scenes/SceneMenu.json       the map selection: a picture and a text per map
  templates/AdController.json the persistent level router with its overlay
  templates/MenuLoading.json  the menus' loading overlay

Each of the three scenes holds a copy of the router and of the publisher
bridge (and so does every map, scripts/content_gen/play.py), so a game can be
started from any of them; the copy of a scene loaded later removes itself. The roster
gives the model slots (each an instance of the species' player rig, its play
components switched off) and the maps' list the map selection's entries.
"""
from content_gen import species as species_gen
from content_gen.common import comment, plain
from content_gen.play import ROUTER, listener, overlay, playable, rect
from content_gen.publisher import bridge_instance, main_menu_controls

# ROUTER: the router's template and object name; also its tag.
LOADING = "MenuLoading"

# On-screen texts, as the player reads them.
LOADING_TEXT = "加载中..."
TITLE = "Talonfell"
MAP_TEXTS = {
    "DinoIsland": "恐龙岛",
    "MainScene": "远古丛林",
    "DesertScene": "沙漠",
    "SnowScene": "雪原",
    "LargeWorldMain": "广阔世界",
}
# The main menu's buttons: object name, caption, Menu method. The side
# scenes they open are side_scenes.py's.
MAIN_MENU_BUTTONS = [
    ("Play", "开始游戏", "LoadDinoMenu"),
    ("Museum", "博物馆", "LoadMuseum"),
    ("Safari", "狩猎之旅", "LoadSafari"),
    ("DinoPaint", "恐龙涂色", "LoadDinoPaint"),
    ("Store", "商店", "LoadStore"),
    ("MoreGames", "更多游戏", "MoreGames"),
    ("Twitter", "Twitter", "TwitterFollow"),
    ("Facebook", "Facebook", "TwitterFacebook"),
]
# The species selection's controls (all under its SelectionUI).
DINO_MENU_BUTTONS = [
    ("Prev", "上一个", "Prev", [0.1, 0.5]),
    ("Next", "下一个", "Next", [0.9, 0.5]),
    ("Facts", "讲解", "PlayDinoDescriptionAudio", [0.3, 0.12]),
    ("Skin", "换肤", "ChangeSkin", [0.5, 0.12]),
    ("Play", "选择", "LoadMainScene", [0.7, 0.12]),
    ("Back", "返回", "LoadMainMenu", [0.06, 0.92]),
]
# The map selection's controls.
SCENE_MENU_BUTTONS = [
    ("Prev", "上一个", "PrevScene", [0.1, 0.5]),
    ("Next", "下一个", "NextScene", [0.9, 0.5]),
    ("Play", "开始", "LoadMainScene", [0.5, 0.12]),
    ("Back", "返回", "LoadMenu", [0.06, 0.92]),
]

SKINS = 3
MODEL_PARTS = ["Body", "Head", "Tail"]  # the three renderers a model's skin goes on
# The clips of each species' sound and spoken description, by species word,
# and their lengths (seconds) in the clip catalogue.
SOUND = "DinoMenu_%s"
FACTS = "DinoMenu_%s_Facts"
SOUND_LENGTH, FACTS_LENGTH = 2.5, 25.0


def caption(text, size=26):
    return {"name": "Label", "components": [rect([0.5, 0.5], [0, 0], [200, 50]),
                                            {"type": "Text", "text": text, "font_size": size}]}


def button(name, text, anchor, target, component, method, size=(200, 70), pos=(0, 0)):
    return {"name": name,
            "components": [rect(anchor, list(pos), list(size)), {"type": "Image", "color": [1, 1, 1, 0.85]},
                           {"type": "Button", "on_click": [listener(target, component, method)]}],
            "children": [caption(text)]}


def text(name, anchor, size, font_size, value=""):
    return {"name": name, "components": [rect(anchor, [0, 0], list(size)),
                                         {"type": "Text", "text": value, "font_size": font_size}]}


def canvas(children):
    return {"name": "Canvas", "components": [{"type": "Canvas", "reference_resolution": [1280, 720]}],
            "children": children}


def camera(position, rotation):
    return {"name": "Main Camera", "tag": "MainCamera", "position": position, "rotation": rotation,
            "components": [{"type": "Camera", "field_of_view": 60}]}


def router_instance():
    return {"template": ROUTER, "name": ROUTER}


def loading_instance():
    return {"template": LOADING, "name": "Loading"}


# --- templates ----------------------------------------------------------------------------

def router():
    """The persistent router: tagged so the map selection and the play scenes
    find it; its overlay is a child, so it survives scene loads with it."""
    return {"comment": comment("the persistent level router and its loading overlay."),
            "root": {"name": ROUTER, "tag": ROUTER,
                     "components": [{"type": "AdControllerScene", "LoadingImage": "Loading"}],
                     "children": [overlay("Loading", LOADING_TEXT, 30, [])]}}


def menu_loading():
    return {"comment": comment("the menus' loading overlay."), "root": overlay("Loading", LOADING_TEXT, 20, [])}


# --- the three scenes -----------------------------------------------------------------------

def main_menu():
    menu = "MainMenu"
    buttons = []
    for i, (name, label, method) in enumerate(MAIN_MENU_BUTTONS):
        column, row = divmod(i, 4)
        buttons.append(button(name, label, [0.35 + 0.3 * column, 0.62 - 0.14 * row], menu, "Menu", method,
                              size=(300, 80)))
    root = {"name": menu,
            "components": [{"type": "Menu", "Loading": menu + "/Loading", "AdController": ROUTER}],
            "children": [canvas([text("Title", [0.5, 0.86], (800, 100), 64, TITLE)] + buttons
                                + main_menu_controls(menu)),
                         loading_instance()]}
    return {"comment": comment("the main menu."),
            "objects": [camera([0, 1, -10], [0, 0, 0]), root, router_instance(), bridge_instance()]}


def model_slot(sp, menu):
    """A menu model: the species' player rig with its play components off (it
    stands still and looks after nothing), untagged so no play code takes it
    for the player, and a skin changer over three renderers."""
    word = sp["word"]
    slot_path = "%s/Dinosaurs/%s" % (menu, word)
    play_components = [c["type"] for c in species_gen.player_rig(sp)["root"]["components"] if c["type"] != "Animator"]
    parts = [{"name": part, "components": [{"type": "MeshRenderer", "mesh": "%s_%s" % (word, part),
                                            "texture": "%s_Skin0" % word}]} for part in MODEL_PARTS]
    skin = {"type": "ChangeSkin", "Skin": ["%s_Skin%d" % (word, i) for i in range(SKINS)],
            "Rend": ["%s/Model/%s" % (slot_path, part) for part in MODEL_PARTS]}
    return {"template": sp["player_template"], "name": word, "tag": "Untagged", "active": False,
            "components": [{"type": t, "enabled": False} for t in play_components] + [skin],
            "children": [{"name": "Model", "children": parts}]}


def dino_menu(facts):
    menu = "DinoMenu"
    rigs = playable(facts)
    selection = "%s/Canvas/Selection" % menu
    controls = [button(name, label, anchor, menu, menu, method) for name, label, method, anchor in DINO_MENU_BUTTONS]
    ui = canvas([
        text("Description", [0.8, 0.55], (420, 420), 22),
        text("HighScore", [0.85, 0.92], (300, 50), 28),
        {"name": "Selection", "components": [rect([0, 0], [0, 0], [0, 0], pivot=[0, 0]) | {"anchor_max": [1, 1]}],
         "children": controls},
    ])
    component = {
        "type": menu,
        "Dinosaurs": ["%s/Dinosaurs/%s" % (menu, s["word"]) for s in rigs],
        "DinosaursAudio": [SOUND % s["word"] for s in rigs],
        "DinosaursDescriptionAudio": [FACTS % s["word"] for s in rigs],
        "CurrentDinoDescription": menu + "/Canvas/Description",
        "HighScoreText": menu + "/Canvas/HighScore",
        "LoadingUI": menu + "/Loading",
        "SelectionUI": selection,
    }
    stage = {"name": "Stage", "tag": "Ground", "layer": 8, "position": [0, -0.5, 0],
             "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]}
    root = {"name": menu,
            "components": [component, {"type": "AudioSource", "play_on_awake": False}],
            "children": [{"name": "Dinosaurs", "children": [model_slot(s, menu) for s in rigs]}, stage, ui,
                         loading_instance()]}
    return {"comment": comment("the species selection."),
            "objects": [camera([0, 5, 18], [10, 180, 0]), root, router_instance(), bridge_instance()]}


def scene_menu(facts):
    menu = "SceneMenu"
    maps = sorted(facts["maps"], key=lambda m: m["index"])
    names = [m["name"] for m in maps]
    if sorted(names) != sorted(MAP_TEXTS):
        raise ValueError("the map texts here %s are not the game's maps %s" % (sorted(MAP_TEXTS), names))
    controls = [button(name, label, anchor, menu, "SceneSelection", method)
                for name, label, method, anchor in SCENE_MENU_BUTTONS]
    ui = canvas([
        {"name": "Map", "components": [rect([0.5, 0.55], [0, 0], [640, 360]), {"type": "Image"}]},
        text("MapName", [0.5, 0.25], (600, 60), 36),
        text("HighScore", [0.85, 0.92], (300, 50), 28),
    ] + controls)
    component = {
        "type": "SceneSelection",
        "LoadingUI": menu + "/Loading",
        "SceneSprite": ["Map_%s" % n for n in names],
        "SceneDescription": [MAP_TEXTS[n] for n in names],
        "SceneImage": menu + "/Canvas/Map",
        "SceneName": menu + "/Canvas/MapName",
        "HighScoreText": menu + "/Canvas/HighScore",
    }
    root = {"name": menu, "components": [component], "children": [ui, loading_instance()]}
    return {"comment": comment("the map selection."),
            "objects": [camera([0, 1, -10], [0, 0, 0]), root, router_instance(), bridge_instance()]}


def generate(facts, out):
    for s in playable(facts):
        out.add_clips({SOUND % s["word"]: SOUND_LENGTH, FACTS % s["word"]: FACTS_LENGTH})
    out.add("templates/%s.json" % ROUTER, plain(router(), 1))
    out.add("templates/%s.json" % LOADING, plain(menu_loading(), 1))
    out.add("scenes/MainMenu.json", plain(main_menu(), 1))
    out.add("scenes/DinoMenu.json", plain(dino_menu(facts), 1))
    out.add("scenes/SceneMenu.json", plain(scene_menu(facts), 1))
