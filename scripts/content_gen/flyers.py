"""The content of the two flyers' bodies (Ptera: the first template with its
flight; Quet: its own body), from what each body says it needs
(`talonfell --export-roster`):

  rigs/<Word>.json             Ptera: every bone its tables name (the wings and
                               the neck chain) and the legs; Quet: a rig of our
                               own (its body bends no bone)
  animators/<Word>.json        every state the body tests, its parameters by
                               name and type ("Onground" for Ptera, "OnGround"
                               for Quet), and the transitions that turn the
                               values it writes into walking, the run-up,
                               take-off, flight, hover, the fall and landing
  resources/audio_clips.json   the clips the two play

and the parts of a flyer's rig root: the animator's rig, the audio source,
a dynamic rigid body whose gravity the body switches, with its collider (not
the character motor the walkers have), and the clip fields.

What each parameter value selects is this file's design (the machines
below); the names and types are the body's and are checked against it.
"""
from content_gen import bodies_first
from content_gen.common import compact

BODIES = {"Ptera", "Quet"}

# Per species: the rig's scale and the capsule of its collider (height, radius), units.
SIZES = {
    "Ptera": {"scale": 1.2, "capsule": (2.6, 0.7)},
    "Quet": {"scale": 2.0, "capsule": (4.2, 1.1)},
}
# The physics body: its mass (kg), and a drag (per second) that lets a body
# whose gravity was on above the ceiling come back to rest once it is off.
MASS = 50.0
DRAG = 0.5


# Lengths of the clips only the flyers play (seconds); the others as the walkers'.
CLIP_LENGTHS = {"Wind": 1.5}


def clip_length(name):
    return CLIP_LENGTHS.get(name) or bodies_first.clip_length(name)


def body_of(species):
    body = species.get("body")
    return body if body and body["kind"] in BODIES else None


def rig_name(species):
    return species["word"] if body_of(species) else None


def rig_components(species):
    body = body_of(species)
    if not body:
        return []
    height, radius = SIZES[species["word"]]["capsule"]
    parts = []
    if body["needs_audio_source"]:
        parts.append({"type": "AudioSource", "play_on_awake": False})
    # The body switches its gravity; it stands upright (rotation frozen), and
    # its collider touches "Ground".
    parts.append({"type": "Rigidbody", "mass": MASS, "drag": DRAG, "use_gravity": True, "is_kinematic": False,
                  "constraints": 112})
    parts.append({"type": "CapsuleCollider", "center": [0, round(height / 2, 3), 0], "radius": radius,
                  "height": height})
    return parts


def controller_fields(species):
    body = body_of(species)
    return {clip: clip for clip in body["clips"]} if body else {}


def makes_animator(word, facts):
    return any(body_of(s) and s["word"] == word for s in facts["species"])


def quet_paths(word):
    """Quet's own rig: a spine, a neck to the head and jaw, two wings and the legs."""
    spine = "%s/root/spine0/spine1" % word
    neck = spine + "/neck0/neck1/head"
    return ["%s/root" % word, spine, neck, neck + "/jaw0", spine + "/left wing0", spine + "/right wing0"] + \
        bodies_first.legs(word)


# --- animator controllers ---------------------------------------------------------------------

def ptera(m):
    """Ptera. "State": 1 walk, 3 run, -1 back, 10 strafe left, -10 right; on
    "Fly" the run-up, take-off and flight; in the air S glides and then
    hovers, W flies on, LeftShift ("State" -3 or 3) dives; "Growl" the growl
    of the phase, "Attack" the hover's attack; "Fly" off falls, and touching
    "Ground" ("Onground") lands. "Idle": 3 eats, 5 sleeps, 6 dies; "Attack"
    on the ground bites (StandAttack, a state of the content's own)."""
    loops = [("StandA", 2.5), ("Walk", 1.0), ("Walk-", 1.0), ("Strafe+", 1.0), ("Strafe-", 1.0), ("Run", 0.7),
             ("SleepLoop", 3.0), ("Stationary", 1.0), ("StationaryUp", 1.0), ("Flight", 1.0), ("Glide", 1.5),
             ("Dive", 1.0), ("Fall", 1.0)]
    once = [("StandB", 1.5), ("StandC", 1.5), ("StandGrowl", 1.2), ("Die1", 1.5), ("Die2", 1.5), ("Rise", 1.2),
            ("RunToFlight", 0.8), ("Takeoff", 0.8), ("FlightToRun", 0.8), ("Landing", 0.8),
            ("StationaryGrowl", 1.2), ("AttackFly", 0.8), ("FlightGrowl", 1.2), ("GlideGrowl", 1.2)]
    for clip, length in loops:
        m.state(clip, length, loop=True)
    for clip, length in once:
        m.state(clip, length)
    m.state("StandAttack", 0.8)  # the bite on the ground, which the body does not test
    m.go("*", "Die1", "Idle=6")
    m.go("Die1", "Rise", "Idle!=6", exit_time=1)
    m.go("Die2", "Rise", "Idle!=6", exit_time=1)
    for ground in ("StandA", "Walk", "Run"):
        m.go(ground, "RunToFlight", "Fly")
    for ground in ("StandA", "Walk", "Run"):
        m.go(ground, "StandAttack", "Attack")
    m.go("StandAttack", "StandA", exit_time=1)
    m.go("StandA", "Walk", "State=1")
    m.go("StandA", "Run", "State=3", duration=0.2)
    m.go("StandA", "Walk-", "State=-1")
    m.go("StandA", "Strafe+", "State=10")
    m.go("StandA", "Strafe-", "State=-10")
    m.go("StandA", "StandGrowl", "Growl")
    m.go("StandA", "StandB", "Idle=3")
    m.go("StandA", "SleepLoop", "Idle=5")
    m.go("StandA", "StandC", exit_time=3)  # looks about now and then
    m.go("Walk", "Run", "State=3", duration=0.2)
    m.go("Walk", "StandA", "State!=1", "State!=3", exit_time=0.9)
    m.go("Run", "Walk", "State=1", duration=0.2)
    m.go("Run", "StandA", "State!=1", "State!=3", exit_time=0.9)
    m.go("Walk-", "StandA", "State!=-1", exit_time=0.9)
    m.go("Strafe+", "StandA", "State!=10", exit_time=0.9)
    m.go("Strafe-", "StandA", "State!=-10", exit_time=0.9)
    m.go("SleepLoop", "StandA", "State!=0")
    for clip in ("StandB", "StandC", "StandGrowl", "Rise", "Landing"):
        m.go(clip, "StandA", exit_time=1)
    m.go("RunToFlight", "Takeoff", exit_time=1)
    m.go("Takeoff", "Flight", exit_time=1)
    # In the air: without "Fly" the animal falls, and the fall lands on the ground.
    for air in ("Takeoff", "Flight", "Glide", "Dive", "Stationary", "StationaryUp"):
        m.go(air, "Fall", "!Fly")
    m.go("Fall", "Landing", "Onground")
    m.go("Fall", "Flight", "Fly", "!Onground")
    m.go("Flight", "Dive", "State=-3")
    m.go("Flight", "Dive", "State=3")
    m.go("Dive", "Flight", "State!=-3", "State!=3", exit_time=0.9)
    m.go("Dive", "FlightToRun", "Onground")
    m.go("FlightToRun", "Run", exit_time=1)
    m.go("Flight", "Glide", "State=-1")
    m.go("Flight", "FlightGrowl", "Growl")
    m.go("Flight", "AttackFly", "Attack")
    m.go("FlightGrowl", "Flight", exit_time=1)
    m.go("Glide", "Flight", "State=1")
    m.go("Glide", "GlideGrowl", "Growl")
    m.go("Glide", "Stationary", "State=-1", exit_time=1)
    m.go("GlideGrowl", "Glide", exit_time=1)
    m.go("Stationary", "Flight", "State=1")
    m.go("Stationary", "StationaryUp", "State=10")
    m.go("Stationary", "StationaryUp", "State=-10")
    m.go("Stationary", "StationaryGrowl", "Growl")
    m.go("Stationary", "AttackFly", "Attack")
    m.go("StationaryUp", "Stationary", "State!=10", "State!=-10", exit_time=0.9)
    m.go("StationaryGrowl", "Stationary", exit_time=1)
    m.go("AttackFly", "Stationary", exit_time=1)
    return "StandA", ("StandAttack",)


# The states Quet's body does not test and its machine adds: its stand, the
# flight and the ground attack. Idle and flight carry "Normal".
QUET_EXTRA = ("Idle", "Flight", "Glide", "Statio", "Attack", "Eat", "Sleep", "Die")


def quet(m):
    """Quet. "OnGround" false takes off (Takeoff) into the flight, true lands;
    on the ground "Move": 2 walks, 3 runs, -1 backs, 10 and -10 strafe; in
    the air 0 glides, 2 flies, -1 hovers; "Attack" bites (FlyAtk in the air);
    "Idle": 3 growls, 5 eats, 6 sleeps, -1 dies."""
    for clip, length in [("Idle", 2.5), ("Walk", 1.0), ("Walk-", 1.0), ("Strafe+", 1.0), ("Strafe-", 1.0),
                         ("Run", 0.7), ("Flight", 1.0), ("Glide", 1.5), ("Statio", 1.0), ("Sleep", 3.0)]:
        m.state(clip, length, loop=True)
    for clip, length in [("Takeoff", 1.0), ("FlyAtk", 1.0), ("StatioGrowl", 1.2), ("FlightGrowl", 1.2),
                         ("IdleD", 1.2), ("GlideGrowl", 1.2), ("Attack", 0.8), ("Eat", 1.5), ("Die", 1.5)]:
        m.state(clip, length)
    m.normal.update({"Idle", "Flight", "Glide", "Statio"})
    m.go("*", "Die", "Idle=-1")
    m.go("Die", "Idle", "Idle!=-1", exit_time=1)
    for ground in ("Idle", "Walk", "Walk-", "Strafe+", "Strafe-", "Run"):
        m.go(ground, "Takeoff", "!OnGround")
    m.go("Idle", "Walk", "Move=2")
    m.go("Idle", "Walk-", "Move=-1")
    m.go("Idle", "Strafe+", "Move=10")
    m.go("Idle", "Strafe-", "Move=-10")
    m.go("Idle", "Attack", "Attack")
    m.go("Idle", "IdleD", "Idle=3")
    m.go("Idle", "Eat", "Idle=5")
    m.go("Idle", "Sleep", "Idle=6")
    m.go("Walk", "Idle", "Move!=2", exit_time=0.9)
    m.go("Walk-", "Idle", "Move!=-1", exit_time=0.9)
    m.go("Strafe+", "Idle", "Move!=10", exit_time=0.9)
    m.go("Strafe-", "Idle", "Move!=-10", exit_time=0.9)
    m.go("Sleep", "Idle", "Move!=0")
    for clip in ("Attack", "Eat", "IdleD"):
        m.go(clip, "Idle", exit_time=1)
    m.go("Takeoff", "Flight", exit_time=1)
    for air in ("Flight", "Glide", "Statio"):
        m.go(air, "Idle", "OnGround")
        m.go(air, "FlyAtk", "Attack")
    m.go("Flight", "FlightGrowl", "Idle=3")
    m.go("Flight", "Glide", "Move=0", exit_time=0.9)
    m.go("Flight", "Statio", "Move=-1")
    m.go("Glide", "Flight", "Move=2")
    m.go("Glide", "GlideGrowl", "Idle=3")
    m.go("Glide", "Statio", "Move=-1")
    m.go("Statio", "Flight", "Move=2")
    m.go("Statio", "StatioGrowl", "Idle=3")
    m.go("FlightGrowl", "Flight", exit_time=1)
    m.go("GlideGrowl", "Glide", exit_time=1)
    m.go("StatioGrowl", "Statio", exit_time=1)
    m.go("FlyAtk", "Flight", exit_time=1)
    return "Idle", QUET_EXTRA


MACHINES = {"Ptera": ptera, "Quet": quet}


def paths_of(species, body):
    word = species["word"]
    return quet_paths(word) if word == "Quet" else list(body["bones"]) + bodies_first.legs(word)


def generate(facts, out):
    done = set()
    for species in facts["species"]:
        body = body_of(species)
        if not body or species["word"] in done:
            continue
        word = species["word"]
        done.add(word)
        paths = paths_of(species, body)
        out.add("rigs/%s.json" % word,
                compact(bodies_first.rig(species, body, scale=SIZES[word]["scale"], paths=paths), 2))
        m = bodies_first.Machine(word, body)
        entry, extra = MACHINES[word](m)
        controller = m.controller(entry, paths, extra)
        for p in controller["parameters"]:
            if p["name"] == "OnGround":
                p["default"] = True  # Quet starts standing, as Ptera's "Onground" does
        out.add("animators/%s.json" % word, compact(controller, 2))
    for species in facts["species"]:
        out.add_clips({clip: clip_length(clip) for clip in controller_fields(species)})
