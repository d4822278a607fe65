#!/usr/bin/env python3
"""Writes the species templates under content/templates/:

  <Species>Player.json  the 22 player rigs, in roster order
  <Species>AI.json      a computer-controlled animal per species (and Bary2AI)
  MeatRibs.json         the meat a computer-controlled animal drops

Bodies, bones and meshes come with the body work; until then a rig is its
root with the parts below. Run from anywhere: python3 scripts/gen_species_content.py
"""
import json
import os
import re

TEMPLATES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "templates")

# Roster order: (species word, controller class, size class, diet).
ROSTER = [
    ("Anky", "AnkyController", "Medium", "Herbavore"),
    ("Brach", "BrachController", "Large", "Herbavore"),
    ("Comp", "CompController", "Small", "Carnivore"),
    ("Dilo", "DiloController", "Small", "Carnivore"),
    ("Dime", "DimeController", "Medium", "Carnivore"),
    ("Para", "ParaController", "Medium", "Herbavore"),
    ("Raptor", "RaptorController", "Small", "Carnivore"),
    ("Rex", "RexController", "Large", "Carnivore"),
    ("Spino", "SpinoController", "Large", "Carnivore"),
    ("Steg", "StegController", "Medium", "Herbavore"),
    ("Tric", "TricController", "Medium", "Herbavore"),
    ("Ovi", "OviController", "Small", "Carnivore"),
    ("Styra", "StyraController", "Medium", "Herbavore"),
    ("Kent", "KentController", "Medium", "Herbavore"),
    ("Arge", "ArgeController", "Large", "Herbavore"),
    ("Pachy", "PachyController", "Medium", "Herbavore"),
    ("Ptera", "PteraController", "Medium", "Carnivore"),
    ("Igua", "IguaController", "Medium", "Herbavore"),
    ("Troo", "TrooController", "Small", "Carnivore"),
    ("Carn", "CarnController", "Large", "Carnivore"),
    ("Quet", "QuetController", "Large", "Carnivore"),
    ("Bary", "BaryController2", "Medium", "Carnivore"),
]
# The classes that carry MyEatController.
MEAT_EATERS = {"BaryController", "BaryController2", "CarnController", "CompController", "DiloController",
               "OviController", "PteraController", "RaptorController", "RexController", "SpinoController"}

# Where the camera anchors and the food chunk sit, by size class (units, rig space).
ANCHORS = {
    "Small": {"rear": [0, 3, -7], "front": [0, 2, 7], "chunk": [0, 0.5, 1.5]},
    "Medium": {"rear": [0, 6, -14], "front": [0, 4, 14], "chunk": [0, 1, 3]},
    "Large": {"rear": [0, 10, -24], "front": [0, 7, 24], "chunk": [0, 2, 6]},
}

AI_BAR = "PlayAIBar"        # the bar kit's template for an animal's own bar
MEAT = "MeatRibs"
# The mesh renderer the meat shows itself with: off until MeatHandler
# switches it on.
MEAT_RENDERER = {"type": "MeshRenderer", "mesh": "MeatRibs", "enabled": False}


def children(size):
    a = ANCHORS[size]
    return [
        {"name": "CameraTarget", "tag": "CameraTarget", "position": a["rear"]},
        {"name": "FrontCameraTarget", "tag": "FrontCameraTarget", "position": a["front"]},
        {"name": "Food Chunk", "active": False, "position": a["chunk"]},
    ]


def player_rig(word, cls, size):
    controller = {"type": cls, "IsAI": False, "FoodChunk": "Food Chunk"}
    if cls in MEAT_EATERS:
        controller["MyEatController"] = "."
    if word == "Quet":
        # Quet's body never looks its links up; the rig links its own damage controller.
        controller["PlayerDamageController"] = "."
    eat = {"type": "EatController"}
    if word == "Ptera":
        eat["ptera"] = "."
    return {
        "comment": "Player rig of %s (%s): the shell, the player's health and score, the eat and drink "
                   "buttons' controller, the animator slot, the camera anchors and the food chunk. "
                   "Written by scripts/gen_species_content.py." % (word, cls),
        "root": {
            "name": word + "Player",
            "tag": "Player",
            "components": [controller, {"type": "DamageController"}, {"type": "ScoreController"}, eat,
                           {"type": "Animator"}],
            "children": children(size),
        },
    }


def ai_animal(word, cls, size, diet):
    root = {
        "name": word + "AI",
        "components": [{"type": cls, "IsAI": True, "FoodChunk": "Food Chunk", "MeatRibs": MEAT},
                       {"type": "BarSpawner", "bar_template": AI_BAR},
                       {"type": "Animator"}],
        "children": [children(size)[2]],
    }
    if diet == "Herbavore":
        root["tag"] = "Herbavore"  # the player's blows and the eat button look for it
    return {
        "comment": "A computer-controlled %s (%s) with its own bar and the meat it drops. "
                   "Written by scripts/gen_species_content.py." % (word, cls),
        "root": root,
    }


def meat():
    components = [{"type": "MeatHandler"}]
    if MEAT_RENDERER:
        components.append(MEAT_RENDERER)
    return {
        "comment": "Meat dropped by a dead animal; MeatHandler shows it 60 s after it appears. "
                   "Written by scripts/gen_species_content.py.",
        "root": {"name": "MeatRibs", "tag": "Meat", "components": components},
    }


def write(name, data):
    text = json.dumps(data, indent=2, ensure_ascii=False)
    # Number lists (positions) on one line.
    text = re.sub(r"\[\s*(-?[\d.]+),\s*(-?[\d.]+),\s*(-?[\d.]+)\s*\]", r"[\1, \2, \3]", text)
    with open(os.path.join(TEMPLATES, name + ".json"), "w", encoding="utf-8") as f:
        f.write(text + "\n")


def main():
    os.makedirs(TEMPLATES, exist_ok=True)
    for word, cls, size, diet in ROSTER:
        write(word + "Player", player_rig(word, cls, size))
        ai_cls = "BaryController" if cls == "BaryController2" else cls
        write(word + "AI", ai_animal(word, ai_cls, size, diet))
    write("Bary2AI", ai_animal("Bary2", "BaryController2", "Medium", "Carnivore"))
    write(MEAT, meat())


if __name__ == "__main__":
    main()
