"""Reads the game dialog's controls through the AT-SPI bus as a screen reader does, and
checks that each has the name a reader speaks. Run on the bus the program is on.
    spoken_names.py DIALOG_CAPTION"""
import sys
import time

import pyatspi

DIALOG = sys.argv[1]  # the dialog's caption
# Each control as a reader meets it: role, and the name it speaks. Fields are named by the
# label they are labelled by.
EXPECTED = [
    ("label", "Unità:"),
    ("combo box", "Unità:"),
    ("push button", "OK"),
    ("label", "Percorso:"),
    ("combo box", "Percorso:"),
    ("push button", "Annulla"),
    ("check box", "Riconnetti all'avvio"),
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
    if control.getRoleName() != "combo box":
        return control.name
    for relation in control.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            return relation.getTarget(0).name
    return None


def text_part_name(combo):
    for child in combo:
        if child is not None and child.getRoleName() == "text":
            return child.name
    return None


def main():
    dialog = find_dialog()
    seen = [(c.getRoleName(), spoken_name(c)) for c in dialog if c is not None]
    problems = []
    if sorted(seen) != sorted(EXPECTED):
        problems.append(f"controls {seen}, expected {EXPECTED}")
    for control in dialog:
        if control is not None and control.getRoleName() == "combo box":
            label = spoken_name(control)
            if text_part_name(control) != label:
                problems.append(f"the text field of '{label}' is named '{text_part_name(control)}'")
    if problems:
        sys.exit("FAIL: " + "; ".join(problems))
    print("every control of the dialog has its spoken name")


main()
