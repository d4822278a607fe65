"""The content of the stand-alone creature scripts (the game's facts'
`creature_scripts`: each script's name, the species word whose tables it
runs, its construction scale, its mass factor and its clip fields):

  templates/<Word>Pack.json    a rig driven by the script: the species' own
                               rig and animator controller (bodies_second.py
                               builds both), its audio source, rigid body
                               (with the mass the script gives it: scale x
                               factor) and capsule, the clip fields and the scale

and, for the creature-pack scene creature_core.py writes, the row of the
seven rigs beside its Bary rigs (`pack_objects`). Every script reads the
keyboard and mouse, so a key moves all seven at once.
"""
from content_gen import bodies_second
from content_gen.common import comment, compact


def template_name(script):
    return script["word"] + "Pack"


def species_of(facts, word):
    """The ground-aligned species whose rig parts the script's rig carries."""
    return next(s for s in facts["species"] if s["word"] == word and bodies_second.body_of(s))


def pack_template(facts, script):
    species = species_of(facts, script["word"])
    component = {"type": script["name"]}
    component.update({clip: clip for clip in script["clips"]})
    component["scale"] = script["scale"]
    parts = bodies_second.rig_components(species)
    for part in parts:
        if part["type"] == "Rigidbody":
            part["mass"] = round(script["scale"] * script["mass_factor"], 3)
    return {
        "comment": comment("a %s rig driven by the creature script %s from the keyboard and mouse: the species' rig "
                           "and animator, its audio source, rigid body and capsule." % (script["word"], script["name"])),
        "root": {
            "name": template_name(script),
            "components": [component, {"type": "Animator", "controller": script["word"], "rig": script["word"]}]
            + parts,
        },
    }


# Where the row stands: between the camera and the Bary rigs, near enough to
# see the small ones (units).
ROW_Z = -7
ROW_SPACING = 3.5


def pack_objects(facts):
    """The creature-pack scene's scripted rigs, one per script in the facts' order."""
    scripts = facts["creature_scripts"]
    first = -ROW_SPACING * (len(scripts) - 1) / 2
    rigs = [{"template": template_name(s), "name": s["name"], "position": [first + i * ROW_SPACING, 0.5, ROW_Z]}
            for i, s in enumerate(scripts)]
    return [{"name": "Scripts", "children": rigs}]


def generate(facts, out):
    for script in facts["creature_scripts"]:
        out.add("templates/%s.json" % template_name(script), compact(pack_template(facts, script), 2))
        out.add_clips({clip: bodies_second.clip_length(clip) for clip in script["clips"]})
