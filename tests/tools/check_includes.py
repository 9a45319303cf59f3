#!/usr/bin/env python3
"""Fails when a source folder includes against the order of the layers.

Each list runs from the bottom up: a folder may include its own headers and those of folders
below it, never one above it. The engine knows nothing of the game; the game stands on the
engine but not on its automation (that belongs to the app and tests).
Usage: check_includes.py SOURCE_DIR | --self-test
"""
import pathlib
import re
import sys

ENGINE = ["core", "inspector", "prefs", "pool", "content", "physics", "ui", "services", "audio",
          "tween", "vehicle", "input", "render", "automation"]
GAME = ["base", "shell", "truck", "missions", "cameras", "traffic", "ui", "menus"]


INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"', re.M)


def layer_of(path):
    """("engine", index) or ("game", index) for a file or include path, None otherwise."""
    parts = pathlib.PurePosixPath(path).parts
    if len(parts) < 2:
        return None
    if parts[0] == "engine":
        if len(parts) == 2:
            return ("engine", len(ENGINE))  # engine_setup: the whole engine
        return ("engine", ENGINE.index(parts[1])) if parts[1] in ENGINE else ("engine", None)
    if parts[0] == "game":
        if len(parts) == 2:
            return ("game", len(GAME))  # game_setup: the whole game
        return ("game", GAME.index(parts[1])) if parts[1] in GAME else ("game", None)
    return None


def violation(source, target):
    """Why `source` may not include `target`, or None when it may."""
    src, dst = layer_of(source), layer_of(target)
    if src is None or dst is None:
        return None
    if src[1] is None or dst[1] is None:
        return "a folder that has no place in the layer lists"
    if src[0] == "engine" and dst[0] == "game":
        return "the engine includes the game"
    if src[0] == "game" and dst[0] == "engine":
        return "the game includes the automation" if target.startswith("engine/automation/") else None
    if dst[1] > src[1]:
        return "includes a folder above its own"
    return None


def main(root, out=print):
    root = pathlib.Path(root)
    faults = []
    for folder in ("engine", "game"):
        for f in sorted((root / folder).rglob("*")):
            if f.suffix not in (".h", ".cpp"):
                continue
            rel = f.relative_to(root).as_posix()
            text = f.read_text(encoding="utf-8", errors="replace")
            for m in INCLUDE.finditer(text):
                why = violation(rel, m.group(1))
                if why:
                    line = text.count("\n", 0, m.start(1)) + 1
                    faults.append(f"{rel}:{line}: includes {m.group(1)}: {why}")
    for f in faults:
        out(f)
    return 1 if faults else 0


def self_test():
    """The rules on a table of includes, then a small tree with one fault in it."""
    import tempfile
    cases = [
        ("engine/render/renderer.cpp", "engine/core/world.h", False),
        ("engine/core/world.cpp", "engine/core/log.h", False),
        ("engine/core/world.cpp", "engine/inspector/type_builder.h", True),
        ("engine/ui/text.cpp", "engine/render/renderer.h", True),
        ("engine/core/world.cpp", "game/ui/gui_manager.h", True),
        ("engine/engine_setup.cpp", "engine/automation/script_runner.h", False),
        ("engine/inspector/core_types.cpp", "engine/engine_setup.h", True),
        ("engine/newfolder/thing.cpp", "engine/core/world.h", True),
        ("game/ui/car_ui.cpp", "engine/render/renderer.h", False),
        ("game/ui/car_ui.cpp", "engine/automation/script_runner.h", True),
        ("app/main.cpp", "engine/automation/script_runner.h", False),
        ("game/ui/gui_manager.cpp", "game/missions/mission.h", False),
        ("game/missions/mission.cpp", "game/ui/gui_manager.h", True),
        ("game/truck/player_car.cpp", "game/cameras/camera_switcher.h", True),
        ("game/shell/scene_loader.cpp", "game/base/ui_panels.h", False),
        ("game/base/scene_context.cpp", "game/shell/save_data.h", True),
        ("game/missions/missions_types.cpp", "game/game_setup.h", True),
        ("game/game_setup.cpp", "game/ui/ui_types.h", False),
        ("game/menus/main_menu.cpp", "game/ui/ui_panels.h", False),
        ("game/ui/gui_manager.cpp", "game/menus/main_menu.h", True),
        ("game/newfolder/thing.cpp", "game/ui/ui_panels.h", True),
    ]
    failed = 0
    for source, target, fault in cases:
        if (violation(source, target) is not None) != fault:
            print(f"self-test: {source} including {target}: expected {'a fault' if fault else 'none'}")
            failed += 1
    with tempfile.TemporaryDirectory() as tmp:
        core = pathlib.Path(tmp, "engine", "core")
        core.mkdir(parents=True)
        (core / "a.h").write_text('#pragma once\n#include "engine/core/b.h"\n')
        (core / "b.h").write_text('#pragma once\n\n  #  include "engine/ui/text.h"\n')
        seen = []
        if main(tmp, seen.append) != 1 or not seen or not seen[0].startswith("engine/core/b.h:3:"):
            print("self-test: the tree with an upward include gave", seen)
            failed += 1
        (core / "b.h").write_text("#pragma once\n")
        if main(tmp) != 0:
            print("self-test: the clean tree failed")
            failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == "--self-test":
        sys.exit(self_test())
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
