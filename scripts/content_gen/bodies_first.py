"""The content of the first template's bodies (the species whose `body` in the
game's facts is one of BODIES), from what each body says it needs
(`talonfell --export-roster`: its states, "Normal" states, parameters, bones
and audio clip fields, read from the compiled tables):

  rigs/<Word>.json             every bone the tables name, the bones on the
                               way to them and the legs a walk swings, with a
                               bind pose
  animators/<Word>.json        the species' animator controller: every state
                               the tables test, the parameters as the body
                               writes them, and the transitions that turn the
                               values it writes into walking, running,
                               strafing, attacks, growls, eating, drinking,
                               sleep, death, rising and jumps
  resources/audio_clips.json   every clip the bodies play, with its length
                               (given to the driver's shared catalogue)

and, for the templates species.py builds, the parts of a rig root these
bodies need: the animator's rig, the audio source, the character motor and
the clip fields (`rig_components`, `controller_fields`, `rig_name`).

What each parameter value selects is this file's design (MACHINES); the state
names, parameter names and types are the body's and are checked against it.
"""
import math
import re

from content_gen.common import comment, compact

# The body kinds built on the first template whose content this module makes.
BODIES = {"Rex", "Spino", "Raptor", "Dilo", "Ovi", "Comp"}

# --- sizes ------------------------------------------------------------------------------
# Per species: the rig's scale (the hip stands at 1.1 x scale) and the character
# motor's capsule (height, radius), units. The motor's foot is at the rig root.
SIZES = {
    "Rex": {"scale": 3.0, "motor": (6.5, 1.4)},
    "Spino": {"scale": 3.3, "motor": (7.0, 1.5)},
    "Raptor": {"scale": 0.9, "motor": (1.9, 0.4)},
    "Dilo": {"scale": 1.1, "motor": (2.3, 0.5)},
    "Ovi": {"scale": 0.8, "motor": (1.7, 0.35)},
    "Comp": {"scale": 0.45, "motor": (1.0, 0.2)},
}
# The motor follows the ground down a slope by at most this much per step
# (units); a running Rex covers 0.75 units a step.
MOTOR_SKIN = 0.6

# --- audio clips --------------------------------------------------------------------------
# Lengths in seconds at pitch 1, by the clip's name (first match). Placeholder
# sounds come with the window build; the lengths are what a sound lasts.
CLIP_LENGTHS = [
    (r"step$", 0.45),
    (r"^Idle", 2.0),
    (r"Roar", 2.4),
    (r"growl", 1.6),
    (r"^Bite$", 0.5),
    (r"^Swallow$", 0.8),
    (r"^Sniff", 0.9),
    (r"Attack", 0.8),
    (r"Bark", 0.6),
    (r"Call", 1.1),
    (r"Jump", 0.5),
]


def clip_length(name):
    for pattern, length in CLIP_LENGTHS:
        if re.search(pattern, name):
            return length
    raise ValueError("no length is described for the audio clip %s" % name)


# --- which species ------------------------------------------------------------------------

def body_of(species):
    body = species.get("body")
    return body if body and body["kind"] in BODIES else None


def rig_name(species):
    """The rig the species' animator poses, or None."""
    return species["word"] if body_of(species) else None


def rig_components(species):
    """The components a rig root needs for its body besides the shell and the animator."""
    body = body_of(species)
    if not body:
        return []
    height, radius = SIZES[species["word"]]["motor"]
    parts = []
    if body["needs_audio_source"]:
        parts.append({"type": "AudioSource", "play_on_awake": False})
    # Keeps the animal on the hills and tells the jumpers when they touch "Ground".
    parts.append({"type": "CharacterMotor", "center": [0, round(height / 2, 3), 0], "radius": radius,
                  "height": height, "skin_width": MOTOR_SKIN})
    return parts


def controller_fields(species):
    """The body's clip fields, each set to the catalogue's clip of its name."""
    body = body_of(species)
    return {clip: clip for clip in body["clips"]} if body else {}


def makes_animator(word, facts):
    return any(body_of(s) and s["word"] == word for s in facts["species"])


# --- rigs -----------------------------------------------------------------------------------

def legs(word):
    """The legs a walk swings (no table names them): under the root."""
    out = []
    for side in ("left", "right"):
        out += ["%s/root/%s leg0" % (word, side), "%s/root/%s leg0/%s leg1" % (word, side, side),
                "%s/root/%s leg0/%s leg1/%s foot" % (word, side, side, side)]
    return out


def bind_position(name, scale, hip):
    """A bone's offset from its parent, by what it is (units)."""
    s = scale
    side = -1 if name.startswith("left") else 1 if name.startswith("right") else 0
    if name == "root":
        return [0, round(hip, 3), 0]
    if name.startswith("spine"):
        return [0, round(0.04 * s, 3), round(0.22 * s, 3)]
    if name.startswith("neck"):
        return [0, round(0.12 * s, 3), round(0.12 * s, 3)]
    if name == "head":
        return [0, round(0.08 * s, 3), round(0.18 * s, 3)]
    if name.startswith("jaw"):
        return [0, round(-0.06 * s, 3), round(0.1 * s, 3)]
    if name == "pelvis":
        return [0, 0, round(-0.1 * s, 3)]
    if name.startswith("tail"):
        return [0, round(-0.02 * s, 3), round(-0.26 * s, 3)]
    if "arm" in name:
        return [round(side * 0.12 * s, 3), round(-0.1 * s, 3), round(0.06 * s, 3)]
    if name.endswith("leg0"):
        return [round(side * 0.22 * s, 3), 0, 0]
    if name.endswith("leg1"):
        return [0, round(-hip * 0.5, 3), round(0.05 * s, 3)]
    if name.endswith("foot"):
        return [0, round(-hip * 0.5, 3), round(0.1 * s, 3)]
    return [0, 0, 0]


def rig(species, body, scale=None, paths=None):
    """The rig of every bone path (by default the body's and the legs), posed
    by bone kind at the species' scale (by default its SIZES row)."""
    word = species["word"]
    scale = SIZES[word]["scale"] if scale is None else scale
    hip = 1.1 * scale
    paths = list(body["bones"]) + legs(word) if paths is None else paths
    tree = {}
    for path in paths:
        node = tree
        for part in path.split("/"):
            node = node.setdefault(part, {})

    def bones(node):
        out = []
        for name, kids in node.items():
            bone = {"name": name, "position": bind_position(name, scale, hip)}
            if kids:
                bone["children"] = bones(kids)
            out.append(bone)
        return out

    top = bones(tree)
    for bone in top:
        bone["position"] = [0, 0, 0]  # the species word sits at the rig root
    return {"comment": comment("the rig of %s: the bones its body bends, the bones on the way to them and the "
                               "legs its clips swing." % word), "bones": top}


# --- animator controllers ------------------------------------------------------------------------

# How a clip moves the rig, by kind: (bone name pattern, axis, degrees of swing).
# Swings are sines over the clip: legs opposite each other.
SWINGS = {
    "walk": [("left leg0", 0, 25), ("right leg0", 0, -25), ("left leg1", 0, 15), ("right leg1", 0, -15)],
    "run": [("left leg0", 0, 40), ("right leg0", 0, -40), ("left leg1", 0, 25), ("right leg1", 0, -25)],
    "strafe": [("left leg0", 2, 15), ("right leg0", 2, 15)],
    "attack": [("head", 0, 20), ("jaw", 0, 25)],
    "growl": [("head", 0, -20), ("jaw", 0, 30)],
    "eat": [("spine0", 0, 25), ("head", 0, 20)],
    "idle": [("spine0", 0, 2)],
    "jump": [("left leg0", 0, -35), ("right leg0", 0, -35)],
}


def kind_of(clip):
    c = clip.lower()
    if "die" in c or "sleep" in c:
        return "lie"
    if "rise" in c:
        return "rise"
    if "jump" in c:
        return "jump"
    if "attack" in c:
        return "attack"
    if "growl" in c or "roar" in c:
        return "growl"
    if "eat" in c or c.startswith("ground"):
        return "eat"
    if "strafe" in c:
        return "strafe"
    if "run" in c:
        return "run"
    if "walk" in c or "step" in c:
        return "walk"
    return "idle"


def curves(word, clip, length, bone_paths):
    """Simple keyed curves: sines on the bones a clip of this kind moves;
    lying down and rising turn the root about z."""
    kind = kind_of(clip)
    by_name = {}
    for path in bone_paths:
        by_name.setdefault(path.rsplit("/", 1)[-1], path)
    out = []
    if kind in ("lie", "rise"):
        root = "%s/root" % word
        down, up = ([0, 0, 0], [0, 0, 80]) if kind == "lie" else ([0, 0, 80], [0, 0, 0])
        out.append({"bone": root, "rotation": [{"time": 0, "value": down},
                                               {"time": round(length * 0.6, 3), "value": up}]})
        return out
    for name, axis, degrees in SWINGS[kind]:
        path = by_name.get(name) or next((p for n, p in by_name.items() if n.startswith(name)), None)
        if not path:
            continue
        keys = []
        for i in range(5):
            t = length * i / 4
            v = [0, 0, 0]
            v[axis] = round(degrees * math.sin(2 * math.pi * i / 4), 2)
            keys.append({"time": round(t, 3), "value": v})
        out.append({"bone": path, "rotation": keys})
    return out


class Machine:
    """A species' state machine in terms of its clips: `state` adds a clip
    (one-shot or loop), `go` a transition; conditions are written
    "State=1", "State!=1", "Attack>0", "Growl", "!Onground".

    The clip frame is 0 while a transition runs, so a cue early in a clip
    plays only when the transition into it is shorter than the cue's time:
    transitions take 0.05 s unless a blend needs longer (gaits into each
    other), or a cue waits for the transition itself (a next-state cue at
    frame 0, as Rex's roars). A gait ends at the end of a cycle (exit time
    0.9), so a request that lapses for a frame (a wandering animal stopping
    to eat) does not stop it."""

    def __init__(self, word, body):
        self.word = word
        self.tested = [s.split("|", 1)[1] for s in body["states"]]
        self.normal = {s.split("|", 1)[1] for s in body["normal_states"]}
        self.params = {p["name"]: p["type"] for p in body["parameters"]}
        self.states = {}
        self.transitions = []

    def has(self, clip):
        return clip in self.states

    def state(self, clip, length, loop=False):
        self.states[clip] = {"length": length, "loop": loop}

    def go(self, source, target, *conditions, exit_time=None, duration=0.05):
        if source != "*" and source not in self.states:
            return
        if target not in self.states:
            return
        t = {"from": source if source == "*" else self.full(source), "to": self.full(target)}
        parsed = [self.condition(c) for c in conditions]
        if parsed:
            t["conditions"] = parsed
        if exit_time is not None:
            t["exit_time"] = exit_time
        t["duration"] = duration
        self.transitions.append(t)

    def full(self, clip):
        return "%s|%s" % (self.word, clip)

    def condition(self, text):
        m = re.fullmatch(r"(!?)(\w+)(?:(=|!=|>|<)(-?\d+))?", text)
        if not m:
            raise ValueError("bad condition %r" % text)
        negate, name, op, value = m.groups()
        if name not in self.params:
            raise ValueError("%s: the body writes no parameter %s" % (self.word, name))
        if op is None:
            if self.params[name] != "bool":
                raise ValueError("%s: %s is not a bool" % (self.word, name))
            return {"parameter": name, "mode": "false" if negate else "true"}
        if self.params[name] != "int":
            raise ValueError("%s: %s is not an int" % (self.word, name))
        mode = {"=": "equals", "!=": "not_equals", ">": "greater", "<": "less"}[op]
        return {"parameter": name, "mode": mode, "value": int(value)}

    def controller(self, entry, bone_paths, extra_states=()):
        missing = [c for c in self.tested if c not in self.states]
        if missing:
            raise ValueError("%s: the machine leaves out states its body tests: %s" % (self.word, missing))
        unknown = [c for c in self.states if c not in self.tested and c not in extra_states]
        if unknown:
            raise ValueError("%s: states its body does not test and the machine does not declare: %s"
                             % (self.word, unknown))
        states = []
        for clip in self.tested + [c for c in self.states if c not in self.tested]:
            s = self.states[clip]
            node = {"name": self.full(clip)}
            if clip in self.normal:
                node["tag"] = "Normal"
            node["length"] = s["length"]
            node["loop"] = s["loop"]
            node["curves"] = curves(self.word, clip, s["length"], bone_paths)
            if not node["curves"]:
                del node["curves"]
            states.append(node)
        parameters = []
        for name, kind in self.params.items():
            p = {"name": name, "type": kind}
            if name == "Onground":
                p["default"] = True  # an animal starts standing
            parameters.append(p)
        return {"comment": comment("the animator controller of %s: the states its body tests and what the values "
                                   "it writes select." % self.word),
                "parameters": parameters,
                "layers": [{"name": "Base", "entry": self.full(entry), "states": states,
                            "transitions": self.transitions}]}


# Clip lengths (seconds) by kind; loops are marked.
def rex_spino(m):
    """Rex and Spino. "State": 1 walk, 3 run, -2 step back, 10 strafe left,
    -10 strafe right (Spino: 2 a walking attack, 100 a standing one, both with
    "Attack" 1); "Attack" 1 the attack of the gait; "Growl" the roar of the
    gait; "Idle": 4 eat, 5 drink, 6 sleep, 7 death."""
    for clip, length in [("Stand1A", 2.5), ("Stand2A", 2.5), ("Walk", 1.2), ("Run", 0.8), ("Step1-", 1.0),
                         ("Step2-", 1.0), ("Step1+", 1.0), ("Step2+", 1.0), ("Step1Strafe+", 1.0),
                         ("Step1Strafe-", 1.0), ("Step2Strafe+", 1.0), ("Step2Strafe-", 1.0), ("Sleep", 3.0)]:
        m.state(clip, length, loop=True)
    for clip, length in [("Stand1ToWalk", 0.6), ("Stand2ToWalk", 0.6), ("WalkToStand2", 0.8), ("Stand1ToRun", 0.6),
                         ("Stand2ToRun", 0.6), ("RunToStand1", 0.8), ("Stand1Attack", 1.0), ("Stand2Attack", 1.0),
                         ("Stand1B", 2.0), ("Stand1C", 2.0), ("Stand2B", 1.6), ("Stand2C", 2.0), ("Stand2D", 1.5),
                         ("StandSwitch+", 0.8), ("StandSwitch-", 0.8), ("WalkAttackA", 1.0), ("WalkAttackB", 1.0),
                         ("RunAttackA", 0.9), ("RunAttackB", 0.9), ("WalkGrowl", 1.2), ("RunGrowl", 1.0),
                         ("WalkShake", 1.5), ("Steps1AttackA", 1.0), ("Steps1AttackB", 1.0), ("Steps2AttackA", 1.0),
                         ("Steps2AttackB", 1.0), ("EatA", 2.5), ("EatB", 2.5), ("EatAToStand1", 0.8), ("Die1", 2.0),
                         ("Die2", 2.0), ("Rise1", 1.5), ("Rise2", 1.5)]:
        m.state(clip, length)
    moving = ("State!=1", "State!=2", "State!=3")
    m.go("*", "Die1", "Idle=7", duration=0)  # its growl is at frame 0
    for stand, n in (("Stand1A", "1"), ("Stand2A", "2")):
        m.go(stand, "Stand%sAttack" % n, "Attack>0")
        m.go(stand, "Stand%sToWalk" % n, "State=1")
        m.go(stand, "Stand%sToWalk" % n, "State=2")
        m.go(stand, "Stand%sToRun" % n, "State=3")
        m.go(stand, "Step%s-" % n, "State=-2")
        m.go(stand, "Step%sStrafe+" % n, "State=10")
        m.go(stand, "Step%sStrafe-" % n, "State=-10")
        m.go(stand, "Sleep", "Idle=6")
        m.go(stand, "EatB", "Idle=5")
    m.go("Stand1A", "Stand1B", "Growl", duration=0.15)  # its roar plays as the transition starts
    m.go("Stand1A", "EatA", "Idle=4")
    m.go("Stand1A", "Stand1C", exit_time=3)  # sniffs now and then
    m.go("Stand2A", "Stand2C", "Growl", duration=0.15)
    m.go("Stand2A", "Stand2B", "Idle=4")
    m.go("Stand2A", "StandSwitch-", exit_time=4)
    m.go("Stand1C", "Stand1A", exit_time=1)
    m.go("StandSwitch-", "Stand1A", exit_time=1)
    m.go("StandSwitch+", "Stand2A", exit_time=1)
    for into in ("Stand1ToWalk", "Stand2ToWalk"):
        m.go(into, "Walk", exit_time=1)
    for into in ("Stand1ToRun", "Stand2ToRun"):
        m.go(into, "Run", exit_time=1)
    m.go("Walk", "WalkAttackA", "Attack>0", duration=0.15)
    m.go("Walk", "WalkGrowl", "Growl", duration=0.15)
    m.go("Walk", "Run", "State=3", duration=0.3)
    m.go("Walk", "WalkToStand2", *moving, exit_time=0.9)
    m.go("WalkToStand2", "Stand2A", exit_time=1)
    m.go("Run", "RunAttackA", "Attack>0", duration=0.15)
    m.go("Run", "RunGrowl", "Growl", duration=0.15)
    m.go("Run", "Walk", "State=1", duration=0.3)
    m.go("Run", "RunToStand1", *moving, exit_time=0.9)
    m.go("RunToStand1", "Stand1A", exit_time=1)
    for clip, back in [("WalkAttackA", "Walk"), ("WalkAttackB", "Walk"), ("WalkGrowl", "Walk"), ("WalkShake", "Walk"),
                       ("RunAttackA", "Run"), ("RunAttackB", "Run"), ("RunGrowl", "Run"), ("Stand1Attack", "Stand1A"),
                       ("Stand2Attack", "Stand2A"), ("Stand1B", "Stand1A"), ("Stand2C", "Stand2A"),
                       ("Stand2D", "Stand2A"), ("Stand2B", "Stand2A"), ("EatA", "EatAToStand1"),
                       ("EatAToStand1", "Stand1A"), ("EatB", "Stand1A"), ("Rise1", "Stand1A"), ("Rise2", "Stand2A")]:
        m.go(clip, back, exit_time=1)
    for n in ("1", "2"):
        for attack in ("Steps%sAttackA" % n, "Steps%sAttackB" % n):
            m.go(attack, "Stand%sA" % n, exit_time=1)
        m.go("Step%s-" % n, "Stand%sA" % n, "State!=-2", exit_time=0.9)
        m.go("Step%s+" % n, "Stand%sA" % n, "State=0", exit_time=0.9)
        m.go("Step%sStrafe+" % n, "Stand%sA" % n, "State!=10", exit_time=0.9)
        m.go("Step%sStrafe-" % n, "Stand%sA" % n, "State!=-10", exit_time=0.9)
    m.go("Sleep", "Stand1A", "State!=0")
    m.go("Die1", "Rise1", "Idle!=7", exit_time=1)
    m.go("Die2", "Rise2", "Idle!=7", exit_time=1)
    return "Stand1A", ()


def small_biped(m):
    """Raptor, Dilo, Ovi and Comp. "State": 1 walk, 4 run, -1 back (Comp's
    Walk-, the others' steps back), 2 strafe left, -2 strafe right; "Attack" 1
    the attack of the gait, 2 (Ovi, Comp: running with the attack) the second
    one; "Growl" the call of the gait; "Idle": 4 eat, 5 drink, 6 sleep, -1
    death; "Onground" false starts a jump (standing or running), and the loop
    comes down once it is true again."""
    extra = ()
    loops = [("StandA", 2.5), ("Walk", 1.0), ("Walk-", 1.0), ("Run", 0.7), ("Steps-", 1.0), ("Steps+", 1.0),
             ("Strafe+", 1.0), ("Strafe-", 1.0), ("SleepLoop", 3.0), ("JumpLoop", 0.5), ("StepsStand", 1.5)]
    once = [("StandB", 1.5), ("StandC", 1.5), ("StandD", 1.5), ("StandE", 1.5), ("GroundStand", 1.5),
            ("GroundAttack", 1.0), ("StandToWalk", 0.4), ("WalkToStand", 0.5), ("RunToStand", 0.5), ("AttackA", 0.8),
            ("AttackB", 0.8), ("RunAttackA", 0.8), ("RunAttackB", 0.8), ("WalkGrowl", 1.0), ("RunGrowl", 0.8),
            ("StepsGrowl+", 1.0), ("StepsGrowl-", 1.0), ("StepsStandGrowl", 1.2), ("EatA", 1.5), ("Die", 1.5),
            ("Rise", 1.2), ("StandJumpUp", 0.4), ("RunJumpUp", 0.4), ("StandJumpDown", 0.4), ("RunJumpDown", 0.4),
            ("JumpAttack", 0.8), ("JumpLoopAttack", 0.5)]
    for clip, length in loops + once:
        if clip in m.tested:
            m.state(clip, length, loop=(clip, length) in loops)
    if "SleepLoop" not in m.tested:
        m.state("SleepLoop", 3.0, loop=True)  # the sleep this body does not test (Comp)
        extra = ("SleepLoop",)
    walk = "StandToWalk" if m.has("StandToWalk") else "Walk"
    back = "Walk-" if m.has("Walk-") else "Steps-"
    drink = "GroundStand" if m.has("GroundStand") else "EatA"
    growl = "StandC"
    m.go("*", "Die", "Idle=-1")
    m.go("StandA", "StandJumpUp", "!Onground")
    m.go("StandA", "AttackB", "Attack=2")
    m.go("StandA", "AttackA", "Attack>0")
    m.go("StandA", walk, "State=1")
    m.go("StandA", "Run", "State=4", duration=0.2)  # a blend of gaits
    m.go("StandA", back, "State=-1")
    m.go("StandA", "Strafe+", "State=2")
    m.go("StandA", "Strafe-", "State=-2")
    m.go("StandA", growl, "Growl")
    m.go("StandA", "EatA", "Idle=4")
    m.go("StandA", drink, "Idle=5")
    m.go("StandA", "SleepLoop", "Idle=6")
    m.go("StandA", "StandB", exit_time=3)  # looks about now and then
    m.go("StandB", "StandA", exit_time=1)
    m.go("StandToWalk", "Walk", exit_time=1)
    for gait, stop in (("Walk", "WalkToStand"), ("Walk-", "StandA")):
        m.go(gait, "StandJumpUp", "!Onground")
        m.go(gait, "AttackB", "Attack>0")
        m.go(gait, "Run", "State=4", duration=0.2)
        m.go(gait, "WalkGrowl", "Growl")
    m.go("Walk", "WalkToStand" if m.has("WalkToStand") else "StandA", "State!=1", "State!=4", exit_time=0.9)
    m.go("Walk-", "StandA", "State!=-1", exit_time=0.9)
    m.go("WalkToStand", "StandA", exit_time=1)
    m.go("Run", "RunJumpUp", "!Onground")
    m.go("Run", "RunAttackB", "Attack=2")
    m.go("Run", "RunAttackA", "Attack>0")
    m.go("Run", "RunGrowl", "Growl")
    m.go("Run", "Walk", "State=1", duration=0.2)
    m.go("Run", "RunToStand" if m.has("RunToStand") else "StandA", "State!=1", "State!=4", exit_time=0.9)
    m.go("RunToStand", "StandA", exit_time=1)
    m.go("Steps-", "StepsGrowl-", "Growl")
    m.go("Steps-", "StandA", "State!=-1", exit_time=0.9)
    m.go("Steps+", "StandA", "State=0", exit_time=0.9)
    m.go("StepsStand", "StandA", exit_time=1)
    m.go("Strafe+", "StandA", "State!=2", exit_time=0.9)
    m.go("Strafe-", "StandA", "State!=-2", exit_time=0.9)
    m.go("SleepLoop", "StandA", "State!=0")
    for clip, then in [("AttackA", "StandA"), ("AttackB", "StandA"), ("RunAttackA", "Run"), ("RunAttackB", "Run"),
                       ("RunGrowl", "Run"), ("WalkGrowl", "Walk"), ("StepsGrowl-", "Steps-"),
                       ("StepsGrowl+", "Steps+"), ("StepsStandGrowl", "StandA"), ("StandC", "StandA"),
                       ("StandD", "StandA"), ("StandE", "StandA"), ("GroundStand", "StandA"),
                       ("GroundAttack", "StandA"), ("EatA", "StandA"), ("Rise", "StandA"),
                       ("JumpAttack", "StandA"), ("StandJumpDown", "StandA"), ("RunJumpDown", "Run")]:
        m.go(clip, then, exit_time=1)
    m.go("Die", "Rise", "Idle!=-1", exit_time=1)
    for up in ("StandJumpUp", "RunJumpUp"):
        m.go(up, "JumpLoop", exit_time=1)
    m.go("JumpLoop", "JumpLoopAttack", "Attack>0")
    m.go("JumpLoop", "RunJumpDown", "Onground", "State=4", exit_time=1)
    m.go("JumpLoop", "StandJumpDown", "Onground", exit_time=1)
    m.go("JumpLoopAttack", "StandJumpDown", exit_time=1)
    return "StandA", extra


MACHINES = {"Rex": rex_spino, "Spino": rex_spino, "Raptor": small_biped, "Dilo": small_biped,
            "Ovi": small_biped, "Comp": small_biped}


def extend(bodies, sizes, machines, clip_lengths=()):
    """Other bodies of the first template on this pipeline (bodies_quad.py):
    their body kinds, sizes, state machines and the lengths of their clips
    (tried after this file's own)."""
    BODIES.update(bodies)
    SIZES.update(sizes)
    MACHINES.update(machines)
    CLIP_LENGTHS.extend(clip_lengths)


def animator_controller(species, body, bone_paths):
    m = Machine(species["word"], body)
    entry, extra = MACHINES[species["word"]](m)
    return m.controller(entry, bone_paths, extra)


def generate(facts, out):
    done = set()
    for species in facts["species"]:
        body = body_of(species)
        if not body or species["word"] in done:
            continue
        done.add(species["word"])
        word = species["word"]
        bone_paths = list(body["bones"]) + legs(word)
        out.add("rigs/%s.json" % word, compact(rig(species, body), 2))
        out.add("animators/%s.json" % word, compact(animator_controller(species, body, bone_paths), 2))
    # The clips the bodies play, for the shared catalogue.
    for species in facts["species"]:
        out.add_clips({clip: clip_length(clip) for clip in controller_fields(species)})
