#!/usr/bin/env python3
"""Writes the menu screens made from templates: the bonus money screen (content/templates/CanvasStore.json,
made afresh by the main menu's store button). The output is deterministic. Run from the repository root.
"""
import content_json
from gen_scene_f import GUI_CARD, GUI_GREEN, GUI_GREY, gui_button, gui_icon, gui_text, panel, rect, \
    stretch



def canvas(name, sort_order, children, components=()):
    return {"name": name, "components": [
        {"type": "Canvas", "renderMode": "ScreenSpace", "sortOrder": sort_order, "referenceResolution": [1280, 720],
         "matchWidthOrHeight": 0.5}, {"type": "RectTransform"}] + list(components),
        "children": children}


def card(size):
    return {"name": "Card", "components": [rect((0, 0), size), {"type": "Image", "color": list(GUI_CARD),
                                                                "cornerRadius": 28}]}


def canvas_store():
    """The container: the screen's logic (child 0), a click blocker (child 1) and the panel that
    fades in (child 2)."""
    logic = {"name": "BonusStore", "components": [stretch(), {
        "type": "BonusStore", "btnM1": "btnM1", "btnBack": "btnBack", "playerMoneyLabel": "playerMoneyLabel"}]}
    blocker = {"name": "Blocker", "components": [stretch(), {"type": "Image", "color": [0, 0, 0, 0],
                                                             "raycastTarget": True}]}
    body = panel("panelBonus", [
        card((700, 560)),
        gui_text("labelBonus", 90, "Bonus money", (0, 215), (640, 70), font=46),
        gui_icon("Coins", "star", (0, 120), (90, 90), color=(1, 0.8, 0.2, 1)),
        gui_text("labelYourMoney", 93, "Your money", (0, 50), (600, 40), font=26, color=(0.75, 0.8, 0.9, 1)),
        gui_text("playerMoneyLabel", None, "T$0", (0, 0), (600, 60), font=44, color=(1, 0.85, 0.3, 1)),
        gui_text("labelWatch", 91, "Watch a video^and get T$1000", (0, -80), (620, 80), font=26),
        gui_button("btnM1", 92, "Get T$1000", (-125, -200), (350, 84), color=GUI_GREEN, icon="play", font=28),
        gui_button("btnBack", 2, "Back", (185, -200), (220, 84), color=GUI_GREY)],
        shade=(0, 0, 0, 0.55))
    return canvas("CanvasStore", 50, [logic, blocker, body])


def main():
    root = content_json.output_root(__doc__)
    content_json.write(root, "templates/CanvasStore.json", canvas_store(), "tools/gen_menu_templates.py")


if __name__ == "__main__":
    main()
