#!/usr/bin/env python3
"""Writes the play scenes' shared templates (content/templates/Play*.json) and
the five maps (content/scenes/<Map>.json) from one description.

Run from anywhere: python3 scripts/gen_play_content.py
The output is committed; rerun after changing this description (and once the
species rigs exist, so the roster slots use them instead of placeholders).
"""
import json
import math
import os
import random

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
CONTENT = os.path.join(ROOT, "content")
TEMPLATES = os.path.join(CONTENT, "templates")
SCENES = os.path.join(CONTENT, "scenes")

# --- the roster (slot order of SceneController.AllDinosaurs) -----------------------
ROSTER = [
    ("Anky", "AnkyController"), ("Brach", "BrachController"), ("Comp", "CompController"),
    ("Dilo", "DiloController"), ("Dime", "DimeController"), ("Para", "ParaController"),
    ("Raptor", "RaptorController"), ("Rex", "RexController"), ("Spino", "SpinoController"),
    ("Steg", "StegController"), ("Tric", "TricController"), ("Ovi", "OviController"),
    ("Styra", "StyraController"), ("Kent", "KentController"), ("Arge", "ArgeController"),
    ("Pachy", "PachyController"), ("Ptera", "PteraController"), ("Igua", "IguaController"),
    ("Troo", "TrooController"), ("Carn", "CarnController"), ("Quet", "QuetController"),
    ("Bary", "BaryController2"),
]

# The spawner's species: (field prefix, list field, computer-controlled template).
SPAWNED = [
    ("Anky", "Anky", "AnkyAI"), ("Brach", "Brach", "BrachAI"), ("Comp", "Comp", "CompAI"),
    ("Dilo", "Dilo", "DiloAI"), ("Dime", "Dime", "DimeAI"), ("Ovi", "Ovi", "OviAI"),
    ("Para", "Para", "ParaAI"), ("Rapt", "Rapt", "RaptorAI"), ("Rex", "Rex", "RexAI"),
    ("Spino", "Spino", "SpinoAI"), ("Steg", "Steg", "StegAI"), ("Tric", "Tric", "TricAI"),
    ("Styra", "Styra", "StyraAI"), ("Arge", "Arge", "ArgeAI"), ("Igua", "Igua", "IguaAI"),
    ("Troo", "Troo", "TrooAI"),
]
BARY_AI = "BaryAI"

# --- bar ranges (whole units) --------------------------------------------------------
# Every per-frame change must be worth more than half a unit at 60 frames a
# second: 0.08/s x 1/60 s x range > 0.5 needs a range above 375, and the sleep
# refill (0.03/s) one above 1000. The drain takes 2 units a second from each
# need, so a full need lasts range / 2 seconds.
BARS = {
    "Health": 750,   # 0.08/s damage or healing = 1 unit a frame; all needs empty (5 units/s): 150 s
    "Hunger": 720,   # full hunger lasts 360 s; IncreaseFoodBar (2.5/s) = 30 units a frame
    "Thirst": 480,   # full thirst lasts 240 s; IncreaseWaterBar (5/s) = 40 units a frame
    "Sleep": 2000,   # full sleep lasts 1000 s; IncreaseSleepBar (0.03/s) = 1 unit a frame
}


def rect(anchor, pos, size, pivot=None):
    r = {"type": "UIRect", "anchor_min": anchor, "anchor_max": anchor, "anchored_position": pos, "size_delta": size}
    if pivot:
        r["pivot"] = pivot
    return r


def button(name, anchor, pos, tag=None, active=True, size=(110, 110)):
    node = {"name": name, "components": [rect(anchor, list(pos), list(size)),
                                          {"type": "Image", "color": [1, 1, 1, 0.8]}, {"type": "Button"}],
            "children": [{"name": "Label", "components": [rect([0.5, 0.5], [0, -70], [140, 30]),
                                                          {"type": "Text", "text": name, "font_size": 18}]}]}
    if tag:
        node["tag"] = tag
    if not active:
        node["active"] = False
    return node


def bar(name, tag, y):
    node = {"name": name, "components": [rect([0, 1], [30, y], [260, 22], pivot=[0, 1]),
                                         {"type": "Image", "color": [0.8, 0.2, 0.2, 1]},
                                         {"type": "ProgressBar", "min": 0, "max": BARS[name], "current": BARS[name]}]}
    if tag:
        node["tag"] = tag
    return node


RIGHT = [1, 0]
LEFT = [0, 0]


def hud():
    """The HUD: action buttons, the four bars, the score and the touch stick."""
    return {"name": "HUD", "components": [{"type": "Canvas", "reference_resolution": [1280, 720]}], "children": [
        {"name": "Canvas", "components": [rect([0, 0], [0, 0], [0, 0], pivot=[0, 0]) | {"anchor_max": [1, 1]}],
         "children": [
             button("Attack", RIGHT, (-110, 110)),
             button("Growl", RIGHT, (-240, 80)),
             button("Eat", RIGHT, (-110, 240), tag="EatButton", active=False),
             button("Drink", RIGHT, (-110, 240), tag="DrinkButton"),
             button("Sleep", RIGHT, (-240, 210)),
             button("Jump", RIGHT, (-370, 80)),
             button("Fly", RIGHT, (-370, 80)),
             button("Back", [0, 1], (70, -60), size=(80, 80)),
             button("Restart", [0, 1], (170, -60), size=(80, 80)),
             {"name": "Bars", "children": [
                 bar("Health", "HealthBar", -110),
                 bar("Hunger", None, -140),
                 bar("Thirst", None, -170),
                 bar("Sleep", None, -200),
             ]},
             {"name": "Score", "tag": "ScoreText",
              "components": [rect([1, 1], [-30, -30], [240, 40], pivot=[1, 1]),
                             {"type": "Text", "text": "0", "font_size": 28}]},
             {"name": "Joystick", "components": [rect([0, 0], [170, 170], [300, 300]),
                                                 {"type": "Image", "color": [1, 1, 1, 0.3]},
                                                 {"type": "Joystick", "area_position": [20, 20],
                                                  "area_size": [300, 300], "radius": 100}]},
         ]},
    ]}


def overlay(name, text, sort_order, buttons):
    return {"name": name, "active": False,
            "components": [{"type": "Canvas", "sort_order": sort_order}],
            "children": [
                {"name": "Panel", "components": [rect([0, 0], [0, 0], [0, 0], pivot=[0, 0]) | {"anchor_max": [1, 1]},
                                                 {"type": "Image", "color": [0, 0, 0, 0.7]}],
                 "children": [{"name": "Title", "components": [rect([0.5, 0.6], [0, 0], [600, 80]),
                                                                {"type": "Text", "text": text, "font_size": 48}]}]
                 + buttons},
            ]}


def game_over():
    return overlay("GameOver", "Game Over", 10, [button("Restart", [0.5, 0.35], (-90, 0)),
                                                 button("Back", [0.5, 0.35], (90, 0))])


def loading():
    return overlay("Loading", "Loading...", 20, [])


def cameras():
    return {"name": "Cameras", "children": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 6, -12],
         "components": [{"type": "Camera", "field_of_view": 60, "far_clip_plane": 2000},
                        {"type": "PlayerFollow"},
                        {"type": "CameraZoomPinch"}]},
    ]}


def spawner():
    points = [{"name": s[0] + "Spawn", "tag": "SpawnMarker"} for s in SPAWNED]
    manager = {"type": "SpawnManager", "DinoAIContainer": "DinoAIContainer", "BaryPrefab": template_or_stand_in(BARY_AI)}
    for prefix, _, ai in SPAWNED:
        manager[prefix + "Prefab"] = template_or_stand_in(ai)
        manager[prefix + "Spawn"] = "Points/" + prefix + "Spawn"
    return {"name": "Spawner", "components": [manager], "children": [
        {"name": "DinoAIContainer"},
        {"name": "Points", "children": points},
    ]}


def decorations():
    lights = [{"name": "Light %d" % i, "active": False, "position": [math.cos(i) * 6, 3, math.sin(i) * 6]}
              for i in range(6)]
    return {"name": "Decorations", "components": [{"type": "HolidayController", "ChristmasTree": "ChristmasTree",
                                                   "EasterEggs": "EasterEggs", "Pumpkin": "Pumpkin",
                                                   "ChristmasLights": ["Lights/" + l["name"] for l in lights]}],
            "children": [
                {"name": "ChristmasTree", "active": False},
                {"name": "EasterEggs", "active": False},
                {"name": "Pumpkin", "active": False},
                {"name": "Lights", "children": lights},
            ]}


def placeholder_rig():
    """A rig until the species rigs exist: the root with the player's parts."""
    return {"name": "Rig", "tag": "Player",
            "components": [{"type": "Animator"}, {"type": "DamageController"}, {"type": "ScoreController"}],
            "children": [
                {"name": "CameraTarget", "tag": "CameraTarget", "position": [0, 6, -12], "rotation": [10, 0, 0]},
                {"name": "FrontCameraTarget", "tag": "FrontCameraTarget", "position": [0, 6, 12],
                 "rotation": [10, 180, 0]},
            ]}


def exists(template):
    return os.path.exists(os.path.join(TEMPLATES, template + ".json"))


def template_or_stand_in(name):
    # The spawner creates "PlayAIBar" (an inert object) until the species'
    # computer-controlled templates exist.
    return name if exists(name) else "PlayAIBar"


def rig_slot(species, controller):
    player = species + "Player"
    real = exists(player)
    node = {"template": player if real else "PlayPlaceholderRig", "name": species, "active": False}
    comps = [{"type": "DamageController", "GameOverScreen": "GameOver", "HealthBar": "HUD/Canvas/Bars/Health"},
             {"type": "EatController", "EatButton": "HUD/Canvas/Eat", "DrinkButton": "HUD/Canvas/Drink",
              "ptera": "Dinosaurs/Ptera"},
             {"type": "DrinkController", "EatButton": "HUD/Canvas/Eat", "DrinkButton": "HUD/Canvas/Drink"}]
    if not real:
        comps.insert(0, {"type": controller})
    node["components"] = comps
    return node, real


def listener(target, component, method):
    return {"target": target, "component": component, "method": method}


def on_click(*listeners):
    return {"components": [{"type": "Button", "on_click": list(listeners)}]}


def play_scene():
    """The shared play scene: everything but the map's ground, water and numbers."""
    sc = "SceneController"
    slots = [rig_slot(s, c) for s, c in ROSTER]
    scene_controller = {
        "type": "SceneController",
        "AllDinosaurs": ["Dinosaurs/" + s for s, _ in ROSTER],
        "CameraFollow": "Cameras/Main Camera",
        "JumpButton": "HUD/Canvas/Jump", "FlyButton": "HUD/Canvas/Fly", "EatButton": "HUD/Canvas/Eat",
        "SleepButton": "HUD/Canvas/Sleep", "AttackButton": "HUD/Canvas/Attack", "Loading": "Loading",
    }
    energy = {"type": "EnergyController", "ThirstBar": "HUD/Canvas/Bars/Thirst", "HungerBar": "HUD/Canvas/Bars/Hunger",
              "SleepBar": "HUD/Canvas/Bars/Sleep", "HealtBar": "HUD/Canvas/Bars/Health", "MySceneController": sc}
    hud_wiring = {
        "Canvas/Attack": on_click(listener(sc, sc, "Attack")),
        "Canvas/Growl": on_click(listener(sc, sc, "Growl")),
        "Canvas/Eat": on_click(listener(sc, sc, "Eat"), listener("Energy", "EnergyController", "IncreaseFoodBar")),
        "Canvas/Drink": on_click(listener(sc, sc, "Eat"), listener("Energy", "EnergyController", "IncreaseWaterBar")),
        "Canvas/Sleep": on_click(listener(sc, sc, "Sleep")),
        "Canvas/Jump": on_click(listener(sc, sc, "Jump")),
        "Canvas/Fly": on_click(listener(sc, sc, "Fly")),
        "Canvas/Back": on_click(listener(sc, sc, "LoadMainScene")),
        "Canvas/Restart": on_click(listener(sc, sc, "Restart")),
    }
    over_wiring = {
        "Panel/Restart": on_click(listener(sc, sc, "Restart")),
        "Panel/Back": on_click(listener(sc, sc, "LoadMainScene")),
    }
    root = {"name": "Play", "children": [
        {"name": sc, "tag": sc, "components": [scene_controller]},
        {"name": "Energy", "components": [energy]},
        {"name": "Dinosaurs", "children": [node for node, _ in slots]},
        {"template": "PlayHUD", "name": "HUD", "overrides": hud_wiring},
        {"template": "PlayGameOver", "name": "GameOver", "overrides": over_wiring},
        {"template": "PlayLoading", "name": "Loading"},
        {"template": "PlayCameras", "name": "Cameras"},
        {"template": "PlaySpawner", "name": "Spawner",
         "components": [{"type": "SpawnManager", "MySceneController": sc}]},
        {"name": "MeatContainer", "tag": "MeatContainer"},
        {"template": "PlayDecorations", "name": "Decorations"},
    ]}
    return {"comment": "Generated by scripts/gen_play_content.py: the shared play scene.", "root": root}, slots


# --- the five maps ------------------------------------------------------------------------

MAPS = [
    # name, ground size (units), hill height, seed, start, water (centre, size, surface y), water hurts,
    # spawn ring radius, count per species
    {"name": "DinoIsland", "size": 600, "hills": 8, "seed": 11, "start": [0, 0, 0],
     "water": {"at": [150, -2, 150], "size": [200, 10, 200]}, "water_hurts": True, "ring": 100, "count": 2},
    {"name": "MainScene", "size": 800, "hills": 12, "seed": 23, "start": [20, 0, -30],
     "water": {"at": [-200, -2, 120], "size": [240, 10, 160]}, "water_hurts": True, "ring": 110, "count": 3},
    {"name": "DesertScene", "size": 1000, "hills": 20, "seed": 37, "start": [0, 0, 0],
     "water": {"at": [300, -1, -300], "size": [60, 6, 60]}, "water_hurts": False, "ring": 120, "count": 2},
    {"name": "SnowScene", "size": 1000, "hills": 30, "seed": 41, "start": [-40, 0, 40],
     "water": {"at": [-250, -3, -250], "size": [300, 10, 120]}, "water_hurts": False, "ring": 120, "count": 2},
    {"name": "LargeWorldMain", "size": 2000, "hills": 25, "seed": 53, "start": [0, 0, 0],
     "water": {"at": [500, -2, 400], "size": [400, 10, 300]}, "water_hurts": True, "ring": 220, "count": 4},
]

GRID = 17  # height samples per side
# A computer-controlled Pachy that never decides (it neither moves nor bites)
# grazes by the start, units from it.
GRAZER = ("PachyAI", [0, 0, 12])


def ground(m):
    rnd = random.Random(m["seed"])
    phase = [rnd.uniform(0, 6.28) for _ in range(4)]
    heights = []
    for z in range(GRID):
        for x in range(GRID):
            u, v = x / (GRID - 1), z / (GRID - 1)
            h = m["hills"] * (0.5 + 0.25 * math.sin(6.28 * u + phase[0]) * math.cos(6.28 * v + phase[1])
                              + 0.25 * math.sin(12.56 * (u + v) + phase[2]))
            # Flat near the middle, where the player starts.
            centre = max(abs(u - 0.5), abs(v - 0.5)) * 2
            heights.append(round(h * min(1.0, centre * 2), 2))
    half = m["size"] / 2
    return {"name": "Ground", "tag": "Ground", "layer": 8, "position": [-half, 0, -half],
            "components": [{"type": "TerrainCollider", "samples_x": GRID, "samples_z": GRID, "heights": heights,
                            "size": [m["size"], m["size"]]}]}


def water(m):
    w = m["water"]
    return {"name": "Water", "tag": "Water", "position": w["at"],
            "components": [{"type": "BoxCollider", "is_trigger": True, "size": w["size"]}]}


def scenery(m):
    """Rocks and trees around the start, culled by distance from the player."""
    rnd = random.Random(m["seed"] * 7)
    props = []
    for i in range(24):
        angle = rnd.uniform(0, 6.28)
        r = rnd.uniform(30, m["size"] * 0.45)
        props.append({"name": ("Tree %d" if i % 2 else "Rock %d") % i,
                      "position": [round(math.cos(angle) * r, 1), 0, round(math.sin(angle) * r, 1)]})
    return {"name": "Scenery", "components": [{"type": "DistanceCull"}], "children": props}


def map_scene(m, slots):
    counts = {"type": "SpawnManager"}
    for prefix, _, _ in SPAWNED:
        counts[prefix + "SpawnSize"] = m["count"]
    overrides = {"Spawner": {"components": [counts]}, "Dinosaurs": {"position": m["start"]}}
    for i, (prefix, _, _) in enumerate(SPAWNED):
        # Far enough that no spawned animal starts within 50 units of the
        # player (ring minus the diagonal offset of up to range x sqrt 2).
        ring = m["ring"]
        angle = 2 * math.pi * i / len(SPAWNED)
        x = m["start"][0] + ring * math.cos(angle)
        z = m["start"][2] + ring * math.sin(angle)
        overrides["Spawner/Points/" + prefix + "Spawn"] = {"position": [round(x, 1), 0, round(z, 1)],
                                                          "rotation": [0, round(-math.degrees(angle) - 90, 1) % 360, 0]}
    if m["water_hurts"]:
        for species, _ in ROSTER:
            overrides["Dinosaurs/" + species] = {
                "components": [{"type": "DamageController", "TakeWaterDamage": True}]}
    objects = [{"template": "PlayScene", "name": "Play", "overrides": overrides}, ground(m), water(m), scenery(m)]
    if exists(GRAZER[0]):
        at = [m["start"][i] + GRAZER[1][i] for i in range(3)]
        objects.append({"name": "Wildlife", "children": [{"template": GRAZER[0], "name": "Pachy", "position": at}]})
    return {"comment": "Generated by scripts/gen_play_content.py: the map %s." % m["name"], "objects": objects}


def write(path, data):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    os.makedirs(TEMPLATES, exist_ok=True)
    os.makedirs(SCENES, exist_ok=True)
    gen = "Generated by scripts/gen_play_content.py: "
    write(os.path.join(TEMPLATES, "PlayHUD.json"), {"comment": gen + "the play HUD.", "root": hud()})
    write(os.path.join(TEMPLATES, "PlayGameOver.json"), {"comment": gen + "the game-over screen.", "root": game_over()})
    write(os.path.join(TEMPLATES, "PlayLoading.json"), {"comment": gen + "the loading overlay.", "root": loading()})
    write(os.path.join(TEMPLATES, "PlayCameras.json"), {"comment": gen + "the follow camera.", "root": cameras()})
    write(os.path.join(TEMPLATES, "PlaySpawner.json"), {"comment": gen + "the spawner.", "root": spawner()})
    write(os.path.join(TEMPLATES, "PlayDecorations.json"),
          {"comment": gen + "the seasonal decorations.", "root": decorations()})
    write(os.path.join(TEMPLATES, "PlayPlaceholderRig.json"),
          {"comment": gen + "a player rig until the species rigs exist.", "root": placeholder_rig()})
    scene, slots = play_scene()
    write(os.path.join(TEMPLATES, "PlayScene.json"), scene)
    for m in MAPS:
        write(os.path.join(SCENES, m["name"] + ".json"), map_scene(m, slots))
    real = sum(1 for _, r in slots if r)
    print("wrote 8 templates and %d maps; %d of %d roster slots use species rigs, %d placeholders"
          % (len(MAPS), real, len(slots), len(slots) - real))


if __name__ == "__main__":
    main()
