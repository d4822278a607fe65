"""The content of the ground-aligned bodies (the species whose `body` in the
game's facts is one of BODIES), from what each body says it needs
(`talonfell --export-roster`: its states, "Normal" states, kinematic
states, parameters, bones and audio clip fields, read from the compiled
tables):

  rigs/<Word>.json             every bone the tables name, the bones on the
                               way to them and the legs a walk swings
  animators/<Word>.json        the species' animator controller: every state
                               the tables test, the parameters as the body
                               writes them, and the transitions that turn the
                               values it writes into walking, running,
                               stepping, strafing, attacks, growls, eating,
                               drinking, sleep, death and rising
  resources/audio_clips.json   every clip the bodies play (the shared catalogue)

and, for the templates species.py builds, the parts of a rig root these
bodies need: the audio source, the rigid body the body switches between
kinematic and dynamic, a capsule above the rig's origin (the animals are on
layer 0, never the ground's 8, so the ground ray never meets them) and the
clip fields. The rig, the clip curves and the state-machine builder are the
first template's (bodies_first.py).
"""
import re

from content_gen import bodies_first
from content_gen.common import compact

# The body kinds built on the ground-aligned template whose content this module makes.
BODIES = {"Carn", "Kent", "Styra", "Igua", "Pachy", "Arge", "Troo", "Bary"}

# Per species: the rig's scale (the hip stands at 1.1 x scale), the capsule
# (radius, length along the body, and its lowest point's height above the
# rig's origin: clear of the ground it stands on, low enough to wade in the
# lakes), units, and the body's mass (kg).
SIZES = {
    "Carn": {"scale": 1.6, "capsule": (0.6, 3.4, 0.6), "mass": 400},
    "Kent": {"scale": 1.3, "capsule": (0.6, 3.0, 0.5), "mass": 500},
    "Styra": {"scale": 1.5, "capsule": (0.7, 3.4, 0.6), "mass": 900},
    "Igua": {"scale": 1.7, "capsule": (0.8, 4.0, 0.7), "mass": 1500},
    "Pachy": {"scale": 1.0, "capsule": (0.5, 2.4, 0.4), "mass": 300},
    "Arge": {"scale": 5.0, "capsule": (2.2, 14.0, 1.0), "mass": 60000},
    "Troo": {"scale": 1.3, "capsule": (0.5, 2.6, 0.5), "mass": 350},
    # Bary has no ground ray: its dynamic body rests on the ground by gravity.
    "Bary": {"scale": 2.0, "capsule": (0.8, 5.0, 0.0), "mass": 3000},
}


# Lengths in seconds of the clips the first template's list does not describe.
CLIP_LENGTHS = [
    (r"splash$", 0.5),
    (r"^(Carn|Kent|Styra|Igua|Pachy|Arge|Troo|Bary)\d$", 1.6),
    (r"^Chew$", 0.7),
    (r"^Slip$", 0.6),
]


def clip_length(name):
    for pattern, length in CLIP_LENGTHS:
        if re.search(pattern, name):
            return length
    return bodies_first.clip_length(name)


def body_of(species):
    body = species.get("body")
    return body if body and body["kind"] in BODIES else None


# Words whose rig other species share: the 22nd species' Bary (its own body
# not built yet) animates the same rig and controller as the computer-only Bary.
SHARED_RIGS = {"Bary"}


def rig_name(species):
    return species["word"] if body_of(species) or species["word"] in SHARED_RIGS else None


def rig_components(species):
    """An audio source, the rigid body (dynamic, rotation frozen: the body
    switches it and zeroes its velocity every frame) and a capsule whose
    lowest point is above the rig's origin, where the ground is."""
    body = body_of(species)
    if not body:
        return []
    size = SIZES[species["word"]]
    radius, length, clearance = size["capsule"]
    parts = []
    if body["needs_audio_source"]:
        parts.append({"type": "AudioSource", "play_on_awake": False})
    parts.append({"type": "Rigidbody", "mass": size["mass"], "use_gravity": True, "constraints": 112})
    parts.append({"type": "CapsuleCollider", "center": [0, round(radius + clearance, 3), 0], "radius": radius,
                  "height": length, "direction": 2})
    return parts


def controller_fields(species):
    body = body_of(species)
    return {clip: clip for clip in body["clips"]} if body else {}


# Bary and Arge are not made by the spawner: each map places some by hand,
# around the player's start (offsets in units).
PLACED = [("BaryAI", "Bary", [40, 30]), ("BaryAI", "Bary 2", [-45, 35]), ("ArgeAI", "Arge", [60, -40])]


def placed(start, clear_height_around):
    """The hand-placed animals of a map: [{template, name, position}], above the ground."""
    sx, sz = start
    out = []
    for template, name, (dx, dz) in PLACED:
        x, z = sx + dx, sz + dz
        out.append({"template": template, "name": name, "position": [x, clear_height_around(x, z), z]})
    return out


def makes_animator(word, facts):
    return any(body_of(s) and s["word"] == word for s in facts["species"])


# --- animator controllers ------------------------------------------------------------------

def carn(m):
    """Carn. "State": 1 walk, 3 run, -2 step back, 10 strafe left, -10 strafe
    right; "Attack" the attack of the gait; "Idle": 1 growl, 5 eat, 6 drink,
    7 sleep (through Stand2ToSleep, woken by moving), -1 death (from any
    state), and once it is not -1 the death rises."""
    loops = [("Stand1A", 2.5), ("Stand2A", 2.5), ("Walk", 1.1), ("Run", 0.75), ("Step1-", 1.0), ("Step2-", 1.0),
             ("Step1+", 1.0), ("Step2+", 1.0), ("Strafe1+", 1.0), ("Strafe1-", 1.0), ("Strafe2+", 1.0),
             ("Strafe2-", 1.0), ("SleepLoop", 3.0)]
    once = [("Stand1ToWalk", 0.6), ("Stand2ToWalk", 0.6), ("WalkToStand2", 0.8), ("Stand1ToRun", 0.6),
            ("Stand2ToRun", 0.6), ("RunToStand1", 0.8), ("Stand1Attack", 1.0), ("Stand2Attack", 1.0),
            ("Step1Attack", 1.0), ("Step2Attack", 1.0), ("Stand1B", 2.0), ("Stand1C", 2.0), ("Stand2B", 1.6),
            ("Stand2C", 2.0), ("Stand2D", 1.5), ("WalkAttackA", 1.0), ("WalkAttackB", 1.0), ("RunAttackA", 0.9),
            ("RunAttackB", 0.9), ("WalkGrowl", 1.2), ("RunGrowl", 1.0), ("EatA", 2.0), ("EatB", 2.0), ("EatC", 2.0),
            ("Step1ToStand2B", 1.0), ("Step1ToStand2D", 1.0), ("Step1ToSleep", 1.0), ("Step2ToStand1C", 1.0),
            ("Step2ToEatA", 1.0), ("Step2ToEatC", 1.0), ("Stand2ToSleep", 1.2), ("SleepToStand2", 1.2),
            ("Die1", 2.0), ("Die2", 2.0), ("Rise1", 1.5), ("Rise2", 1.5)]
    for clip, length in loops:
        m.state(clip, length, loop=True)
    for clip, length in once:
        m.state(clip, length)
    moving = ("State!=1", "State!=3")
    m.go("*", "Die1", "Idle=-1")
    for stand, n in (("Stand1A", "1"), ("Stand2A", "2")):
        m.go(stand, "Stand%sAttack" % n, "Attack")
        m.go(stand, "Stand%sToWalk" % n, "State=1")
        m.go(stand, "Stand%sToRun" % n, "State=3")
        m.go(stand, "Step%s-" % n, "State=-2")
        m.go(stand, "Strafe%s+" % n, "State=10")
        m.go(stand, "Strafe%s-" % n, "State=-10")
        m.go(stand, "EatA", "Idle=5")
        m.go(stand, "EatC", "Idle=6")
    m.go("Stand1A", "Stand1B", "Idle=1", duration=0.15)  # its growl plays as the transition starts
    m.go("Stand2A", "Stand2C", "Idle=1", duration=0.15)
    m.go("Stand1A", "Stand2ToSleep", "Idle=7")
    m.go("Stand2A", "Stand2ToSleep", "Idle=7")
    m.go("Stand1A", "Stand1C", exit_time=3)  # sniffs now and then
    m.go("Stand1C", "Stand1A", exit_time=1)
    for into in ("Stand1ToWalk", "Stand2ToWalk"):
        m.go(into, "Walk", exit_time=1)
    for into in ("Stand1ToRun", "Stand2ToRun"):
        m.go(into, "Run", exit_time=1)
    m.go("Walk", "WalkAttackA", "Attack", duration=0.15)
    m.go("Walk", "WalkGrowl", "Idle=1", duration=0.15)
    m.go("Walk", "Run", "State=3", duration=0.3)
    m.go("Walk", "WalkToStand2", *moving, exit_time=0.9)
    m.go("WalkToStand2", "Stand2A", exit_time=1)
    m.go("Run", "RunAttackA", "Attack", duration=0.15)
    m.go("Run", "RunGrowl", "Idle=1", duration=0.15)
    m.go("Run", "Walk", "State=1", duration=0.3)
    m.go("Run", "RunToStand1", *moving, exit_time=0.9)
    m.go("RunToStand1", "Stand1A", exit_time=1)
    for clip, back in [("WalkAttackA", "Walk"), ("WalkAttackB", "Walk"), ("WalkGrowl", "Walk"),
                       ("RunAttackA", "Run"), ("RunAttackB", "Run"), ("RunGrowl", "Run"),
                       ("Stand1Attack", "Stand1A"), ("Stand2Attack", "Stand2A"), ("Step1Attack", "Stand1A"),
                       ("Step2Attack", "Stand2A"), ("Stand1B", "Stand1A"), ("Stand2C", "Stand2A"),
                       ("Stand2D", "Stand2A"), ("Stand2B", "Stand2A"), ("EatA", "EatB"), ("EatB", "Stand1A"),
                       ("EatC", "Stand1A"), ("Step1ToStand2B", "Stand2B"), ("Step1ToStand2D", "Stand2D"),
                       ("Step1ToSleep", "SleepLoop"), ("Step2ToStand1C", "Stand1C"), ("Step2ToEatA", "EatA"),
                       ("Step2ToEatC", "EatC"), ("Stand2ToSleep", "SleepLoop"), ("SleepToStand2", "Stand2A"),
                       ("Rise1", "Stand1A"), ("Rise2", "Stand2A")]:
        m.go(clip, back, exit_time=1)
    for n in ("1", "2"):
        m.go("Step%s-" % n, "Stand%sA" % n, "State!=-2", exit_time=0.9)
        m.go("Step%s+" % n, "Stand%sA" % n, "State=0", exit_time=0.9)
        m.go("Strafe%s+" % n, "Stand%sA" % n, "State!=10", exit_time=0.9)
        m.go("Strafe%s-" % n, "Stand%sA" % n, "State!=-10", exit_time=0.9)
    m.go("SleepLoop", "SleepToStand2", "State!=0")
    m.go("Die1", "Rise1", "Idle!=-1", exit_time=1)
    m.go("Die2", "Rise2", "Idle!=-1", exit_time=1)
    return "Stand1A", ()


# The herbivores' machines: what each role's state is and which values select
# it (a role a species lacks is None). DEFAULTS holds what most share.
DEFAULTS = {"stand": "Stand1A", "walk": "Walk", "run": "Run", "back": "Walk-", "left": "Strafe1+",
            "right": "Strafe1-", "walk_in": "Step2ToWalk", "run_in": "Step2ToRun", "back_in": "Step1ToWalk-",
            "attack": None, "attack_when": "Attack", "growl": "Stand1B", "walk_growl": "WalkGrowl",
            "run_growl": "RunGrowl", "run_attack": None, "eat": ["EatA", "EatB", "EatC"],
            "sleep_in": "Sitting+", "sleep": "SleepLoop", "sleep_out": "Sitting-", "loops": [],
            "die": ["Die1", "Die2"], "rises": {"Die1": "Rise1", "Die2": "Rise2"},
            "values": {"walk": 1, "run": 3, "back": -1, "left": 10, "right": -10, "growl": 1, "eat": 5, "sleep": 6,
                       "die": -1}}
HERDS = {
    "Kent": {"attack": "Stand1ToAttackA", "loops": ["AttackLoop", "SitLoop"]},
    "Styra": {"attack": "Stand1Attack", "run_attack": "RunAttackA", "loops": ["SitLoop"]},
    # Igua's attack key rears it up ("Rise"); Die1- and Die2- are its rises.
    "Igua": {"attack": "Rise1", "attack_when": "Rise", "loops": ["SitLoop"],
             "rises": {"Die1": "Die1-", "Die2": "Die2-"}},
    "Pachy": {"stand": "StandA", "left": "Strafe+", "right": "Strafe-", "walk_in": None, "run_in": None,
              "back_in": None, "attack": "StandAttack", "attack_when": "Attack>0", "growl": "StandB",
              "walk_growl": "WalkGrowl", "run_growl": "RunGrowl", "run_attack": "RunAttack",
              "sleep_in": "StandToSleep", "sleep_out": "StandToSleep-", "die": ["Die"], "rises": {"Die": "Rise"},
              "values": {"walk": 1, "run": 2, "back": -1, "left": 4, "right": -4, "growl": 3, "eat": 5, "sleep": 6,
                         "die": -1}},
    # Arge's attack key is "Idle" 4; it sits before it sleeps.
    "Arge": {"stand": "StandA", "left": "Strafe+", "right": "Strafe-", "walk_in": None, "run_in": None,
             "back_in": None, "attack": "StandB", "attack_when": "Idle=4", "growl": "StandB",
             "walk_growl": "WalkGrowl", "run_growl": "RunGrowl", "sleep_in": "Sitting", "sleep": "Sleep",
             "sleep_out": "Rising", "loops": ["SitA"], "die": ["Die"], "rises": {"Die": "Die-"},
             "values": {"walk": 1, "run": 3, "back": -1, "left": 10, "right": -10, "growl": 1, "eat": 3, "sleep": 5,
                        "die": -1}},
}


def herd(m):
    """The herbivores' machine. "State" selects the walk, the run, the walk
    back and the strafes (the values per species, HERDS); the attack key its
    attack; "Idle" the growl, eating (then chewing and the rest), sleep
    (sitting or lying down first, woken by moving) and death (from any
    state), and once it is no longer the death value the death rises. Every
    other state the body tests plays once and returns to the stand, so none
    of them (an unbounded ramp among them) lasts."""
    r = dict(DEFAULTS, **HERDS[m.word])
    v = r["values"]
    stand = r["stand"]
    loops = {stand: 2.5, "Stand2A": 2.5, r["walk"]: 1.1, r["back"]: 1.1, r["run"]: 0.8, r["left"]: 1.0,
             r["right"]: 1.0, "Strafe2+": 1.0, "Strafe2-": 1.0, r["sleep"]: 3.0}
    for clip in r["loops"]:
        loops[clip] = 2.0
    for clip in m.tested:
        m.state(clip, loops.get(clip, 1.0), loop=clip in loops)
    walk_in = r["walk_in"] or r["walk"]
    run_in = r["run_in"] or r["run"]
    back_in = r["back_in"] or r["back"]
    moving = ("State!=%d" % v["walk"], "State!=%d" % v["run"])
    for die in r["die"]:
        m.go("*", die, "Idle=%d" % v["die"])
        break
    if r["attack"] and r["attack"] != r["growl"]:
        m.go(stand, r["attack"], r["attack_when"])
    m.go(stand, walk_in, "State=%d" % v["walk"])
    m.go(stand, run_in, "State=%d" % v["run"])
    m.go(stand, back_in, "State=%d" % v["back"])
    m.go(stand, r["left"], "State=%d" % v["left"])
    m.go(stand, r["right"], "State=%d" % v["right"])
    m.go(stand, r["growl"], "Idle=%d" % v["growl"], duration=0.15)
    if r["attack"] == r["growl"]:
        m.go(stand, r["attack"], r["attack_when"], duration=0.15)
    m.go(stand, r["eat"][0], "Idle=%d" % v["eat"])
    m.go(stand, r["sleep_in"], "Idle=%d" % v["sleep"])
    if walk_in != r["walk"]:
        m.go(walk_in, r["walk"], exit_time=1)
    if run_in != r["run"]:
        m.go(run_in, r["run"], exit_time=1)
    if back_in != r["back"]:
        m.go(back_in, r["back"], exit_time=1)
    m.go(r["walk"], r["walk_growl"], "Idle=%d" % v["growl"], duration=0.15)
    m.go(r["walk"], r["run"], "State=%d" % v["run"], duration=0.3)
    m.go(r["walk"], stand, *moving, exit_time=0.9)
    m.go(r["run"], r["run_growl"], "Idle=%d" % v["growl"], duration=0.15)
    if r["run_attack"]:
        m.go(r["run"], r["run_attack"], r["attack_when"], duration=0.15)
    m.go(r["run"], r["walk"], "State=%d" % v["walk"], duration=0.3)
    m.go(r["run"], stand, *moving, exit_time=0.9)
    m.go(r["back"], stand, "State!=%d" % v["back"], exit_time=0.9)
    m.go(r["left"], stand, "State!=%d" % v["left"], exit_time=0.9)
    m.go(r["right"], stand, "State!=%d" % v["right"], exit_time=0.9)
    for a, b in zip(r["eat"], r["eat"][1:]):
        m.go(a, b, exit_time=1)
    m.go(r["sleep_in"], r["sleep"], exit_time=1)
    m.go(r["sleep"], r["sleep_out"], "State!=0")
    for gait, growl in ((r["walk"], r["walk_growl"]), (r["run"], r["run_growl"])):
        m.go(growl, gait, exit_time=1)
    if r["run_attack"]:
        m.go(r["run_attack"], r["run"], exit_time=1)
    for die, rise in r["rises"].items():
        m.go(die, rise, "Idle!=%d" % v["die"], exit_time=1)
    handled = {stand, r["walk"], r["run"], r["back"], r["left"], r["right"], r["sleep"], walk_in, run_in, back_in,
               r["sleep_in"], r["walk_growl"], r["run_growl"], r["run_attack"]} | set(r["eat"][:-1]) | set(r["die"])
    for clip in m.tested:
        if clip not in handled:
            m.go(clip, stand, exit_time=1)
    return stand, ()


def troo(m):
    """Troo. "State": 1 walk, 4 run, -1 steps back, 10 strafe left, -10
    strafe right, 2 a jump (standing or running; the loop comes down once
    "Onground" is true); "Attack" the attack of the gait; "Idle": 2 growl,
    5 eat, 7 sleep, -1 death (from any state). "Idle" starts at 0 and no
    transition sets it: nothing in the content holds it at 100."""
    loops = {"StandA": 2.5, "Walk": 1.0, "Run": 0.7, "Steps+": 1.0, "Steps-": 1.0, "Strafe+": 1.0, "Strafe-": 1.0,
             "SleepLoop": 3.0, "JumpLoop": 0.5, "JumpLoopAttack": 0.5, "OnDinoStand": 2.0}
    for clip in m.tested:
        m.state(clip, loops.get(clip, 0.6 if "Jump" in clip else 1.0), loop=clip in loops)
    m.go("*", "Die", "Idle=-1")
    m.go("StandA", "StandJumpUp", "State=2")
    m.go("StandA", "AttackA", "Attack")
    m.go("StandA", "StandToWalk", "State=1")
    m.go("StandA", "Run", "State=4", duration=0.2)
    m.go("StandA", "Steps-", "State=-1")
    m.go("StandA", "Strafe+", "State=10")
    m.go("StandA", "Strafe-", "State=-10")
    m.go("StandA", "StandC", "Idle=2", duration=0.1)
    m.go("StandA", "EatA", "Idle=5")
    m.go("StandA", "Sleep+", "Idle=7")
    m.go("StandA", "StandB", exit_time=3)
    m.go("StandToWalk", "Walk", exit_time=1)
    m.go("Walk", "RunJumpUp", "State=2")
    m.go("Walk", "WalkGrowl", "Idle=2", duration=0.1)
    m.go("Walk", "RunAttackB", "Attack")
    m.go("Walk", "Run", "State=4", duration=0.2)
    m.go("Walk", "WalkToStand", "State!=1", "State!=4", exit_time=0.9)
    m.go("Run", "RunJumpUp", "State=2")
    m.go("Run", "RunAttackA", "Attack")
    m.go("Run", "RunGrowl", "Idle=2", duration=0.1)
    m.go("Run", "Walk", "State=1", duration=0.2)
    m.go("Run", "RunToStand", "State!=1", "State!=4", exit_time=0.9)
    m.go("Steps-", "StepsGrowl-", "Idle=2")
    m.go("Steps-", "StandA", "State!=-1", exit_time=0.9)
    m.go("Steps+", "StandA", "State=0", exit_time=0.9)
    m.go("Strafe+", "StandA", "State!=10", exit_time=0.9)
    m.go("Strafe-", "StandA", "State!=-10", exit_time=0.9)
    for up in ("StandJumpUp", "RunJumpUp"):
        m.go(up, "JumpLoop", exit_time=1)
    m.go("JumpLoop", "JumpLoopAttack", "Attack")
    m.go("JumpLoop", "RunJumpDown", "Onground", "State=4", exit_time=1)
    m.go("JumpLoop", "StandJumpDown", "Onground", exit_time=1)
    m.go("JumpLoopAttack", "JumpAttack", "Onground", exit_time=1)
    m.go("Sleep+", "SleepLoop", exit_time=1)
    m.go("SleepLoop", "Sleep-", "State!=0")
    m.go("EatA", "EatB", exit_time=1)
    m.go("EatB", "EatC", exit_time=1)
    m.go("Die", "Rise", "Idle!=-1", exit_time=1)
    for clip, then in [("WalkGrowl", "Walk"), ("RunGrowl", "Run"), ("RunAttackA", "Run"), ("RunAttackB", "Walk"),
                       ("StepsGrowl-", "Steps-"), ("StepsGrowl+", "Steps+"), ("RunJumpDown", "Run"),
                       ("WalkToStand", "StandA"), ("RunToStand", "StandA")]:
        m.go(clip, then, exit_time=1)
    handled = {"StandA", "StandToWalk", "Walk", "Run", "Steps-", "Steps+", "Strafe+", "Strafe-", "StandJumpUp",
               "RunJumpUp", "JumpLoop", "JumpLoopAttack", "Sleep+", "SleepLoop", "EatA", "EatB", "Die", "WalkGrowl",
               "RunGrowl", "RunAttackA", "RunAttackB", "StepsGrowl-", "StepsGrowl+", "RunJumpDown", "WalkToStand",
               "RunToStand", "OnDinoStand"}
    for clip in m.tested:
        if clip not in handled:
            m.go(clip, "StandA", exit_time=1)
    return "StandA", ()


def bary(m):
    """Bary, computer-controlled only. "Move": 1 walk, 2 run, -1 step back,
    10 and -10 the sideways steps; "Attack" the attack of the gait; "Idle" 1
    its growl, -1 death (a state its body does not test, from any state).
    Its idle "Bary|Idle" (tagged "Normal") and "Bary|Attack" are the states
    the stand-in of the 22nd species' Bary (BaryController2, the same word)
    drives, so one controller serves both."""
    m.normal.add("Idle")
    for clip in m.tested + ["Idle", "Attack", "Die"]:
        m.state(clip, 1.0 if clip != "Idle" else 2.5, loop=clip in ("Idle", "Walk", "Run", "Step1+", "Step1-",
                                                                    "Step2+", "Step2-"))
    m.go("*", "Die", "Idle=-1")
    m.go("Idle", "Walk", "Move=1")
    m.go("Idle", "Run", "Move=2", duration=0.2)
    m.go("Idle", "Step1-", "Move=-1")
    m.go("Idle", "Step1+", "Move=10")
    m.go("Idle", "Step2+", "Move=-10")
    m.go("Idle", "IdleAtk1", "Attack")
    m.go("Attack", "Idle", exit_time=1)
    m.go("Idle", "Idle1B", "Idle=1", duration=0.1)
    m.go("Walk", "WalkAtk1", "Attack")
    m.go("Walk", "WalkGrowl", "Idle=1")
    m.go("Walk", "Run", "Move=2", duration=0.2)
    m.go("Walk", "Idle", "Move!=1", "Move!=2", exit_time=0.9)
    m.go("Run", "WalkAtk2", "Attack")
    m.go("Run", "RunGrowl", "Idle=1")
    m.go("Run", "Walk", "Move=1", duration=0.2)
    m.go("Run", "Idle", "Move!=1", "Move!=2", exit_time=0.9)
    for step, value in (("Step1-", -1), ("Step1+", 10), ("Step2+", -10)):
        m.go(step, "Idle", "Move!=%d" % value, exit_time=0.9)
    m.go("Step2-", "Idle", exit_time=1)
    m.go("Step1-", "StepAtk1", "Attack")
    for clip, back in (("WalkAtk1", "Walk"), ("WalkAtk2", "Run"), ("WalkGrowl", "Walk"), ("RunGrowl", "Run"),
                       ("StepAtk1", "Idle"), ("StepAtk2", "Idle"), ("IdleAtk1", "Idle"),
                       ("IdleAtk2", "Idle"), ("Idle1B", "Idle")):
        m.go(clip, back, exit_time=1)
    return "Idle", ("Idle", "Attack", "Die")


MACHINES = {"Bary": bary, "Troo": troo, "Carn": carn, "Kent": herd, "Styra": herd, "Igua": herd, "Pachy": herd, "Arge": herd}


def animator_controller(species, body, bone_paths):
    m = bodies_first.Machine(species["word"], body)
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
        bone_paths = list(body["bones"]) + bodies_first.legs(word)
        out.add("rigs/%s.json" % word, compact(bodies_first.rig(species, body, SIZES[word]["scale"]), 2))
        out.add("animators/%s.json" % word, compact(animator_controller(species, body, bone_paths), 2))
    for species in facts["species"]:
        out.add_clips({clip: clip_length(clip) for clip in controller_fields(species)})
