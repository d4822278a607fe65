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
BODIES = {"Carn", "Kent", "Styra", "Igua"}

# Per species: the rig's scale (the hip stands at 1.1 x scale), the capsule
# (radius, length along the body), units, and the body's mass (kg).
SIZES = {
    "Carn": {"scale": 1.6, "capsule": (0.6, 3.4), "mass": 400},
    "Kent": {"scale": 1.3, "capsule": (0.6, 3.0), "mass": 500},
    "Styra": {"scale": 1.5, "capsule": (0.7, 3.4), "mass": 900},
    "Igua": {"scale": 1.7, "capsule": (0.8, 4.0), "mass": 1500},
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


def rig_name(species):
    return species["word"] if body_of(species) else None


def rig_components(species):
    """An audio source, the rigid body (dynamic, rotation frozen: the body
    switches it and zeroes its velocity every frame) and a capsule whose
    lowest point is above the rig's origin, where the ground is."""
    body = body_of(species)
    if not body:
        return []
    size = SIZES[species["word"]]
    radius, length = size["capsule"]
    hip = 1.1 * size["scale"]
    parts = []
    if body["needs_audio_source"]:
        parts.append({"type": "AudioSource", "play_on_awake": False})
    parts.append({"type": "Rigidbody", "mass": size["mass"], "use_gravity": True, "constraints": 112})
    parts.append({"type": "CapsuleCollider", "center": [0, round(hip, 3), 0], "radius": radius,
                  "height": length, "direction": 2})
    return parts


def controller_fields(species):
    body = body_of(species)
    return {clip: clip for clip in body["clips"]} if body else {}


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


# The states of a herd machine's roles, per species (a role the species lacks is None).
HERDS = {
    "Kent": {"walk_in": "Step2ToWalk", "run_in": "Step2ToRun", "back_in": "Step1ToWalk-", "attack": "Stand1ToAttackA",
             "growl": "Stand1B", "walk_growl": "WalkGrowl", "run_growl": "RunGrowl", "run_attack": None,
             "sleep_in": "Sitting+", "sleep_out": "Sitting-", "loops": ["AttackLoop", "SitLoop"]},
    "Styra": {"walk_in": "Step2ToWalk", "run_in": "Step2ToRun", "back_in": "Step1ToWalk-", "attack": "Stand1Attack",
              "growl": "Stand1B", "walk_growl": "WalkGrowl", "run_growl": "RunGrowl", "run_attack": "RunAttackA",
              "sleep_in": "Sitting+", "sleep_out": "Sitting-", "loops": ["SitLoop"]},
    # Igua's attack key rears it up ("Rise"); Die1- and Die2- are its rises.
    "Igua": {"walk_in": "Step2ToWalk", "run_in": "Step2ToRun", "back_in": "Step1ToWalk-", "attack": "Rise1",
             "attack_param": "Rise", "growl": "Stand1B", "walk_growl": "WalkGrowl", "run_growl": "RunGrowl",
             "run_attack": None, "sleep_in": "Sitting+", "sleep_out": "Sitting-", "loops": ["SitLoop"],
             "rises": {"Die1": "Die1-", "Die2": "Die2-"}},
}


def herd(m):
    """The herbivores' machine. "State": 1 walk, 3 run, -1 back, 10 strafe
    left, -10 strafe right; "Attack" the attack of the gait; "Idle": 1 growl,
    5 eat (then chewing and the rest), 6 sleep (sitting down first, woken by
    moving), -1 death (from any state), and once it is not -1 the death
    rises. Every other state the body tests plays once and returns to the
    stand, so none of them (an unbounded ramp among them) lasts."""
    roles = HERDS[m.word]
    loops = {"Stand1A": 2.5, "Stand2A": 2.5, "Walk": 1.1, "Walk-": 1.1, "Run": 0.8, "Strafe1+": 1.0,
             "Strafe1-": 1.0, "Strafe2+": 1.0, "Strafe2-": 1.0, "SleepLoop": 3.0}
    for clip in roles["loops"]:
        loops[clip] = 2.0
    for clip in m.tested:
        m.state(clip, loops.get(clip, 1.0), loop=clip in loops)
    moving = ("State!=1", "State!=3")
    m.go("*", "Die1", "Idle=-1")
    attack = roles.get("attack_param", "Attack")
    m.go("Stand1A", roles["attack"], attack)
    m.go("Stand1A", roles["walk_in"], "State=1")
    m.go("Stand1A", roles["run_in"], "State=3")
    m.go("Stand1A", roles["back_in"], "State=-1")
    m.go("Stand1A", "Strafe1+", "State=10")
    m.go("Stand1A", "Strafe1-", "State=-10")
    m.go("Stand1A", roles["growl"], "Idle=1", duration=0.15)
    m.go("Stand1A", "EatA", "Idle=5")
    m.go("Stand1A", roles["sleep_in"], "Idle=6")
    m.go(roles["walk_in"], "Walk", exit_time=1)
    m.go(roles["run_in"], "Run", exit_time=1)
    m.go(roles["back_in"], "Walk-", exit_time=1)
    m.go("Walk", roles["walk_growl"], "Idle=1", duration=0.15)
    m.go("Walk", "Run", "State=3", duration=0.3)
    m.go("Walk", "Stand1A", *moving, exit_time=0.9)
    m.go("Run", roles["run_growl"], "Idle=1", duration=0.15)
    if roles["run_attack"]:
        m.go("Run", roles["run_attack"], attack, duration=0.15)
    m.go("Run", "Walk", "State=1", duration=0.3)
    m.go("Run", "Stand1A", *moving, exit_time=0.9)
    m.go("Walk-", "Stand1A", "State!=-1", exit_time=0.9)
    m.go("Strafe1+", "Stand1A", "State!=10", exit_time=0.9)
    m.go("Strafe1-", "Stand1A", "State!=-10", exit_time=0.9)
    m.go("EatA", "EatB", exit_time=1)
    m.go("EatB", "EatC", exit_time=1)
    m.go(roles["sleep_in"], "SleepLoop", exit_time=1)
    m.go("SleepLoop", roles["sleep_out"], "State!=0")
    for gait, growl in (("Walk", roles["walk_growl"]), ("Run", roles["run_growl"])):
        m.go(growl, gait, exit_time=1)
    if roles["run_attack"]:
        m.go(roles["run_attack"], "Run", exit_time=1)
    rises = roles.get("rises", {"Die1": "Rise1", "Die2": "Rise2"})
    for die, rise in rises.items():
        m.go(die, rise, "Idle!=-1", exit_time=1)
    handled = {"Stand1A", "Walk", "Run", "Walk-", "Strafe1+", "Strafe1-", "SleepLoop", "EatA", "EatB", "Die1", "Die2",
               roles["walk_in"], roles["run_in"], roles["back_in"], roles["sleep_in"], roles["walk_growl"],
               roles["run_growl"], roles["run_attack"]}
    for clip in m.tested:
        if clip not in handled:
            m.go(clip, "Stand1A", exit_time=1)
    return "Stand1A", ()


MACHINES = {"Carn": carn, "Kent": herd, "Styra": herd, "Igua": herd}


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
