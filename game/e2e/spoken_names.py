"""Reads the game dialog's controls through the AT-SPI bus as a screen reader does, and
checks that each has the name a reader speaks. Run on the bus the program is on.
    spoken_names.py DIALOG_CAPTION"""
import sys
import time

import pyatspi

DIALOG = sys.argv[1]  # the dialog's caption
# Each control as a reader meets it: role, and the name it speaks. Fields are named by the
# label they are labelled by. Roles are compared by value: their names change between
# releases of AT-SPI ("push button", later "button").
EXPECTED = [
    (pyatspi.ROLE_LABEL, "Unità:"),
    (pyatspi.ROLE_COMBO_BOX, "Unità:"),
    (pyatspi.ROLE_PUSH_BUTTON, "OK"),
    (pyatspi.ROLE_LABEL, "Percorso:"),
    (pyatspi.ROLE_COMBO_BOX, "Percorso:"),
    (pyatspi.ROLE_PUSH_BUTTON, "Annulla"),
    (pyatspi.ROLE_CHECK_BOX, "Riconnetti all'avvio"),
]


def find_dialog():
    for _ in range(100):
        for app in pyatspi.Registry.getDesktop(0):
            if app is None:
                continue
            for window in app:
                if window is not None and window.name == DIALOG:
                    return window
        time.sleep(0.1)
    sys.exit(f"FAIL: no window '{DIALOG}' on the accessibility bus")


def spoken_name(control):
    if control.getRole() != pyatspi.ROLE_COMBO_BOX:
        return control.name
    for relation in control.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            return relation.getTarget(0).name
    return None


def text_part_name(combo):
    for child in combo:
        if child is not None and child.getRole() == pyatspi.ROLE_TEXT:
            return child.name
    return None


def main():
    dialog = find_dialog()
    controls = [c for c in dialog if c is not None]
    seen = [(c.getRole(), spoken_name(c)) for c in controls]
    problems = []
    if sorted(seen) != sorted(EXPECTED):
        def shown(pairs):
            return [(str(role), name) for role, name in pairs]

        problems.append(f"controls {shown(seen)}, expected {shown(EXPECTED)}")
    for control in dialog:
        if control is not None and control.getRole() == pyatspi.ROLE_COMBO_BOX:
            label = spoken_name(control)
            if text_part_name(control) != label:
                problems.append(f"the text field of '{label}' is named '{text_part_name(control)}'")
    if problems:
        sys.exit("FAIL: " + "; ".join(problems))
    print("every control of the dialog has its spoken name")


main()
