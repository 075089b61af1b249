"""The window as a screen reader meets it, through the real accessibility bus (AT-SPI).

Run by tests/accessibility_test.sh with the program started on that bus. The main window is
a frame named Velmora; the two text areas say what they hold; the style box is labelled and
described and offers the styles; Convert, pressed through its action as a screen reader presses
it, converts the text put into the input area through its editable-text interface.
"""
import sys
import time

import pyatspi

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def find(predicate, node):
    if predicate(node):
        return node
    for child in node:
        if child is not None:
            found = find(predicate, child)
            if found is not None:
                return found
    return None


def application(name):
    for _ in range(200):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                return app
        time.sleep(0.1)
    return None


app = application("velmora")
if app is None:
    print("FAIL: velmora is not on the accessibility bus")
    sys.exit(1)

frame = app[0]
check(frame.getRole() == pyatspi.ROLE_FRAME, f"the main window is a {frame.getRoleName()}, not a frame")
check(frame.name == "Velmora", f"the main window is named {frame.name!r}")

areas = {}
for name in ("Greek text", "Uncial capitals"):
    area = find(lambda n: n.getRole() == pyatspi.ROLE_TEXT and n.name == name, frame)
    check(area is not None, f"no text area named {name!r}")
    if area is not None:
        check(area.description != "", f"the area {name!r} has no description")
        areas[name] = area

buttons = {}
for caption in ("Paste", "Clear", "Convert", "Copy", "Quit", "Clean", "Spaces", "Help"):
    button = find(lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == caption, frame)
    check(button is not None and button.description != "", f"no button {caption!r} with a description")
    buttons[caption] = button

# The style box: a combo box that its label "Style:" names (AT-SPI names a combo box by its
# value, Bare capitals with no saved settings), with a description, and its choices.
style = find(lambda n: n.getRole() == pyatspi.ROLE_COMBO_BOX, frame)
check(style is not None, "no combo box")
if style is not None:
    labels = [target.name for relation in style.getRelationSet()
              if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
              for target in (relation.getTarget(i) for i in range(relation.getNTargets()))]
    check(labels == ["Style:"], f"the style box is labelled by {labels}")
    check(style.name == "Bare capitals", f"the style box says {style.name!r}")
    check(style.description != "", "the style box has no description")
    choices = find(lambda n: n.getRole() == pyatspi.ROLE_LIST, style)
    names = [choices[i].name for i in range(choices.childCount)] if choices is not None else []
    check(names == ["Bare capitals", "Codex", "Modern Greek capitals", "Custom…"], f"the style box offers {names}")

if len(areas) == 2 and buttons.get("Convert") is not None:
    areas["Greek text"].queryEditableText().setTextContents("Ἐν ἀρχῇ ἦν ὁ λόγος")
    action = buttons["Convert"].queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    check("Press" in names or "press" in names, f"Convert's actions are {names}")
    action.doAction(names.index("Press") if "Press" in names else 0)
    output = areas["Uncial capitals"].queryText()
    text = ""
    for _ in range(50):
        text = output.getText(0, -1)
        if text:
            break
        time.sleep(0.1)
    check(text == "ΕΝ ΑΡΧΗ ΗΝ Ο ΛΟΓΟΣ", f"after Convert the output reads {text!r}")

print("accessibility:", "failed" if failures else
      "the frame, both areas, eight buttons, the style box, and Convert pressed through the bus")
sys.exit(1 if failures else 0)
