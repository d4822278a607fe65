"""The play scenes' shared templates (templates/Play*.json) and the five maps
(scenes/<Map>.json), from one description and the game's facts: the roster
gives the rig slots and the spawner's species, the maps' list their names and
the spawner's placement range.
"""
import math
import random

from content_gen import bodies_second, creature_core
from content_gen.common import comment, plain

# The persistent level router's template (scripts/content_gen/frontend.py
# writes it): every map holds a copy, so a map started on its own has one too.
ROUTER = "AdController"
# The spawner's template for Bary (a template field only).
BARY_SPAWNER = "Bary"
# The eat controller's link to the scene's pterosaur names this controller class.
PTERA_LINK_TYPE = "PteraController"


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


def spawned(facts):
    """The spawner's species in the order of its fields: (field prefix, computer-controlled template)."""
    by_prefix = {s["spawner"]: s for s in facts["species"] if s["spawner"]}
    return [(prefix, by_prefix[prefix]["ai_template"]) for prefix in facts["spawner_order"]]


def spawner(facts):
    kept = spawned(facts)
    bary = next(s for s in facts["species"] if s["spawner"] == BARY_SPAWNER)
    points = [{"name": prefix + "Spawn", "tag": "SpawnMarker"} for prefix, _ in kept]
    manager = {"type": "SpawnManager", "DinoAIContainer": "DinoAIContainer",
               BARY_SPAWNER + "Prefab": bary["ai_template"]}
    for prefix, ai in kept:
        manager[prefix + "Prefab"] = ai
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


def playable(facts):
    """The 22 playable species in slot order."""
    rows = sorted((s for s in facts["species"] if s["slot"] is not None), key=lambda s: s["slot"])
    assert [s["slot"] for s in rows] == list(range(len(rows)))
    return rows


def rig_slot(species, ptera_slot):
    node = {"template": species["player_template"], "name": species["word"], "active": False}
    node["components"] = [
        {"type": "DamageController", "GameOverScreen": "GameOver", "HealthBar": "HUD/Canvas/Bars/Health"},
        {"type": "EatController", "EatButton": "HUD/Canvas/Eat", "DrinkButton": "HUD/Canvas/Drink",
         "ptera": "Dinosaurs/" + ptera_slot},
        {"type": "DrinkController", "EatButton": "HUD/Canvas/Eat", "DrinkButton": "HUD/Canvas/Drink"}]
    if species["rig_links_damage_controller"]:
        # This player never looks its links up: the map gives it its health
        # bar (its rig links its own damage controller), so its bites and
        # eating reach the survival model and its stick reads game over.
        node["components"].append({"type": species["controller"], "HealthBar": "HUD/Canvas/Bars/Health"})
    return node


def listener(target, component, method):
    return {"target": target, "component": component, "method": method}


def on_click(*listeners):
    return {"components": [{"type": "Button", "on_click": list(listeners)}]}


def play_scene(facts):
    """The shared play scene: everything but the map's ground, water and numbers."""
    sc = "SceneController"
    rigs = playable(facts)
    ptera = next(s["word"] for s in rigs if s["controller"] == PTERA_LINK_TYPE)
    slots = [rig_slot(s, ptera) for s in rigs]
    scene_controller = {
        "type": "SceneController",
        "AllDinosaurs": ["Dinosaurs/" + s["word"] for s in rigs],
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
        {"name": "Dinosaurs", "children": slots},
        {"template": "PlayHUD", "name": "HUD", "overrides": hud_wiring},
        {"template": "PlayGameOver", "name": "GameOver", "overrides": over_wiring},
        {"template": "PlayLoading", "name": "Loading"},
        # The creature core's manager rides on the main camera, the player's Bary2 under its control.
        {"template": "PlayCameras", "name": "Cameras",
         "overrides": {"Main Camera": {"components": [creature_core.camera_manager(facts)]}}},
        {"template": "PlaySpawner", "name": "Spawner",
         "components": [{"type": "SpawnManager", "MySceneController": sc}]},
        {"name": "MeatContainer", "tag": "MeatContainer"},
        {"template": "PlayDecorations", "name": "Decorations"},
    ]}
    return {"comment": comment("the shared play scene."), "root": root}


# --- the five maps ------------------------------------------------------------------------

MAPS = [
    # name, ground size (units), hill height, seed, start (x, z; the height follows the ground),
    # water (centre, size), water hurts, spawn ring radius, count per species
    {"name": "DinoIsland", "size": 600, "hills": 8, "seed": 11, "start": [0, 0],
     "water": {"at": [150, -2, 150], "size": [200, 10, 200]}, "water_hurts": True, "ring": 100, "count": 2},
    {"name": "MainScene", "size": 800, "hills": 12, "seed": 23, "start": [20, -30],
     "water": {"at": [-200, -2, 120], "size": [240, 10, 160]}, "water_hurts": True, "ring": 110, "count": 3},
    {"name": "DesertScene", "size": 1000, "hills": 20, "seed": 37, "start": [0, 0],
     "water": {"at": [300, -1, -300], "size": [60, 6, 60]}, "water_hurts": False, "ring": 120, "count": 2},
    {"name": "SnowScene", "size": 1000, "hills": 30, "seed": 41, "start": [-40, 40],
     "water": {"at": [-250, -3, -250], "size": [300, 10, 120]}, "water_hurts": False, "ring": 120, "count": 2},
    {"name": "LargeWorldMain", "size": 2000, "hills": 25, "seed": 53, "start": [0, 0],
     "water": {"at": [500, -2, 400], "size": [400, 10, 300]}, "water_hurts": True, "ring": 220, "count": 4},
]

# How each map looks: the ground's colours (TerrainRenderer) and the sky,
# fog and sun (Atmosphere), both on the map's Ground.
GRASS = {"ground": {"low_color": [0.30, 0.52, 0.22, 1], "high_color": [0.47, 0.61, 0.30, 1],
                    "steep_color": [0.46, 0.40, 0.31, 1]},
         "air": {}}
LOOKS = {
    "DinoIsland": GRASS,
    "MainScene": GRASS,
    "LargeWorldMain": GRASS,
    "DesertScene": {"ground": {"low_color": [0.80, 0.67, 0.45, 1], "high_color": [0.88, 0.76, 0.54, 1],
                               "steep_color": [0.70, 0.50, 0.34, 1]},
                    "air": {"sky_color": [0.80, 0.80, 0.74, 1], "fog_color": [0.88, 0.82, 0.70, 1],
                            "sun_color": [1.0, 0.92, 0.80, 1]}},
    "SnowScene": {"ground": {"low_color": [0.70, 0.74, 0.80, 1], "high_color": [0.80, 0.83, 0.88, 1],
                             "steep_color": [0.46, 0.48, 0.53, 1], "speckle": 0.04},
                  "air": {"sky_color": [0.72, 0.78, 0.86, 1], "fog_color": [0.82, 0.85, 0.90, 1],
                          "fog_start": 60, "fog_end": 480}},
}

GRID = 17  # height samples per side
# A computer-controlled Pachy that never decides (it neither moves nor bites)
# grazes by the start, units from it.
GRAZER = ("PachyAI", "Pachy", [0, 12])
# How far above the highest ground under it an object is placed (units), and
# the reach around a single point (a rig or a grazer) that counts as under it.
CLEARANCE = 1.0
FOOTPRINT = 6.0


def heights(m):
    rnd = random.Random(m["seed"])
    phase = [rnd.uniform(0, 6.28) for _ in range(4)]
    out = []
    for z in range(GRID):
        for x in range(GRID):
            u, v = x / (GRID - 1), z / (GRID - 1)
            h = m["hills"] * (0.5 + 0.25 * math.sin(6.28 * u + phase[0]) * math.cos(6.28 * v + phase[1])
                              + 0.25 * math.sin(12.56 * (u + v) + phase[2]))
            # Flat near the middle, where the player starts.
            centre = max(abs(u - 0.5), abs(v - 0.5)) * 2
            out.append(round(h * min(1.0, centre * 2), 2))
    return out


class Ground:
    """The map's height grid, as the terrain collider holds it: GRID x GRID
    samples over size x size units, starting at (-size/2, -size/2)."""

    def __init__(self, m):
        self.size = m["size"]
        self.heights = heights(m)
        self.cell = self.size / (GRID - 1)

    def highest_between(self, x0, z0, x1, z1):
        """The highest sample of every cell the segment (x0, z0)-(x1, z1) crosses
        or touches: an upper bound of the ground along it, however the cells
        are triangulated."""
        half = self.size / 2
        steps = max(1, int(math.ceil(max(abs(x1 - x0), abs(z1 - z0)) / (self.cell / 4))))
        top = -math.inf
        for i in range(steps + 1):
            t = i / steps
            gx = (x0 + (x1 - x0) * t + half) / self.cell
            gz = (z0 + (z1 - z0) * t + half) / self.cell
            for cx in {math.floor(gx), math.ceil(gx)}:
                for cz in {math.floor(gz), math.ceil(gz)}:
                    if 0 <= cx < GRID and 0 <= cz < GRID:
                        top = max(top, self.heights[cz * GRID + cx])
        return top if top > -math.inf else 0.0

    def highest_around(self, x, z, reach):
        return max(self.highest_between(x - reach, z - reach, x + reach, z + reach),
                   self.highest_between(x - reach, z + reach, x + reach, z - reach))

    def clear_height_around(self, x, z, reach=FOOTPRINT):
        return round(self.highest_around(x, z, reach) + CLEARANCE, 2)


def ground(m, g):
    half = m["size"] / 2
    return {"name": "Ground", "tag": "Ground", "layer": 8, "position": [-half, 0, -half],
            "components": [{"type": "TerrainCollider", "samples_x": GRID, "samples_z": GRID, "heights": g.heights,
                            "size": [m["size"], m["size"]]},
                           dict({"type": "TerrainRenderer"}, **LOOKS[m["name"]]["ground"]),
                           dict({"type": "Atmosphere"}, **LOOKS[m["name"]]["air"])]}


# The walls round a map: static boxes along the ground's edges, from below
# its lowest point to far above the flyers' ceilings, so no animal on a rigid
# body (nor the player) walks or flies off the world and falls for ever (a
# character motor stops at the ground's end by itself). They stand on the
# default layer, never the ground layer the bodies' ground rays look at.
BOUNDS_THICKNESS = 10
BOUNDS_BOTTOM, BOUNDS_TOP = -100, 500


def bounds(m):
    inner = m["size"] / 2
    centre = inner + BOUNDS_THICKNESS / 2
    length = 2 * (inner + BOUNDS_THICKNESS)
    height = BOUNDS_TOP - BOUNDS_BOTTOM
    y = (BOUNDS_TOP + BOUNDS_BOTTOM) / 2
    walls = []
    for name, at, size in (("North", [0, y, centre], [length, height, BOUNDS_THICKNESS]),
                           ("South", [0, y, -centre], [length, height, BOUNDS_THICKNESS]),
                           ("East", [centre, y, 0], [BOUNDS_THICKNESS, height, length]),
                           ("West", [-centre, y, 0], [BOUNDS_THICKNESS, height, length])):
        walls.append({"name": name, "position": at, "components": [{"type": "BoxCollider", "size": size}]})
    return {"name": "Bounds", "children": walls}


def water(m):
    w = m["water"]
    return {"name": "Water", "tag": "Water", "position": w["at"],
            "components": [{"type": "BoxCollider", "is_trigger": True, "size": w["size"]}]}


def scenery(m, g):
    """Rocks and trees around the start, on the ground, culled by distance from the player."""
    rnd = random.Random(m["seed"] * 7)
    props = []
    for i in range(24):
        angle = rnd.uniform(0, 6.28)
        r = rnd.uniform(30, m["size"] * 0.45)
        x, z = round(math.cos(angle) * r, 1), round(math.sin(angle) * r, 1)
        kind = "Tree" if i % 2 else "Rock"
        props.append({"name": "%s %d" % (kind, i), "position": [x, round(g.highest_around(x, z, 1.0), 2), z],
                      "components": [{"type": "MeshRenderer", "mesh": kind}]})
    return {"name": "Scenery", "components": [{"type": "DistanceCull"}], "children": props}


def map_scene(m, rule, facts):
    g = Ground(m)
    kept = spawned(facts)
    counts = {"type": "SpawnManager"}
    for prefix, _ in kept:
        counts[prefix + "SpawnSize"] = m["count"]
    sx, sz = m["start"]
    start = [sx, g.clear_height_around(sx, sz), sz]
    overrides = {"Spawner": {"components": [counts]}, "Dinosaurs": {"position": start}}
    reach = rule["position_range"]
    for i, (prefix, _) in enumerate(kept):
        # Far enough that no spawned animal starts within 50 units of the
        # player (ring minus the diagonal offset of up to range x sqrt 2).
        ring = m["ring"]
        angle = 2 * math.pi * i / len(kept)
        x = round(sx + ring * math.cos(angle), 1)
        z = round(sz + ring * math.sin(angle), 1)
        # The spawner places a species' animals anywhere on the diagonal
        # through its point (the same offset on x and z, up to the map's
        # range) at the point's height: the point clears the ground along it.
        y = round(g.highest_between(x - reach, z - reach, x + reach, z + reach) + CLEARANCE, 2)
        overrides["Spawner/Points/" + prefix + "Spawn"] = {"position": [x, y, z],
                                                          "rotation": [0, round(-math.degrees(angle) - 90, 1) % 360, 0]}
    if m["water_hurts"]:
        for species in playable(facts):
            overrides["Dinosaurs/" + species["word"]] = {
                "components": [{"type": "DamageController", "TakeWaterDamage": True}]}
    from content_gen.publisher import bridge_instance  # the publisher generator imports this module
    objects = [{"template": "PlayScene", "name": "Play", "overrides": overrides}, ground(m, g), bounds(m), water(m), scenery(m, g),
               {"template": ROUTER, "name": ROUTER}, bridge_instance()]
    template, name, (dx, dz) = GRAZER
    gx, gz = sx + dx, sz + dz
    objects.append({"name": "Wildlife", "children": [
        {"template": template, "name": name, "position": [gx, g.clear_height_around(gx, gz), gz]}]
        + bodies_second.placed((sx, sz), g.clear_height_around)})
    return {"comment": comment("the map %s." % m["name"]), "objects": objects}


def generate(facts, out):
    def template(name, what, root):
        out.add("templates/%s.json" % name, plain({"comment": comment(what), "root": root}, 1))

    template("PlayHUD", "the play HUD.", hud())
    template("PlayGameOver", "the game-over screen.", game_over())
    template("PlayLoading", "the loading overlay.", loading())
    template("PlayCameras", "the follow camera.", cameras())
    template("PlaySpawner", "the spawner.", spawner(facts))
    template("PlayDecorations", "the seasonal decorations.", decorations())
    out.add("templates/PlayScene.json", plain(play_scene(facts), 1))
    rules = {r["name"]: r for r in facts["maps"]}
    described = [m["name"] for m in MAPS]
    if sorted(described) != sorted(rules):
        raise ValueError("the maps described here %s are not the game's maps %s" % (described, sorted(rules)))
    for m in MAPS:
        out.add("scenes/%s.json" % m["name"], plain(map_scene(m, rules[m["name"]], facts), 1))
