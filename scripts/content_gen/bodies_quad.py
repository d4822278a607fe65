"""The content of the six quadrupeds' bodies (Tric, Steg, Anky, Dime, Para,
Brach) on the first template's pipeline (bodies_first.py), which builds
their rigs, animator controllers and clips from what each body says it
needs; this module gives what that pipeline asks of a species: its size
(the rig's scale and the character motor) and its state machine, what the
values its body writes select, and the lengths of the clips it adds. It
extends bodies_first when it is imported (gen_content imports it first), and
writes nothing of its own.

  "State"  1 walks, 3 runs, -1 backs up, 10 and -10 turn on the spot (Step1,
           Step2; Brach, and the others from their second stance, strafe:
           left with 10, right with -10)
  attack   Tric's "Attack" 2, Steg's, Anky's and Dime's "Attack", Para's
           "Rise", Brach's "Idle" 3: the attack of the stance or gait (Steg
           and Anky turn into theirs, Para and Brach rear up)
  "Growl"  the growl of the stance or gait
  "Idle"   eats (Brach 2, the others 4), sleeps (Brach 4, the others 5),
           dies from any state (Brach 5, the others 6); once the value is
           no longer the death's, the animal gets up

Idle and locomotion states carry "Normal" (the bodies name them); the
turning attacks of Steg and Anky are one-shots, so they end.
"""
from content_gen import bodies_first

# The rig's scale (the hip stands at 1.1 x scale) and the motor's capsule (height, radius), units.
SIZES = {
    "Tric": {"scale": 2.2, "motor": (4.6, 1.3)},
    "Steg": {"scale": 2.4, "motor": (5.0, 1.4)},
    "Anky": {"scale": 1.8, "motor": (3.8, 1.2)},
    "Dime": {"scale": 1.4, "motor": (3.0, 0.8)},
    "Para": {"scale": 2.2, "motor": (4.8, 1.2)},
    "Brach": {"scale": 5.0, "motor": (11.0, 2.6)},
}

# Lengths (seconds) of the clips the quadrupeds add, by name (after bodies_first's own).
CLIP_LENGTHS = [
    (r"Growl", 1.6),
    (r"^Chew$", 0.7),
]

# --- the machines -------------------------------------------------------------------------------

LOOPS = {"Stand1A": 2.5, "Stand2A": 2.5, "StandA": 3.0, "Walk": 1.2, "Walk-": 1.2, "Run": 0.8, "Step1": 1.0,
         "Step2": 1.0, "Step1-": 1.0, "Step2-": 1.0, "Strafe1+": 1.0, "Strafe1-": 1.0, "Strafe2+": 1.0,
         "Strafe2-": 1.0, "Strafe+": 1.2, "Strafe-": 1.2, "SleepLoop": 3.0, "Sleep": 3.0, "SitLoop": 2.5}
# One-shots: by name, else by kind (first match); anything else lasts a second
# and a half. An attack and what follows it end within a second and a half,
# before the next request of a played timeline.
ONCE_BY_NAME = {"Rise": 0.6, "Rise1": 0.6, "Rise2": 0.6, "Rise-": 0.5, "Rise1-": 0.5, "Rise2-": 0.5}
ONCE = {"ToAttack": 0.5, "Attack": 0.5, "Growl": 1.6, "Eat": 1.8, "Die": 2.0, "Rise": 1.0, "To": 0.6}


def once_length(clip):
    if clip in ONCE_BY_NAME:
        return ONCE_BY_NAME[clip]
    for part, length in ONCE.items():
        if part in clip:
            return length
    return 1.5


def declare(m):
    for clip in m.tested:
        if clip in LOOPS:
            m.state(clip, LOOPS[clip], loop=True)
        else:
            m.state(clip, once_length(clip))


def four_legs(m, attack, attacks, death="Idle=6", sleep="Idle=5"):
    """Tric, Steg, Anky, Dime and Para: two stances and their gaits. `attack`
    is the condition of an attack request; `attacks` maps a stance or gait to
    the chain of states its attack plays, back to where it came from."""
    declare(m)
    m.go("*", "Die1", death)
    getting_up = ("Die1-", "Die2-") if m.has("Die1-") else ("Rise1", "Rise2")
    undead = "Idle!=" + death.split("=")[1]
    m.go("Die1", getting_up[0], undead, exit_time=1)
    m.go("Die2", getting_up[1], undead, exit_time=1)
    m.go(getting_up[0], "Stand1A", exit_time=1)
    m.go(getting_up[1], "Stand2A", exit_time=1)
    for source, chain in attacks.items():
        m.go(source, chain[0], attack)
        for a, b in zip(chain, chain[1:]):
            m.go(a, b, exit_time=1)
        m.go(chain[-1], "Stand2A" if source == "Stand2A" else "Stand1A" if source == "Stand1A" else source,
             exit_time=1)
    # Stance one: walk, run, back up, turn on the spot.
    m.go("Stand1A", "Walk", "State=1")
    m.go("Stand1A", "Run", "State=3", duration=0.2)
    m.go("Stand1A", "Step1ToWalk-", "State=-1")
    m.go("Step1ToWalk-", "Walk-", exit_time=1)
    m.go("Stand1A", "Step1", "State=10")
    m.go("Stand1A", "Step2", "State=-10")
    m.go("Stand1A", "Stand1B", "Growl")
    m.go("Stand1A", "EatA", "Idle=4")
    m.go("Stand1A", "SleepLoop", sleep)
    m.go("Stand1A", "Stand2A", exit_time=4)  # changes its stance now and then
    # Stance two: into the gaits through its steps, strafes, its own eating.
    m.go("Stand2A", "Step2ToWalk", "State=1")
    m.go("Step2ToWalk", "Walk", exit_time=1)
    m.go("Stand2A", "Step2ToRun", "State=3")
    m.go("Step2ToRun", "Run", exit_time=1)
    m.go("Stand2A", "Walk-", "State=-1")
    m.go("Stand2A", "Strafe1+", "State=10")
    m.go("Stand2A", "Strafe1-", "State=-10")
    m.go("Stand2A", "Stand2B", "Growl")
    m.go("Stand2A", "EatB", "Idle=4")
    m.go("EatB", "EatC", exit_time=1)
    m.go("EatC", "Stand2A", exit_time=1)
    m.go("Stand2A", "Stand2ToSleep" if m.has("Stand2ToSleep") else "SleepLoop", sleep)
    m.go("Stand2ToSleep", "SleepLoop", exit_time=1)
    m.go("Stand2A", "Stand1A", exit_time=4)
    # The gaits end at the end of a cycle.
    m.go("Walk", "Run", "State=3", duration=0.2)
    m.go("Walk", "WalkGrowl", "Growl")
    m.go("Walk", "Stand1A", "State!=1", "State!=3", exit_time=0.9)
    m.go("Run", "Walk", "State=1", duration=0.2)
    m.go("Run", "RunGrowl", "Growl")
    m.go("Run", "Stand1A", "State!=1", "State!=3", exit_time=0.9)
    m.go("Walk-", "Stand1A", "State!=-1", exit_time=0.9)
    m.go("Step1", "Stand1A", "State!=10", exit_time=0.9)
    m.go("Step2", "Stand1A", "State!=-10", exit_time=0.9)
    m.go("Strafe1+", "Stand2A", "State!=10", exit_time=0.9)
    m.go("Strafe1-", "Stand2A", "State!=-10", exit_time=0.9)
    m.go("SleepLoop", "Stand1A", "State!=0")
    for clip, back in [("WalkGrowl", "Walk"), ("RunGrowl", "Run"), ("Stand1B", "Stand1A"), ("Stand2B", "Stand2A"),
                       ("EatA", "Stand1A")]:
        m.go(clip, back, exit_time=1)
    return "Stand1A", ()


def tric(m):
    """From its first stance Tric lunges (a step attack), from its second it attacks in place."""
    return four_legs(m, "Attack>0", {"Stand1A": ["Step1Attack"], "Stand2A": ["Stand2Attack"],
                                     "Walk": ["Step2Attack"], "Run": ["RunAttackA"]})


def steg_anky(m):
    attack = "AttackC" if "AttackC" in m.tested else "Attack"
    return four_legs(m, "Attack", {"Stand1A": ["Stand1ToAttackA", attack], "Stand2A": ["Stand2ToAttack", "AttackLoop"],
                                   "Walk": ["Step2ToAttackB", "Stand1ToAttackB", attack]})


def dime(m):
    return four_legs(m, "Attack", {"Stand1A": ["StepAttack1"], "Stand2A": ["StepAttack2"], "Walk": ["WalkAttack"]})


def para(m):
    entry = four_legs(m, "Rise", {"Stand1A": ["Rise1", "Rise1-"], "Stand2A": ["Rise2", "Rise2-"]})
    # A request while it rears keeps it up: it stands reared, steps forward or
    # back, growls, and comes down when nothing is asked.
    for n in ("1", "2"):
        stand = "Rise%sStand" % n
        m.go("Rise%s" % n, stand, "State!=0")
        m.go("Rise%s" % n, stand, "Growl")
        m.go(stand, "Rise%s-" % n, "State=0", exit_time=1)
        m.go(stand, "Rise%sStep+" % n, "State=1")
        m.go(stand, "Rise%sStep-" % n, "State=-1")
        m.go(stand, "Rise%sGrowl" % n, "Growl")
        for clip in ("Rise%sStep+" % n, "Rise%sStep-" % n, "Rise%sGrowl" % n):
            m.go(clip, stand, exit_time=1)
    return entry


def brach(m):
    """One stance, StandA. "Idle" 2 eats, 3 rears (its attack), 4 sits down to
    sleep, 5 dies."""
    declare(m)
    m.go("*", "Die", "Idle=5")
    m.go("Die", "Die-", "Idle!=5", exit_time=1)
    m.go("Die-", "StandA", exit_time=1)
    m.go("StandA", "Walk", "State=1")
    m.go("StandA", "Run", "State=3", duration=0.2)
    m.go("StandA", "Walk-", "State=-1")
    m.go("StandA", "Strafe+", "State=10")
    m.go("StandA", "Strafe-", "State=-10")
    m.go("StandA", "StandB", "Growl")
    m.go("StandA", "EatA", "Idle=2")
    m.go("StandA", "Rise", "Idle=3")
    m.go("StandA", "Sitting", "Idle=4")
    m.go("Sitting", "Sleep", exit_time=1)
    m.go("Sleep", "Rising", "State!=0")
    m.go("Rising", "StandA", exit_time=1)
    # A growl while it rears keeps it up a while longer.
    m.go("Rise", "RiseGrowl", "Growl")
    m.go("RiseGrowl", "RiseStand", exit_time=1)
    m.go("RiseStand", "Rise-", exit_time=1)
    m.go("Rise", "Rise-", exit_time=1)
    m.go("Rise-", "StandA", exit_time=1)
    m.go("Walk", "Run", "State=3", duration=0.1)
    m.go("Walk", "WalkGrowl", "Growl")
    m.go("Walk", "StandA", "State!=1", "State!=3", exit_time=0.9)
    m.go("Walk-", "WalkGrowl-", "Growl")
    m.go("Walk-", "StandA", "State!=-1", exit_time=0.9)
    m.go("Run", "Walk", "State=1", duration=0.2)
    m.go("Run", "RunGrowl", "Growl")
    m.go("Run", "StandA", "State!=1", "State!=3", exit_time=0.9)
    m.go("Strafe+", "StandA", "State!=10", exit_time=0.9)
    m.go("Strafe-", "StandA", "State!=-10", exit_time=0.9)
    for clip, back in [("WalkGrowl", "Walk"), ("WalkGrowl-", "Walk-"), ("RunGrowl", "Run"), ("StandB", "StandA"),
                       ("EatA", "StandA")]:
        m.go(clip, back, exit_time=1)
    return "StandA", ()


MACHINES = {"Tric": tric, "Steg": steg_anky, "Anky": steg_anky, "Dime": dime, "Para": para, "Brach": brach}

bodies_first.extend(set(MACHINES), SIZES, MACHINES, CLIP_LENGTHS)


def generate(facts, out):
    """Nothing of its own: bodies_first builds the quadrupeds' content."""
