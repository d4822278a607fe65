"""The content of the creature core's Bary (the species whose `body` in the
game's facts is one of BODIES), from what the body says it needs
(`talonfell --export-roster`: its states, "Normal" states, parameters, bones
and audio clip fields):

  rigs/Bary2.json               the Bary rig: every bone the body names, the
                                bones on the way, and a jaw under the head
                                (the hit reaction nods the head's first child)
  animators/Bary2.json          the animator controller: parameter 0 "Attack"
                                (the core's attack), 1 "Move" and 2 "Idle"
                                (no flight, swimming or jump), every state the
                                body tests ("Bary|Sleep" the core's sleep)
  templates/BaryPack.json       a Bary rig on the core driven by the creature
                                script `bary` (rigid body, forces)
  scenes/CreaturePack.json      the creature-pack map: three such rigs the
                                camera's manager selects between (Tab), and
                                the creature scripts' rigs (creature_scripts.py)
  resources/audio_clips.json    the clips the body plays (the driver's catalogue)

and, for the templates species.py builds, the parts of a Bary2 rig root:
the creature core `shared` (IsActive, IsOnGround), two audio sources (the
cues play on entries 0 and 1), a character motor (which keeps the animal on
the ground its translations cross) and the clip fields (`rig_components`,
`controller_fields`, `animator`); and the manager that the play scene's main
camera carries (`camera_manager`), with the player's Bary2 under control.
"""
import re

from content_gen import bodies_first, bodies_second, creature_scripts
from content_gen.common import comment, compact, plain

BODIES = {"Bary2"}
RIG = "Bary2"        # rigs/Bary2.json
ANIMATOR = "Bary2"   # animators/Bary2.json; its states are "Bary|..."
WORD = "Bary"        # the rig root's name and the states' species word
PACK_TEMPLATE = "BaryPack"
PACK_SCENE = "CreaturePack"

SCALE = 1.0          # the rig's size (the hip stands at 1.1 x 1.8 x scale)
MOTOR = (4.0, 0.9)   # the character motor's capsule: height, radius (units)
MOTOR_SKIN = 0.7     # a running Bary covers 0.6 units a step

# Lengths of the clips no other body names (seconds); the rest as bodies_first.py has them.
# Bary's own clips (its calls, the splash) are the computer-only Bary's, described once in bodies_second.
CLIP_LENGTHS = {"Waterflush": 0.6, "Hit_jaw": 0.5, "Hit_head": 0.5, "Hit_tail": 0.5}


def body_of(species):
    body = species.get("body")
    return body if body and body["kind"] in BODIES else None


def clip_length(name):
    if name in CLIP_LENGTHS:
        return CLIP_LENGTHS[name]
    return bodies_second.clip_length(name)


def core():
    """The creature core: active, on the ground (the scene data the body and its cues read)."""
    return {"type": "shared", "IsActive": True, "IsOnGround": True}


def audio_sources():
    return [{"type": "AudioSource", "play_on_awake": False}, {"type": "AudioSource", "play_on_awake": False}]


def makes_animator(word, facts):
    """Whether this module writes animators/<word>.json: never, its animator is
    named Bary2 (animators/Bary.json stays the computer-only Bary's)."""
    return False


def rig_name(species):
    """The rig the species' animator poses, or None."""
    return RIG if body_of(species) else None


def rig_components(species):
    if not body_of(species):
        return []
    height, radius = MOTOR
    return [core()] + audio_sources() + [
        {"type": "CharacterMotor", "center": [0, round(height / 2, 3), 0], "radius": radius, "height": height,
         "skin_width": MOTOR_SKIN}]


def controller_fields(species):
    body = body_of(species)
    return {clip: clip for clip in body["clips"]} if body else {}


def animator(species):
    """The Animator of a Bary2 rig, or None for any other species."""
    if not body_of(species):
        return None
    return {"type": "Animator", "controller": ANIMATOR, "rig": RIG}


def first_children(species):
    """The rig root comes first among the object's children: the core takes
    its species word from the first child."""
    return [{"name": WORD}] if body_of(species) else []


def camera_manager(facts):
    """The manager on the play scene's main camera: on, with the player's
    Bary2 (its rig slot in the play scene) listed and selected, a following camera."""
    bary2 = [s for s in facts["species"] if body_of(s) and s["slot"] is not None]
    return {"type": "manager", "UseManager": True, "creaturesList": ["Dinosaurs/" + s["word"] for s in bary2],
            "selected": 0, "CameraMode": 1}


# --- the rig ------------------------------------------------------------------------------

def bind_position(name, s):
    hip = 1.1 * 1.8 * s
    side = -1 if name.startswith("left") else 1 if name.startswith("right") else 0
    if name == "root":
        return [0, round(hip, 3), 0]
    if name.startswith("spine"):
        return [0, round(0.05 * s, 3), round(0.35 * s, 3)]
    if name.startswith("neck"):
        return [0, round(0.2 * s, 3), round(0.2 * s, 3)]
    if name == "head":
        return [0, round(0.1 * s, 3), round(0.3 * s, 3)]
    if name == "jaw":
        return [0, round(-0.1 * s, 3), round(0.15 * s, 3)]
    if name.startswith("tail"):
        return [0, round(-0.03 * s, 3), round(-0.45 * s, 3)]
    if name.endswith("hips"):
        return [round(side * 0.35 * s, 3), 0, round(0.3 * s, 3)]
    if name.endswith("leg"):
        return [0, round(-hip * 0.45, 3), round(0.1 * s, 3)]
    if name.endswith("foot0"):
        return [0, round(-hip * 0.45, 3), round(-0.1 * s, 3)]
    if name.endswith("foot1"):
        return [0, round(-hip * 0.1, 3), round(0.2 * s, 3)]
    return [0, 0, 0]


def bone_paths(body):
    head = next(p for p in body["bones"] if p.endswith("/head"))
    return list(body["bones"]) + [head + "/jaw"]


def rig(body):
    tree = {}
    for path in bone_paths(body):
        node = tree
        for part in path.split("/"):
            node = node.setdefault(part, {})

    def bones(node):
        out = []
        for name, kids in node.items():
            bone = {"name": name, "position": bind_position(name, SCALE)}
            if kids:
                bone["children"] = bones(kids)
            out.append(bone)
        return out

    top = bones(tree)
    for bone in top:
        bone["position"] = [0, 0, 0]  # the rig root sits at the object's origin
    return {"comment": comment("the Bary rig on the creature core: the bones its body bends, the bones on the way "
                               "and the jaw under its head."), "bones": top}


# --- the animator controller ----------------------------------------------------------------

# How clips move the rig, by kind: (bone name, axis, degrees); sines over the clip.
SWINGS = {
    "walk": [("right hips", 0, 25), ("left hips", 0, -25), ("right leg", 0, 15), ("left leg", 0, -15)],
    "run": [("right hips", 0, 40), ("left hips", 0, -40), ("right leg", 0, 25), ("left leg", 0, -25)],
    "strafe": [("right hips", 2, 15), ("left hips", 2, 15)],
    "attack": [("head", 0, 20), ("jaw", 0, 25)],
    "growl": [("head", 0, -20), ("jaw", 0, 30)],
    "eat": [("spine0", 0, 25), ("head", 0, 20)],
    "idle": [("spine0", 0, 2)],
}


def kind_of(clip):
    c = clip.lower()
    if c.startswith("die") or "sleep" in c:
        return "lie"
    if "atk" in c:
        return "attack"
    if "growl" in c or clip in ("Idle1B", "Idle2C"):
        return "growl"
    if "eat" in c or clip == "Idle2B":
        return "eat"
    if "strafe" in c:
        return "strafe"
    if "run" in c:
        return "run"
    if "walk" in c or "step" in c:
        return "walk"
    return "idle"


def curves(clip, length, paths):
    by_name = {p.rsplit("/", 1)[-1]: p for p in paths}
    kind = kind_of(clip)
    if kind == "lie":
        rising = clip.endswith("-")  # Die1-, Die2-: getting up
        down, up = ([0, 0, 80], [0, 0, 0]) if rising else ([0, 0, 0], [0, 0, 80])
        return [{"bone": "%s/root" % WORD, "rotation": [{"time": 0, "value": down},
                                                        {"time": round(length * 0.6, 3), "value": up}]}]
    out = []
    for name, axis, degrees in SWINGS[kind]:
        path = by_name.get(name)
        if not path:
            continue
        keys = []
        for i in range(5):
            v = [0, 0, 0]
            v[axis] = round(degrees * [0, 1, 0, -1, 0][i], 2)
            keys.append({"time": round(length * i / 4, 3), "value": v})
        out.append({"bone": path, "rotation": keys})
    return out


# Clip lengths (seconds) and loops.
LOOPS = {"Idle1A": 3.0, "Idle2A": 3.0, "Walk": 1.2, "Run": 0.8, "Step1+": 1.0, "Step2+": 1.0, "Step1-": 1.2,
         "Step2-": 1.2, "Strafe1+": 1.0, "Strafe1-": 1.0, "Strafe2+": 1.0, "Strafe2-": 1.0, "Sleep": 3.0}


def length_of(clip):
    if clip in LOOPS:
        return LOOPS[clip]
    if clip.startswith("To"):
        return 0.6
    if clip.startswith("Die"):
        return 2.0
    return 1.5


def animator_controller(body):
    """"Move": 1 walk, 2 run, -1 back, 10 strafe left (A), -10 strafe right
    (D); "Attack" the attack of the gait; "Idle": 1 growl (E), 5 eat, 6
    drink, 7 sleep (any movement wakes it), -1 death (from any state; it rises
    once "Idle" is no longer -1). Idle and locomotion states carry "Normal"."""
    tested = [s.split("|", 1)[1] for s in body["states"]]
    normal = {s.split("|", 1)[1] for s in body["normal_states"]}
    params = [p["name"] for p in body["parameters"]]
    if params[:3] != ["Attack", "Move", "Idle"]:
        raise ValueError("Bary2: parameters 0 to 2 must be Attack, Move and Idle (the core reads them), not %s"
                         % params[:3])
    types = {"bool": "bool", "int": "int", "float": "float"}
    parameters = [{"name": p["name"], "type": types[p["type"]]} for p in body["parameters"]]
    kinds = {p["name"]: p["type"] for p in body["parameters"]}
    transitions = []

    def full(clip):
        return "%s|%s" % (WORD, clip)

    def go(source, target, *conditions, exit_time=None, duration=0.05):
        for c in (source, target):
            if c != "*" and c not in tested:
                raise ValueError("Bary2: the machine names a state its body does not test: %s" % c)
        t = {"from": source if source == "*" else full(source), "to": full(target)}
        parsed = []
        for text in conditions:
            m = re.fullmatch(r"(!?)(\w+)(?:(!=|=)(-?\d+))?", text)
            negate, name, op, value = m.groups()
            if op is None:
                if kinds[name] != "bool":
                    raise ValueError("Bary2: %s is not a bool" % name)
                parsed.append({"parameter": name, "mode": "false" if negate else "true"})
                continue
            if kinds[name] != "int":
                raise ValueError("Bary2: %s is not an int" % name)
            parsed.append({"parameter": name, "mode": "not_equals" if op == "!=" else "equals", "value": int(value)})
        if parsed:
            t["conditions"] = parsed
        if exit_time is not None:
            t["exit_time"] = exit_time
        t["duration"] = duration
        transitions.append(t)

    go("*", "Die1", "Idle=-1", duration=0)  # its cues are early in the clip
    go("Die1", "Die1-", "Idle!=-1", exit_time=1)
    go("Die1-", "Idle1A", exit_time=1)
    go("Die2", "Die2-", "Idle!=-1", exit_time=1)
    go("Die2-", "Idle2A", exit_time=1)
    for idle, n in (("Idle1A", "1"), ("Idle2A", "2")):
        go(idle, "IdleAtk" + n, "Attack")
        go(idle, "Walk", "Move=1")
        go(idle, "Run", "Move=2", duration=0.2)
        go(idle, "Step%s-" % n, "Move=-1")
        go(idle, "Strafe%s+" % n, "Move=10")
        go(idle, "Strafe%s-" % n, "Move=-10")
        go(idle, "ToSleep" + n, "Idle=7")
        go(idle, "ToEatA", "Idle=5")
        go(idle, "ToEatC", "Idle=6")
        go("IdleAtk" + n, idle, exit_time=1)
        go("Step%s-" % n, idle, "Move!=-1", exit_time=0.9)
        go("Strafe%s+" % n, idle, "Move!=10", exit_time=0.9)
        go("Strafe%s-" % n, idle, "Move!=-10", exit_time=0.9)
        go("Step%s+" % n, "Walk", exit_time=1)
        go("StepAtk" + n, idle, exit_time=1)
    go("Idle1A", "Idle1B", "Idle=1", duration=0.05)  # a growl
    go("Idle1A", "ToIdle1C", exit_time=4)            # sniffs now and then
    go("ToIdle1C", "Idle1C", exit_time=1)
    go("Idle1C", "Idle1A", exit_time=1)
    go("Idle1B", "Idle1A", exit_time=1)
    go("Idle1A", "ToIdle2A", exit_time=6)            # and changes its stance
    go("ToIdle2A", "Idle2A", exit_time=1)
    go("Idle2A", "Idle2C", "Idle=1")
    go("Idle2A", "ToIdle2B", exit_time=4)
    go("ToIdle2B", "Idle2B", exit_time=1)
    go("Idle2A", "ToIdle2D", exit_time=7)
    go("ToIdle2D", "Idle2D", exit_time=1)
    for clip in ("Idle2B", "Idle2C", "Idle2D"):
        go(clip, "Idle2A", exit_time=1)
    go("Idle2A", "Step2+", exit_time=9)              # back to the first stance
    go("Step2+", "Idle1A", exit_time=1)
    go("ToEatA", "EatA", exit_time=1)
    go("EatA", "EatB", "Idle=5", exit_time=1)
    go("EatA", "Idle1A", exit_time=1)
    go("EatB", "Idle1A", exit_time=1)
    go("ToEatC", "EatC", exit_time=1)
    go("EatC", "Idle1A", exit_time=1)
    go("ToSleep1", "Sleep", exit_time=1)
    go("ToSleep2", "Sleep", exit_time=1)
    go("Sleep", "Idle1A", "Move!=0", duration=0.3)
    for gait in ("Walk", "Run"):
        go(gait, "WalkAtk1" if gait == "Walk" else "WalkAtk2", "Attack", duration=0.1)
        go(gait, gait + "Growl", "Idle=1", duration=0.1)
    go("Walk", "Run", "Move=2", duration=0.3)
    go("Walk", "Idle1A", "Move!=1", "Move!=2", exit_time=0.9)
    go("Run", "Walk", "Move=1", duration=0.3)
    go("Run", "Idle1A", "Move!=1", "Move!=2", exit_time=0.9)
    go("Step1+", "Idle1A", "Move=0", exit_time=0.9)
    for clip, back in (("WalkAtk1", "Walk"), ("WalkAtk2", "Run"), ("WalkGrowl", "Walk"), ("RunGrowl", "Run")):
        go(clip, back, exit_time=1)

    states = []
    for clip in tested:
        length = length_of(clip)
        node = {"name": full(clip)}
        if clip in normal:
            node["tag"] = "Normal"
        node["length"] = length
        node["loop"] = clip in LOOPS
        c = curves(clip, length, bone_paths(body))
        if c:
            node["curves"] = c
        states.append(node)
    return {"comment": comment("the animator controller of the Bary on the creature core: the states its body "
                               "tests and what the values it writes select."),
            "parameters": parameters,
            "layers": [{"name": "Base", "entry": full("Idle1A"), "states": states, "transitions": transitions}]}


# --- the creature pack ------------------------------------------------------------------------

def pack_template(body):
    """A Bary on the core, moved by the script `bary` by forces on its rigid body."""
    script = {"type": "bary"}
    script.update({clip: clip for clip in body["clips"]})
    height, radius = MOTOR
    return {
        "comment": comment("a Bary rig on the creature core driven by the creature script bary: the core, two audio "
                           "sources, a rigid body kept upright and a capsule."),
        "root": {
            "name": PACK_TEMPLATE,
            "tag": "Creature",
            "components": [script, core(), {"type": "Animator", "controller": ANIMATOR, "rig": RIG}]
            + audio_sources()
            + [{"type": "Rigidbody", "mass": 1, "drag": 4, "angular_drag": 4, "constraints": 16 + 64},
               {"type": "CapsuleCollider", "center": [0, round(height / 2, 3), 0], "radius": radius,
                "height": height}],
            "children": [{"name": WORD}],
        },
    }


PACK_RIGS = [("Bary A", [0, 0.5, 0]), ("Bary B", [-12, 0.5, 8]), ("Bary C", [12, 0.5, 8])]


def pack_scene(facts):
    size = 400
    ground = {"name": "Ground", "tag": "Ground", "layer": 8, "position": [-size / 2, 0, -size / 2],
              "components": [{"type": "TerrainCollider", "samples_x": 2, "samples_z": 2, "heights": [0, 0, 0, 0],
                              "size": [size, size]},
                             {"type": "TerrainRenderer"}, {"type": "Atmosphere"}]}
    camera = {"name": "Main Camera", "tag": "MainCamera", "position": [0, 8, -18], "rotation": [15, 0, 0],
              "components": [{"type": "Camera", "field_of_view": 60, "far_clip_plane": 2000},
                             {"type": "manager", "UseManager": True,
                              "creaturesList": ["/Creatures/" + name for name, _ in PACK_RIGS],
                              "selected": 0, "CameraMode": 1}]}
    creatures = {"name": "Creatures", "children": [{"template": PACK_TEMPLATE, "name": name, "position": at}
                                                   for name, at in PACK_RIGS]}
    return {"comment": comment("the creature-pack map: Bary rigs on the creature core that the camera's manager "
                               "selects between (Tab); the selected one takes the keyboard and mouse."),
            "objects": [ground, camera, creatures] + creature_scripts.pack_objects(facts)}


def generate(facts, out):
    done = False
    for species in facts["species"]:
        body = body_of(species)
        if not body or done:
            continue
        done = True
        out.add("rigs/%s.json" % RIG, compact(rig(body), 2))
        out.add("animators/%s.json" % ANIMATOR, compact(animator_controller(body), 2))
        out.add("templates/%s.json" % PACK_TEMPLATE, compact(pack_template(body), 2))
        out.add("scenes/%s.json" % PACK_SCENE, plain(pack_scene(facts), 1))
        out.add_clips({clip: clip_length(clip) for clip in body["clips"]})
