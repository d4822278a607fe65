"""The publisher bridge's content, from one description:

  resources/btnManager.json   the publisher's name lists (ADList): which
                              placement each control's object name selects
  templates/QX_ADManager.json the bridge object: the host calls and the hooks

The scenes a game can start in hold one bridge object each (bridge_instance,
placed by the frontend, play and side-scene generators); the copy of a scene loaded later
removes itself. The main menu's account, mail, more-games and privacy-policy
controls come from main_menu_controls (the frontend generator places them).
"""
from content_gen.common import comment, plain
from content_gen.play import rect

BRIDGE = "QX_ADManager"
NAME_LISTS = "btnManager"

# The name lists, in the resource's declared order. Buttons: object names of
# the scenes' controls; a name in no list calls "ShowADOnAnyWhere".
BUTTON_LISTS = [
    ("NoAdButtons", ["Prev", "Next", "Skin", "Facts"]),  # browsing the selections
    ("RewardedAdButtons", []),
    ("GameplayButtons", ["Attack", "Growl", "Eat", "Drink", "Sleep", "Jump", "Fly"]),  # the play HUD
    ("GameStartButtons", ["Play"]),
    ("GamePauseButtons", ["Restart"]),
    ("GameSettingsButtons", ["QX_LogOutButton"]),
    ("BackButtons", ["Back"]),
    ("OldAdButtons", ["Twitter", "Facebook"]),
]
TOGGLE_LISTS = [
    ("NoAdToggles", []),
    ("GameplayToggles", []),
    ("OldAdToggles", []),
]

# The main menu's bridge controls: object name, component, caption, anchor.
# The mail label's text is the host's answer; it starts empty.
CONTROLS = [
    ("QX_LogOutButton", "CleanPackageData", "注销账号", [0.14, 0.07]),
    ("QX_MoreGameManager", "MoreGameManager", "更多精彩", [0.38, 0.07]),
    ("QX_PolicyManager", "PolicyManager", "隐私政策", [0.62, 0.07]),
    ("QX_EmailManager", "EmailManager", "", [0.86, 0.07]),
]
CONTROL_SIZE = [260, 56]


def name_lists():
    return {"comment": comment("the publisher's name lists: the placement each control's name selects."),
            "type": "ADList",
            "data": {"CloseLog": False, "PrintButtonNames": True, "InterfaceLog": False,
                     "ButtonLists": {name: names for name, names in BUTTON_LISTS},
                     "ToggleLists": {name: names for name, names in TOGGLE_LISTS}}}


def bridge():
    """The bridge object: the host call layer and the hooks on one root object."""
    return {"comment": comment("the publisher bridge object."),
            "root": {"name": BRIDGE, "components": [{"type": "QXADManager"}, {"type": "ShowADManager"}]}}


def bridge_instance():
    return {"template": BRIDGE, "name": BRIDGE}


def main_menu_controls(scene_root):
    """The four controls under the main menu's canvas (`scene_root`/Canvas)."""
    out = []
    for name, component, text, anchor in CONTROLS:
        label = {"name": "Label", "components": [rect([0.5, 0.5], [0, 0], list(CONTROL_SIZE)),
                                                 {"type": "Text", "text": text, "font_size": 22}]}
        own = {"type": component}
        if component == "EmailManager":
            own["EmailNum"] = "%s/Canvas/%s/Label" % (scene_root, name)
        out.append({"name": name,
                    "components": [rect(anchor, [0, 0], list(CONTROL_SIZE)), {"type": "Image", "color": [1, 1, 1, 0.6]},
                                   {"type": "Button"}, own],
                    "children": [label]})
    return out


def generate(facts, out):
    out.add("resources/%s.json" % NAME_LISTS, plain(name_lists(), 1))
    out.add("templates/%s.json" % BRIDGE, plain(bridge(), 1))
