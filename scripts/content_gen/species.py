"""The species content, from the roster's rows:

  templates/<Word>Player.json  the 22 player rigs, in slot order
  templates/<AI template>.json a computer-controlled animal per controller class
  templates/MeatRibs.json      the meat a computer-controlled animal drops
  animators/<Word>.json        each species' animator controller

A species whose body is built carries what the body needs (bodies_first.py:
the rig its animator poses, the audio source, the character motor, the clip
fields, and its own animator controller; creature_core.py for Bary2: the
core, two audio sources and the rig root as first child); until then a rig
is its root with the parts below, and its animator controller is a generic
one whose idle state carries the tag "Normal" (the survival model and the
cameras test it).
"""
from content_gen import bodies_first, bodies_second, creature_core, flyers
from content_gen.common import comment, compact

# The generators of the built bodies' content; a species' body is one module's.
BODY_MODULES = (bodies_first, flyers, bodies_second, creature_core)


def body_module(species):
    return next((m for m in BODY_MODULES if m.body_of(species)), bodies_first)

# Where the camera anchors and the food chunk sit, by size class (units, rig space).
ANCHORS = {
    "Small": {"rear": [0, 3, -7], "front": [0, 2, 7], "chunk": [0, 0.5, 1.5]},
    "Medium": {"rear": [0, 6, -14], "front": [0, 4, 14], "chunk": [0, 1, 3]},
    "Large": {"rear": [0, 10, -24], "front": [0, 7, 24], "chunk": [0, 2, 6]},
}

AI_BAR = "PlayAIBar"  # the bar kit's template for an animal's own bar
MEAT = "MeatRibs"
# The renderer the meat shows itself with, switched off until MeatHandler reveals it.
MEAT_RENDERER = {"type": "MeshRenderer", "mesh": "MeatRibs", "enabled": False}


def children(size, species=None):
    a = ANCHORS[size]
    return (creature_core.first_children(species) if species else []) + [
        {"name": "CameraTarget", "tag": "CameraTarget", "position": a["rear"]},
        {"name": "FrontCameraTarget", "tag": "FrontCameraTarget", "position": a["front"]},
        {"name": "Food Chunk", "active": False, "position": a["chunk"]},
    ]


def animator(species):
    if creature_core.animator(species):
        return creature_core.animator(species)  # its own controller: the word "Bary" is BaryController's too
    a = {"type": "Animator", "controller": species["word"]}
    # The 22nd species' Bary shares the computer-only Bary's rig.
    rig = body_module(species).rig_name(species) or bodies_second.rig_name(species)
    if rig:
        a["rig"] = rig
    return a


def player_rig(species):
    word, cls = species["word"], species["controller"]
    controller = {"type": cls, "IsAI": False, "FoodChunk": "Food Chunk"}
    controller.update(body_module(species).controller_fields(species))
    if species["eat_controller"]:
        controller["MyEatController"] = "."
    if species["rig_links_damage_controller"]:
        # This player never looks its links up: the rig links its own damage controller.
        controller["PlayerDamageController"] = "."
    # The eat controller's links (its buttons, the scene's pterosaur) are the map's.
    eat = {"type": "EatController"}
    return {
        "comment": comment("the player rig of %s (%s): the shell, the player's health and score, the eat and "
                           "drink buttons' controller, the animator, the camera anchors and the food chunk."
                           % (word, cls)),
        "root": {
            "name": species["player_template"],
            "tag": "Player",
            "components": [controller, {"type": "DamageController"}, {"type": "ScoreController"}, eat,
                           animator(species)] + body_module(species).rig_components(species),
            "children": children(species["size"], species),
        },
    }


def ai_animal(species):
    controller = {"type": species["controller"], "IsAI": True, "FoodChunk": "Food Chunk", "MeatRibs": MEAT}
    controller.update(body_module(species).controller_fields(species))
    root = {
        "name": species["ai_template"],
        "components": [controller, {"type": "BarSpawner", "bar_template": AI_BAR},
                       animator(species)] + body_module(species).rig_components(species),
        "children": creature_core.first_children(species) + [children(species["size"])[2]],
    }
    if species["diet"] == "Herbavore":
        root["tag"] = "Herbavore"  # the player's blows and the eat button look for it
    return {
        "comment": comment("a computer-controlled %s (%s) with its own bar and the meat it drops."
                           % (species["word"], species["controller"])),
        "root": root,
    }


def generic_controller(word):
    """Until the species' body brings its own states: an idle tagged "Normal"
    and an attack the stand-in body raises with "Attack", which plays once and
    returns (the survival model lets blows land only outside "Normal")."""
    idle, attack = word + "|Idle", word + "|Attack"
    return {
        "comment": comment("the animator controller of %s: a generic idle and attack until its body's states "
                           "arrive." % word),
        "parameters": [{"name": "Attack", "type": "bool"}],
        "layers": [{"name": "Base", "entry": idle,
                    "states": [{"name": idle, "tag": "Normal", "length": 1, "loop": True},
                               {"name": attack, "length": 0.5}],
                    "transitions": [
                        {"from": "*", "to": attack, "conditions": [{"parameter": "Attack", "mode": "true"}]},
                        {"from": attack, "to": idle, "exit_time": 1, "duration": 0.1}]}],
    }


def meat():
    components = [{"type": "MeatHandler"}, MEAT_RENDERER]
    return {
        "comment": comment("meat dropped by a dead animal; MeatHandler shows it 60 s after it appears."),
        "root": {"name": MEAT, "tag": "Meat", "components": components},
    }


def generate(facts, out):
    words = []
    for species in facts["species"]:
        if species["player_template"]:
            out.add("templates/%s.json" % species["player_template"], compact(player_rig(species), 2))
        out.add("templates/%s.json" % species["ai_template"], compact(ai_animal(species), 2))
        if species["word"] not in words:
            words.append(species["word"])
    for word in words:
        if not any(m.makes_animator(word, facts) for m in BODY_MODULES):
            out.add("animators/%s.json" % word, compact(generic_controller(word), 2))
    out.add("templates/%s.json" % MEAT, compact(meat(), 2))
