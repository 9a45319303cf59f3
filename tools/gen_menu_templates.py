#!/usr/bin/env python3
"""Writes the menu screens made from templates: the bonus money screen (content/templates/CanvasStore.json,
made afresh by the main menu's store button) and the daily prize calendar (content/templates/DailyCalendar.json,
placed in scene "C"). The output is deterministic. Run from the repository root.
"""
import content_json
from gen_scene_f import GUI_CARD, GUI_GREEN, GUI_GREY, GUI_ORANGE, GUI_TOUCH, gui_button, gui_icon, gui_text, panel, rect, \
    stretch

# The calendar's prizes, day 1 to day 7: a week of play is worth about three bonus ads.
DAILY_PRIZES = [250, 500, 750, 1000, 1500, 2000, 3000]
DAY_CAPTION_IDS = list(range(105, 112))
DAY_SLOT = (118, 170)
DAY_STEP = 132



def canvas(name, sort_order, children, components=()):
    return {"name": name, "components": [
        {"type": "Canvas", "renderMode": "ScreenSpace", "sortOrder": sort_order, "referenceResolution": [1280, 720],
         "matchWidthOrHeight": 0.5, "scaleMode": "Expand"}, {"type": "RectTransform"}] + list(components),
        "children": children}


def card(size):
    """An opaque card: the menu's texts must not show through it."""
    return {"name": "Card", "components": [rect((0, 0), size), {"type": "Image", "color": list(GUI_CARD[:3]) + [1],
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
        gui_button("btnM1", 92, "Get T$1000", (-125, -200), (350, GUI_TOUCH), color=GUI_GREEN, icon="play", font=28),
        gui_button("btnBack", 2, "Back", (185, -200), (220, GUI_TOUCH), color=GUI_GREY)],
        shade=(0, 0, 0, 0.55))
    return canvas("CanvasStore", 50, [logic, blocker, body])


def day_slot(i):
    x = (i - 3) * DAY_STEP
    return {"name": "day%d" % (i + 1), "components": [rect((x, 20), DAY_SLOT), {
        "type": "Image", "color": list(GUI_GREY), "cornerRadius": 16}],
        "children": [
            gui_text("Caption", None, "Day %d" % (i + 1), (0, 58), (DAY_SLOT[0] - 8, 36), font=22),
            gui_icon("Coin", "star", (0, 8), (46, 46), color=(1, 0.8, 0.2, 1)),
            gui_text("Amount", None, "T$%d" % DAILY_PRIZES[i], (0, -45), (DAY_SLOT[0] - 8, 36), font=22,
                     color=(1, 0.85, 0.3, 1)),
            gui_icon("Mark", "ring", (38, 60), (30, 30), color=(0.3, 0.9, 0.45, 1), active=False)]}


def daily_calendar():
    days = ["day%d" % (i + 1) for i in range(7)]
    screen = {"type": "DailyCalendar",
              "panelDaily": "panelDaily",
              "btnClaim": "btnClaim",
              "labelToday": "labelToday",
              "prizes": DAILY_PRIZES,
              "dayCaptionIds": DAY_CAPTION_IDS,
              "daySlots": days,
              "dayCaptions": ["%s/Caption" % d for d in days],
              "dayAmounts": ["%s/Amount" % d for d in days],
              "dayMarks": ["%s/Mark" % d for d in days]}
    body = panel("panelDaily", [
        card((1000, 560)),
        gui_text("labelDaily", 100, "Daily reward", (0, 215), (900, 70), font=46),
        gui_text("labelToday", 112, "Today", (0, 150), (400, 36), font=24, color=(0.95, 0.7, 0.2, 1))]
        + [day_slot(i) for i in range(7)] + [
        gui_button("btnClaim", 102, "Claim", (0, -135), (320, GUI_TOUCH), color=GUI_ORANGE, font=36),
        gui_text("labelTomorrow", 103, "Come back tomorrow^for your next reward!", (0, -225), (900, 60), font=22,
                 color=(0.75, 0.8, 0.9, 1))],
        shade=(0, 0, 0, 0.55))
    return canvas("DailyCalendar", 40, [body], [screen])


def main():
    root = content_json.output_root(__doc__)
    content_json.write(root, "templates/CanvasStore.json", canvas_store(), "tools/gen_menu_templates.py")
    content_json.write(root, "templates/DailyCalendar.json", daily_calendar(), "tools/gen_menu_templates.py")


if __name__ == "__main__":
    main()
